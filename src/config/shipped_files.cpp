/*
 * Installs files shipped beside the program without overwriting any. CopyMissingFiles walks the
 * source tree and copies each file whose relative path is still free in the target. The two
 * installers point it at the Reports and Languages folders.
 */
#include "config/shipped_files.h"

#include "config/config.h"
#include "config/folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

int CopyMissingFiles(const QString& sourceFolder, const QString& targetFolder, const QStringList& nameFilters)
{
    const QDir source(sourceFolder);
    if (!source.exists())
        return 0;
    const QDir target(targetFolder);
    int copied = 0;
    QDirIterator files(sourceFolder, nameFilters, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        // The relative path is kept: sourceFolder/Sub/a.x becomes targetFolder/Sub/a.x.
        const QString to = target.filePath(source.relativeFilePath(from));
        if (QFileInfo::exists(to))
            continue;
        QDir().mkpath(QFileInfo(to).path());
        // A failed copy is skipped and not counted.
        if (QFile::copy(from, to))
            ++copied;
    }
    return copied;
}

void InstallShippedReports(TConfig& config)
{
    const QString shipped = WithTrailingSlash(config.AppPath + QStringLiteral("Reports"));
    if (config.ReportsPath.isEmpty() || config.ReportsPath == shipped)
        config.ReportsPath = WithTrailingSlash(config.DataPath + QStringLiteral("Reports"));
    CopyMissingFiles(shipped, config.ReportsPath);
}

void InstallShippedLanguages(const TConfig& config)
{
    const QString target = config.DataPath + QStringLiteral("Languages/");
    QDir().mkpath(target);
    CopyMissingFiles(config.AppPath + QStringLiteral("Languages"), target, {QStringLiteral("*.lng")});
}
