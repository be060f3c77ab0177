/*
 * Fetches the maker's version file through the download window into versions.ini in the machine's
 * data folder, reads the version it announces and sorts it against the running version, telling
 * the user the outcome in a message box. Only a newer version with the same whole part is offered,
 * by opening the setup program's page in the browser. CheckForNewVersion returns true only when
 * the user said yes and that page opened.
 */
#include "update/version_check.h"

#include "config/config.h"
#include "config/localizer.h"
#include "update/download_dialog.h"
#include "update/version_file.h"
#include "util/errors.h"
#include "util/launch.h"
#include "util/messages.h"

#include <QLocale>

namespace {

// The version file is a few lines; anything much larger is not one.
constexpr qint64 kVersionFileLimit = 64 * 1024;

QString VersionsFileName()
{
    return Config->MachineDataPath + QStringLiteral("versions.ini");
}

bool DownloadVersionsFile(QWidget* parent)
{
    auto* download = new TfrmDownloadDialog(parent);
    // The limit is set before the transfer starts, so a body over 64 KiB is refused instead of
    // being held to kDefaultDownloadLimit.
    download->SetSizeLimit(kVersionFileLimit);
    download->show();
    return download->DownloadFile(Config->VersionFileURL, VersionsFileName());
}

QString NewVersionText(double version)
{
    // The text ends in a space so the caller can append the sentence. FloatingPointShortest prints
    // the fewest digits that give back the same value, with the user's decimal separator: 5.2
    // shows as "5.2", or "5,2" under a German locale.
    return QStringLiteral("Tallyhour ") + TranslateMsg(QStringLiteral("version")) + u' ' +
           QLocale().toString(version, 'f', QLocale::FloatingPointShortest) + u' ';
}

} // namespace

bool CheckForNewVersion(QWidget* parent)
{
    if (!DownloadVersionsFile(parent))
        return false;
    double version = 0;
    try {
        // A file without the key reads as the running version and lands in UpToDate; only a value
        // that is not a number reaches the catch.
        version = AnnouncedVersion(VersionsFileName());
    } catch (const EConvertError&) {
        MsgBox(
            TranslateMsg(QStringLiteral("The version file from the web site holds no valid version number.")),
            mbOK | mbIconWarning);
        return false;
    }
    switch (JudgeVersion(version)) {
    case TVersionNews::NewMajorVersion:
        MsgBox(NewVersionText(version) + TranslateMsg(QStringLiteral("is now available.")),
               mbOK | mbIconWarning);
        return false;
    case TVersionNews::Update:
        // Only Yes leads to the browser, and with askFirst false no second question is asked.
        if (ConfirmMsg(NewVersionText(version) +
                           TranslateMsg(QStringLiteral("is now available. Would you like to update now?")),
                       mbYesNo) != idYes)
            return false;
        // When no browser could show the page, the program stays open.
        return LaunchBrowser(Config->SetupProgramURL, false);
    case TVersionNews::UpToDate:
        MsgBox(TranslateMsg(QStringLiteral("Your version is up to date.")), mbOK | mbIconInformation);
        return false;
    }
    return false;
}
