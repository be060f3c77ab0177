/*
 * Finds the report designer's manual in the program folder, then in the data folder. When it is in
 * neither, the user may fetch it: the archive is downloaded under a reserved temporary name,
 * extracted into the first writable of those folders, and deleted. The search then runs again, so
 * the manual opens only where extraction placed it.
 */
#include "update/designer_manual.h"

#include "config/config.h"
#include "config/localizer.h"
#include "update/download_dialog.h"
#include "update/zip_extract.h"
#include "util/launch.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Whether a file can be made in the folder; asked by trying, as permissions alone do not tell
// (a read-only mount, access lists).
bool CanWriteIn(const QString& folder)
{
    // The probe is removed when it leaves scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-testXXXXXX")));
    return probe.open();
}

// Downloads the archive to a temporary ".Zip" file, extracts it and deletes it.
void DownloadDesignerManual(QWidget* parent)
{
    // Opened only to reserve a unique name ending in .Zip, then closed so the download can write
    // that name through its own file.
    QTemporaryFile reserved(QDir::temp().filePath(QStringLiteral("UserManualXXXXXX.Zip")));
    if (!reserved.open())
        return;
    const QString archive = reserved.fileName();
    reserved.close();
    auto* download = new TfrmDownloadDialog(parent);
    download->show();
    // Extraction follows only a successful download; a failed one reports in the download window
    // instead.
    if (download->DownloadFile(Config->ManualArchiveURL, archive) &&
        !ExtractZip(archive, DesignerManualFolder()).Ok)
        MsgBox(TranslateMsg(QStringLiteral("Could not extract")) + QStringLiteral(": ") + archive,
               QStringLiteral("Extract Error"), mbOK | mbIconError);
    QFile::remove(archive);
}

} // namespace

QString InstalledDesignerManual()
{
    // The program folder is searched first; an empty folder setting is skipped.
    for (const QString& folder : {Config->AppPath, Config->DataPath}) {
        const QString manual = QDir(folder).filePath(QLatin1String(kDesignerManualName));
        if (!folder.isEmpty() && QFileInfo(manual).isFile())
            return manual;
    }
    return {};
}

QString DesignerManualFolder()
{
    return CanWriteIn(Config->AppPath) ? Config->AppPath : Config->DataPath;
}

void OpenDesignerManual(QWidget* parent)
{
    QString manual = InstalledDesignerManual();
    if (manual.isEmpty() &&
        ConfirmMsg(TranslateMsg(QStringLiteral("You need to download the Report Designer manual from the "
                                               "Quorvane web site. This file is about 2.87 MB. Connect to "
                                               "the Internet now?")),
                   mbYesNo) == idYes) {
        DownloadDesignerManual(parent);
        manual = InstalledDesignerManual();
    }
    if (!manual.isEmpty())
        LaunchFile(manual);
}
