/*
 * Asks QStandardPaths for the writable locations the configuration builds on and gives each a
 * trailing slash, leaving an empty location empty.
 */
#include "config/folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString WritableFolder(QStandardPaths::StandardLocation location)
{
    return WithTrailingSlash(QStandardPaths::writableLocation(location));
}

} // namespace

QString WithTrailingSlash(const QString& folder)
{
    // "/home/u" gives "/home/u/"; "/home/u/" is returned as it is.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

TSpecialFolders SystemSpecialFolders()
{
    TSpecialFolders folders;
    folders.Documents = WritableFolder(QStandardPaths::DocumentsLocation);
    folders.CommonDocuments = WritableFolder(QStandardPaths::GenericDataLocation);
    folders.AppData = WritableFolder(QStandardPaths::GenericConfigLocation);
    folders.FallbackRoot = WithTrailingSlash(QDir::homePath());
    return folders;
}
