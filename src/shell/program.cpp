#include "shell/program.h"

#include "config/config.h"
#include "config/options_window.h"
#include "config/shipped_files.h"
#include "data/data_module.h"
#include "mail/mail.h"
#include "mail/reminders.h"
#include "platform/error_handler.h"
#include "platform/qt_prompter.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "util/messages.h"

#include <QPointer>

namespace {

// Creates the data module (it reads the connection settings) unless it exists, and runs its
// start-up: the connection loop, the shared options and the main window's initialisation.
void ConnectAndInitialize(const QPointer<TfrmTimeSheet>& mainWindow,
                          const TConnectionSettingsOffer& offerSettings)
{
    if (!DM)
        DM = new TDM();
    // Why the connection failed is said first; then the connection settings offer to mend it.
    DM->ShowConnectionWindow = [mainWindow, offerSettings] {
        MsgBox(DM->ErrorMsg, mbOK | mbIconWarning);
        return offerSettings(mainWindow);
    };
    ConnectReminders(*DM);
    DM->AfterConnected = [mainWindow] {
        if (mainWindow)
            mainWindow->Initialize();
    };
    DM->Initialize();
}

constexpr int kStartUpAbandoned = 1;

} // namespace

void ConnectReminders(TDM& dm)
{
    dm.CheckReminders = [] { CheckForUnsubmittedTimesheets(); };
}

bool StartTallyhour(const TConnectionSettingsOffer& offerConnectionSettings)
{
    auto* splash = new TfrmSplash();
    splash->show();
    TApplication::processEvents();
    RemoveOldMailFiles(QDateTime::currentDateTime());
    try {
        frmTimeSheet = new TfrmTimeSheet();
        frmTimeSheet->setAttribute(Qt::WA_DeleteOnClose);
        InstallShippedLanguages(*Config);
        InstallShippedReports(*Config);
    } catch (...) {
        splash->close();
        HandleUnexpectedError(std::current_exception());
        return false;
    }
    const QPointer<TfrmTimeSheet> mainWindow = frmTimeSheet;
    TApplication::processEvents();
    splash->close();
    mainWindow->show();
    for (;;) {
        try {
            ConnectAndInitialize(mainWindow, offerConnectionSettings);
            return true;
        } catch (...) {
            HandleUnexpectedError(std::current_exception());
        }
        if (!mainWindow || offerConnectionSettings(mainWindow) != 1)
            return false;
    }
}

void EndTallyhour()
{
    delete frmTimeSheet;
    delete DM;
    DM = nullptr;
}

int RunTallyhour(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Tallyhour"));
    TApplication::setApplicationDisplayName(QStringLiteral("Quorvane Tallyhour"));
    TApplication::setOrganizationName(QStringLiteral("Quorvane"));
    TQtPrompter prompter;
    SetPrompter(&prompter);

    int exitCode = kStartUpAbandoned;
    if (StartTallyhour(ShowConnectionOptions)) {
        // A first login that was cancelled has closed the window already: there is nothing to run.
        exitCode = frmTimeSheet && frmTimeSheet->isVisible() ? TApplication::exec() : 0;
    }
    EndTallyhour();
    SetPrompter(nullptr);
    return exitCode;
}
