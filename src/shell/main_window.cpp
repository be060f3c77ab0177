/*
 * Builds the main timesheet window and wires up its commands. A table of command rows creates each
 * action, its menu item and its tool button. The actions are indexed by object name, and any row
 * without a built handler is disabled. The constructor's order matters: the view exists before
 * FormCreate shapes its grid, and ApplyCommandRules runs after the commands, the view and the
 * configuration exist. Closing asks whether to save changes, then saves column widths and
 * placement. On glibc, a timer periodically returns freed heap memory to the system.
 */
#include "shell/main_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "platform/form_kit.h"
#include "platform/ini_file.h"
#include "shell/tips_window.h"
#include "timesheet/timesheet_view.h"
#include "util/messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Global pointer to the window. The destructor clears it only when it still points to this
// instance.
TfrmTimeSheet* frmTimeSheet = nullptr;

namespace {

// In milliseconds: 600000 ms is ten minutes between heap trims.
constexpr int kTrimMemoryInterval = 600000; // ten minutes

// The order must match the menus array in CreateCommands, which is indexed by the enum's value.
// None maps to no menu.
enum class TMenuOf
{
    None,
    File,
    View,
    Tools,
    Help,
    Popup
};

// Bit flags tested with &, so a row could ask for both separators with the value 3.
enum TSeparatorAfter
{
    kNoSeparator = 0,
    kMenuSeparator = 1,
    kToolBarSeparator = 2
};

using THandler = void (TfrmTimeSheet::*)();

struct TToolButton
{
    // Null for a command without a tool button.
    const char* Name = nullptr;
    // The caption becomes the action's icon text. The hint becomes both its tooltip and its
    // status-bar tip.
    const char* Caption = nullptr;
    const char* Hint = nullptr;
};

// One command: its menu item and, where it has one, its tool button, which shares its action.
struct TCommandRow
{
    const char* Name;
    const char* Caption;
    QKeyCombination Shortcut;
    TMenuOf Menu;
    TToolButton Tool;
    THandler Handler;
    // The handler does its work; a command that is not built stays disabled.
    bool Built = false;
    // A combination of TSeparatorAfter bits; each separator goes right after this row's item.
    int SeparatorAfter = kNoSeparator;
};

// Zero-initialized, so its null Name makes NewCommand skip the tool bar.
constexpr TToolButton kNoTool{};

constexpr TToolButton Tool(const char* name, const char* caption, const char* hint)
{
    return TToolButton{name, caption, hint};
}

QKeySequence ShortcutOf(const TCommandRow& row)
{
    // A default QKeyCombination holds Qt::Key_unknown, so rows built with none get an empty
    // sequence and therefore no shortcut.
    return row.Shortcut.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(row.Shortcut);
}

// The command's action, connected to its handler, in its menu and on the tool bar when it has a tool
// button there.
QAction* NewCommand(TfrmTimeSheet* window, const TCommandRow& row, QMenu* menu, QToolBar* toolBar)
{
    auto* action = new QAction(QString::fromUtf8(row.Caption), window);
    action->setObjectName(QLatin1String(row.Name));
    action->setShortcut(ShortcutOf(row));
    // A row with a null handler gets no connection; CreateCommands also disables it.
    if (row.Handler)
        QObject::connect(action, &QAction::triggered, window, row.Handler);
    if (menu) {
        menu->addAction(action);
        if (row.SeparatorAfter & kMenuSeparator)
            menu->addSeparator()->setObjectName(QLatin1String(row.Name) + QStringLiteral("Separator"));
    }
    if (row.Tool.Name) {
        action->setIconText(QString::fromUtf8(row.Tool.Caption));
        action->setToolTip(QString::fromUtf8(row.Tool.Hint));
        action->setStatusTip(QString::fromUtf8(row.Tool.Hint));
        toolBar->addAction(action);
        // The tool bar makes a button widget for the action. Naming it gives the button the row's
        // tool name, such as btnSave.
        toolBar->widgetForAction(action)->setObjectName(QLatin1String(row.Tool.Name));
        if (row.SeparatorAfter & kToolBarSeparator)
            toolBar->addSeparator();
    }
    return action;
}

} // namespace

TfrmTimeSheet::TfrmTimeSheet(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTimeSheet"));
    setWindowTitle(QStringLiteral("Timesheet entry screen"));
    resize(1000, 560);
    // Order matters: the view must exist before FormCreate shapes its grid and loads captions.
    // ApplyCommandRules comes last, once the commands, the view and the configuration are all in
    // place.
    CreateCommands();
    CreateStatusBar();
    CreateView();
    CreateTrimMemoryTimer();
    FormCreate();
    ApplyCommandRules();
}

TfrmTimeSheet::~TfrmTimeSheet()
{
    // The view answers the focus changes of the closing window with the configuration: it goes
    // before the configuration does.
    delete view_;
    view_ = nullptr;
    FormDestroy();
    // Clears the global only when it still refers to this window, so another window stored there
    // keeps its entry.
    if (frmTimeSheet == this)
        frmTimeSheet = nullptr;
}

// --- Commands ------------------------------------------------------------------------------------

void TfrmTimeSheet::CreateCommands()
{
    using T = TfrmTimeSheet;
    // A default key combination, which ShortcutOf turns into no shortcut.
    const QKeyCombination none;
    const auto ctrl = [](Qt::Key key) { return Qt::CTRL | key; };
    const auto alt = [](Qt::Key key) { return Qt::ALT | key; };
    const auto shiftCtrl = [](Qt::Key key) { return Qt::SHIFT | Qt::CTRL | key; };
    constexpr auto File = TMenuOf::File;
    constexpr auto Tools = TMenuOf::Tools;
    constexpr auto Help = TMenuOf::Help;
    constexpr auto Popup = TMenuOf::Popup;
    // In display order: menu by menu, the tool bar's buttons in the order of their rows.
    const TCommandRow rows[] = {
        {"Login1", "&Login", ctrl(Qt::Key_L), File, kNoTool, &T::Login1Click, true},
        {"LogOut1", "Log&out", ctrl(Qt::Key_O), File, kNoTool, &T::LogOut1Click, true},
        {"Changepassword1", "&Change password", none, File, kNoTool, &T::Changepassword1Click, true},
        {"Language2", "Lan&guage", none, File, kNoTool, nullptr, false, kMenuSeparator},
        {"Savetimesheet1", "&Save timesheet", ctrl(Qt::Key_S), File,
         Tool("btnSave", "Save", "Save time sheet"), &T::Savetimesheet1Click, true},
        {"Submittimesheet1", "Sub&mit timesheet", none, File, Tool("btnSubmit", "Submit", "Submit timesheet"),
         &T::btnSubmitClick, true},
        {"Rejecttimesheet1", "&Reject timesheet", none, File,
         Tool("btnRejectTimesheet", "Reject", "Reject timesheet"), &T::Rejecttimesheet1Click, true},
        {"Approvetimesheet1", "&Approve timesheet", none, File,
         Tool("btnApprove", "Approve", "Approve timesheet"), &T::Approvetimesheet1Click, true,
         kToolBarSeparator},
        {"Approveprojects1", "Approve &projects", none, File, kNoTool, &T::Approveprojects1Click, true},
        {"Cleartimesheet1", "Cl&ear timesheet", none, File, kNoTool, &T::Cleartimesheet1Click, true},
        {"Deletetimesheet1", "&Delete timesheet", none, File, kNoTool, &T::Deletetimesheet1Click, true,
         kMenuSeparator},
        {"SyncwithApp1", "Sy&nc with App", none, File, kNoTool, nullptr},
        {"SynchwithPocketPC1", "S&ync with Pocket PC", none, File, kNoTool, &T::SynchwithPocketPC1Click, true,
         kMenuSeparator},
        {"Exit1", "E&xit", none, File, kNoTool, &T::Exit1Click, true},
        {"report1", "&Reports", alt(Qt::Key_R), TMenuOf::View,
         Tool("btnReports", "Reports", "Timesheet reports"), &T::report1Click, true},
        {"DataManager1", "&Data Manager", alt(Qt::Key_D), Tools,
         Tool("btnDataManager", "Data Manager", "View Data Manager"), &T::DataManager1Click, true,
         kToolBarSeparator},
        {"Billing1", "&Billing", none, Tools, kNoTool, &T::Billing1Click, true},
        {"ManageEmployees1", "Manage &Employees", shiftCtrl(Qt::Key_E), Tools, kNoTool,
         &T::ManageEmployees1Click, true},
        {"ManageClients1", "Manage &Clients", shiftCtrl(Qt::Key_C), Tools, kNoTool, &T::ManageClients1Click,
         true},
        {"ManageProjects1", "Manage &Projects", shiftCtrl(Qt::Key_P), Tools, kNoTool,
         &T::ManageProjects1Click, true},
        {"ManageTasks1", "Manage &Tasks", shiftCtrl(Qt::Key_T), Tools, kNoTool, &T::ManageTasks1Click, true},
        {"ManagePhases1", "Manage P&hases", shiftCtrl(Qt::Key_H), Tools, kNoTool, &T::ManagePhases1Click,
         true},
        {"ManageActions1", "Manage &Actions", shiftCtrl(Qt::Key_A), Tools, kNoTool, &T::ManageActions1Click,
         true},
        {"ManageDivisions1", "Manage D&ivisions", shiftCtrl(Qt::Key_D), Tools, kNoTool,
         &T::ManageDivisions1Click, true},
        {"ManageEmployeeProjects1", "Manage Employee P&rojects", none, Tools, kNoTool,
         &T::ManageEmployeeProjects1Click, true},
        {"ManageEmployeeTasks1", "Manage Employee Tas&ks", none, Tools, kNoTool,
         &T::ManageEmployeeTasks1Click, true},
        {"ManageEquipment1", "Manage E&quipment", none, Tools, kNoTool, &T::ManageEquipment1Click, true},
        {"ManageEstimates1", "Manage E&stimates", none, Tools, kNoTool, &T::ManageEstimates1Click, true},
        {"ManageExpenseTypes1", "Manage Expense T&ypes", none, Tools, kNoTool, &T::ManageExpenseTypes1Click,
         true},
        {"Expenses1", "Manage E&xpenses", alt(Qt::Key_X), Tools, kNoTool, &T::Expenses1Click, true},
        // The expenses tool button stays enabled while the menu item follows the level: it needs a
        // command of its own.
        {"ToolButton2", "Expenses", none, TMenuOf::None, Tool("ToolButton2", "Expenses", "Manage Expenses"),
         &T::Expenses1Click, true},
        {"ManageLeaveRequests1", "Manage &Leave Requests", none, Tools, kNoTool,
         &T::ManageLeaveRequests1Click, true, kMenuSeparator},
        {"Options1", "&Options", alt(Qt::Key_O), Tools,
         Tool("btnConfiguration", "Options", "Set configuration options"), &T::Options1Click, true},
        {"Contents1", "&Contents", none, Help, Tool("ToolButton6", "Help", "Get help"), &T::Contents1Click,
         true},
        {"Keywordsearch1", "&Keyword search", none, Help, kNoTool, &T::Keywordsearch1Click, true},
        {"Tipoftheday1", "&Tip of the day", none, Help, kNoTool, &T::Tipoftheday1Click, true},
        {"Tallyhourwebpage1", "Tallyhour web page", none, Help, kNoTool, &T::Tallyhourwebpage1Click, true},
        {"Quorvanewebsite1", "Tallyhour on-line help", none, Help, kNoTool, &T::Quorvanewebsite1Click, true},
        {"Emailfeedback1", "E-mail feedback", none, Help, kNoTool, &T::Emailfeedback1Click, true},
        {"CheckforNewVersion1", "Check for New &Version", none, Help, kNoTool, &T::CheckforNewVersion1Click,
         true},
        {"OtherQuorvanesoftware1", "Other Quorvane software", none, Help, kNoTool,
         &T::OtherQuorvanesoftware1Click, true},
        {"AboutTallyhour1", "About Tallyhour", none, Help, kNoTool, &T::AboutTallyhour1Click, true},
        {"Addrow1", "Add row", none, Popup, kNoTool, &T::Addrow1Click, true},
        {"Deleterow1", "Delete row", none, Popup, kNoTool, &T::Deleterow1Click, true},
        {"Copyrow1", "Copy row", none, Popup, kNoTool, &T::Copyrow1Click, true},
        {"Pasterow1", "Paste row", none, Popup, kNoTool, &T::Pasterow1Click, true},
        {"Addcomment1", "Add comment", none, Popup, kNoTool, &T::Addcomment1Click, true},
    };

    // The menus and the tool bar must exist before the rows become actions, because NewCommand
    // adds each action to them.
    CreateMenusAndToolBar();
    // In the order of TMenuOf.
    QMenu* const menus[] = {nullptr, mnuFile, mnuView, mnuTools, mnuHelp, PopupMenu1};
    for (const TCommandRow& row : rows) {
        QAction* action = NewCommand(this, row, menus[static_cast<int>(row.Menu)], ToolBar1);
        // Rows with no handler or not marked built, such as Language2 and SyncwithApp1, are
        // disabled here and left out of builtCommands_.
        if (row.Handler && row.Built)
            builtCommands_.insert(action);
        else
            action->setEnabled(false);
        // Keyed by object name, the same names the command rules use, such as Login1.
        commands_.insert(action->objectName(), action);
    }
    // Made checkable so the Checked flag that the rules set for it can show.
    Command(QStringLiteral("Approveprojects1"))->setCheckable(true);
    // The separator after Language follows the security switch as the menu items around it do.
    commands_.insert(QStringLiteral("LanguageSeparator"),
                     mnuFile->findChild<QAction*>(QStringLiteral("Language2Separator")));
    // Runs after the actions exist, because it reads Login1's shortcut.
    CreateLoginShortcut();
}

void TfrmTimeSheet::CreateMenusAndToolBar()
{
    const auto addMenu = [this](const QString& title, const QString& name) {
        // menuBar() creates the bar on first use; menus appear in the order they are added.
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(name);
        return menu;
    };
    mnuFile = addMenu(QStringLiteral("&File"), QStringLiteral("File1"));
    mnuView = addMenu(QStringLiteral("&View"), QStringLiteral("View1"));
    mnuTools = addMenu(QStringLiteral("&Tools"), QStringLiteral("Tools1"));
    mnuHelp = addMenu(QStringLiteral("&Help"), QStringLiteral("Help1"));
    // The popup has no place in the menu bar. It is owned by the window and holds the row and
    // comment commands.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ToolBar1 = addToolBar(QStringLiteral("Tool bar"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
}

// The login command is reached by its shortcut only; a hidden menu item has no working shortcut of
// its own.
void TfrmTimeSheet::CreateLoginShortcut()
{
    QAction* login = Command(QStringLiteral("Login1"));
    login->setVisible(false);
    // Uses the action's own key sequence (Ctrl+L from its row), so the shortcut follows whatever
    // the table sets.
    auto* loginShortcut = new QShortcut(login->shortcut(), this);
    connect(loginShortcut, &QShortcut::activated, this, [login] {
        // Checked on each press, so disabling Login1 through the rules also silences the shortcut.
        if (login->isEnabled())
            login->trigger();
    });
}

QAction* TfrmTimeSheet::Command(const QString& name) const
{
    // Returns null for an unknown name, so callers must use names registered in CreateCommands.
    return commands_.value(name);
}

// --- Controls ------------------------------------------------------------------------------------

void TfrmTimeSheet::CreateView()
{
    // Parented to the window and made its central widget before ConnectView runs.
    view_ = new TTimesheetView(this);
    setCentralWidget(view_);
    ConnectView();
}

void TfrmTimeSheet::CreateTrimMemoryTimer()
{
    TrimMemoryTimer = new QTimer(this);
    TrimMemoryTimer->setObjectName(QStringLiteral("TrimMemoryTimer"));
    // Repeats every ten minutes for as long as the window lives; the window owns the timer.
    TrimMemoryTimer->setInterval(kTrimMemoryInterval);
    connect(TrimMemoryTimer, &QTimer::timeout, this, &TfrmTimeSheet::TrimMemoryTimerTimer);
    TrimMemoryTimer->start();
}

void TfrmTimeSheet::CreateStatusBar()
{
    StatusPanel0 = new QLabel(QStringLiteral("Status:"), this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new QLabel(this);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    // The 12-pixel right margin keeps the permanent panel's text clear of the window's right edge.
    StatusPanel2->setContentsMargins(0, 0, 12, 0);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(StatusPanel0);
    // A stretch of 1 lets the middle panel take the spare width, while the permanent panel stays
    // at the right end.
    statusBar()->addWidget(StatusPanel1, 1);
    statusBar()->addPermanentWidget(StatusPanel2);
}

// --- Life cycle ----------------------------------------------------------------------------------

void TfrmTimeSheet::FormCreate()
{
    // Config and Secure are created before Initialize and before anything that reads options, such
    // as ShowTips below.
    Config = new TConfig();
    Secure = new TSecure();
    Config->Initialize();
    // Needs view_, which CreateView made before FormCreate ran.
    view_->ShapeGrid();
    PrepareForm(this, {.KeepPlacement = false});
    view_->LoadBillingTypeCaptions();
    if (Config->ShowTips)
        ShowTipOfTheDay(this);
}

void TfrmTimeSheet::FormDestroy()
{
    // Each pointer is cleared before its object is deleted, so code reached during deletion finds
    // null rather than a half-destroyed object. Secure goes before Config.
    TSecure* secure = Secure;
    Secure = nullptr;
    delete secure;
    TConfig* config = Config;
    Config = nullptr;
    delete config;
}

void TfrmTimeSheet::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Acts only on gaining activation. Losing activation also sends ActivationChange, but it is
    // ignored here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// The placement is restored at every activation, as the window always has done.
void TfrmTimeSheet::FormActivate()
{
    RestorePlacement(this);
}

void TfrmTimeSheet::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open.
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

// Closing goes on whatever the answer, unless Yes could not save the hours typed: they would be lost.
bool TfrmTimeSheet::FormClose()
{
    if (DM)
        DM->TimerCheckForUnsubmittedTimesheets.stop();
    // Without the data module the save question is skipped. When the offer returns false,
    // reminders restart if they are switched on and the window stays open.
    if (DM && !OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?"))) {
        StartRemindersWhenSwitchedOn();
        return false;
    }
    try {
        // A failure writing widths or placement is only shown as a warning; the window still
        // closes.
        SaveLayout();
    } catch (const std::exception& error) {
        MsgBox(ExceptionText(error), mbOK | mbIconWarning);
    }
    return true;
}

void TfrmTimeSheet::SaveLayout()
{
    // Column widths go to the user's ini file and are written at once by UpdateFile. The placement
    // is saved separately afterwards.
    TIniFile ini(Config->UserIniFile);
    view_->SaveColWidths(ini);
    ini.UpdateFile();
    SavePlacement(this);
}

bool TfrmTimeSheet::OfferToSaveModified(const QString& question)
{
    // Delegated to the view, which holds the timesheet. FormClose treats false as a reason to stay
    // open.
    return view_->OfferToSaveModified(question);
}

const TTimesheetModel& TfrmTimeSheet::Timesheet() const
{
    // The model is reached through the view, so this reference is usable only while view_ exists,
    // which ends when the destructor deletes it.
    return view_->Timesheet();
}

void TfrmTimeSheet::Exit1Click()
{
    // Goes through closeEvent, so the save question and layout saving apply to Exit just as to the
    // window's close button.
    close();
}

void TfrmTimeSheet::TrimMemoryTimerTimer()
{
#if defined(__GLIBC__)
    // malloc_trim(0) asks glibc to return freed heap pages to the system, keeping no extra
    // padding. With other C libraries the handler does nothing.
    malloc_trim(0);
#endif
}
