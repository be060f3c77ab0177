#include "shell/program.h"

#include "config/config.h"
#include "config/options_window.h"
#include "data/data_module.h"
#include "platform/qt_prompter.h"
#include "shell/error_handler.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <memory>

namespace {

// Copies the language files shipped beside the program into the data folder, where the options
// window offers them, unless the data folder already has a file of that name.
void InstallShippedLanguages()
{
    const QDir shipped(Config->AppPath + QStringLiteral("Languages"));
    const QString target = Config->DataPath + QStringLiteral("Languages/");
    QDir().mkpath(target);
    for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
        if (!QFile::exists(target + name))
            QFile::copy(shipped.filePath(name), target + name);
}

} // namespace

int RunTallyhour(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Tallyhour"));
    TApplication::setApplicationDisplayName(QStringLiteral("Quorvane Tallyhour"));
    TApplication::setOrganizationName(QStringLiteral("Quorvane"));
    TQtPrompter prompter;
    SetPrompter(&prompter);

    auto* splash = new TfrmSplash();
    splash->show();
    TApplication::processEvents();

    frmTimeSheet = new TfrmTimeSheet();
    frmTimeSheet->setAttribute(Qt::WA_DeleteOnClose);
    InstallShippedLanguages();
    std::unique_ptr<TDM> dataModule(DM = new TDM());
    TApplication::processEvents();
    splash->close();

    const QPointer<TfrmTimeSheet> mainWindow = frmTimeSheet;
    mainWindow->show();
    // Why the connection failed is said first; then the Network page of the options offers to mend it.
    DM->ShowConnectionWindow = [mainWindow] {
        MsgBox(DM->ErrorMsg, mbOK | mbIconWarning);
        return ShowConnectionOptions(mainWindow);
    };
    DM->AfterConnected = [mainWindow] { mainWindow->Initialize(); };
    DM->Initialize();
    // A first login that was cancelled has closed the window already: there is nothing to run.
    const int exitCode = mainWindow && mainWindow->isVisible() ? TApplication::exec() : 0;
    delete mainWindow.data();
    dataModule.reset();
    DM = nullptr;
    SetPrompter(nullptr);
    return exitCode;
}
