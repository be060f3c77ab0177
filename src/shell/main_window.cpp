#include "shell/main_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "platform/form_kit.h"
#include "platform/ini_file.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "shell/tips_window.h"
#include "util/messages.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

TfrmTimeSheet* frmTimeSheet = nullptr;

namespace {

constexpr int kTrimMemoryInterval = 600000; // ten minutes

QAction* NewCommand(QWidget* owner, const char* name, const QString& caption,
                    const QKeySequence& shortcut = {}, const QString& hint = {})
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

QKeySequence Keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

} // namespace

TfrmTimeSheet::TfrmTimeSheet(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTimeSheet"));
    setWindowTitle(QStringLiteral("Timesheet entry screen"));
    resize(1000, 560);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateControls();
    CreateStatusBar();
    FormCreate();
}

TfrmTimeSheet::~TfrmTimeSheet()
{
    FormDestroy();
    if (frmTimeSheet == this)
        frmTimeSheet = nullptr;
}

// --- Commands ------------------------------------------------------------------------------------

void TfrmTimeSheet::CreateActions()
{
    Login1 = NewCommand(this, "Login1", QStringLiteral("&Login"), Keys(Qt::CTRL | Qt::Key_L));
    LogOut1 = NewCommand(this, "LogOut1", QStringLiteral("Log&out"), Keys(Qt::CTRL | Qt::Key_O));
    Changepassword1 = NewCommand(this, "Changepassword1", QStringLiteral("&Change password"));
    Language2 = NewCommand(this, "Language2", QStringLiteral("Lan&guage"));
    Savetimesheet1 =
        NewCommand(this, "Savetimesheet1", QStringLiteral("&Save timesheet"), Keys(Qt::CTRL | Qt::Key_S));
    Submittimesheet1 = NewCommand(this, "Submittimesheet1", QStringLiteral("Sub&mit timesheet"));
    Rejecttimesheet1 = NewCommand(this, "Rejecttimesheet1", QStringLiteral("&Reject timesheet"));
    Approvetimesheet1 = NewCommand(this, "Approvetimesheet1", QStringLiteral("&Approve timesheet"));
    Approveprojects1 = NewCommand(this, "Approveprojects1", QStringLiteral("Approve &projects"));
    Approveprojects1->setCheckable(true);
    Cleartimesheet1 = NewCommand(this, "Cleartimesheet1", QStringLiteral("Cl&ear timesheet"));
    Deletetimesheet1 = NewCommand(this, "Deletetimesheet1", QStringLiteral("&Delete timesheet"));
    SyncwithApp1 = NewCommand(this, "SyncwithApp1", QStringLiteral("Sy&nc with App"));
    SynchwithPocketPC1 = NewCommand(this, "SynchwithPocketPC1", QStringLiteral("S&ync with Pocket PC"));
    Exit1 = NewCommand(this, "Exit1", QStringLiteral("E&xit"));
    report1 = NewCommand(this, "report1", QStringLiteral("&Reports"), Keys(Qt::ALT | Qt::Key_R));
    DataManager1 =
        NewCommand(this, "DataManager1", QStringLiteral("&Data Manager"), Keys(Qt::ALT | Qt::Key_D));
    Billing1 = NewCommand(this, "Billing1", QStringLiteral("&Billing"));
    ManageEmployees1 = NewCommand(this, "ManageEmployees1", QStringLiteral("Manage &Employees"),
                                  Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_E));
    ManageClients1 = NewCommand(this, "ManageClients1", QStringLiteral("Manage &Clients"),
                                Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_C));
    ManageProjects1 = NewCommand(this, "ManageProjects1", QStringLiteral("Manage &Projects"),
                                 Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_P));
    ManageTasks1 = NewCommand(this, "ManageTasks1", QStringLiteral("Manage &Tasks"),
                              Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_T));
    ManagePhases1 = NewCommand(this, "ManagePhases1", QStringLiteral("Manage P&hases"),
                               Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_H));
    ManageActions1 = NewCommand(this, "ManageActions1", QStringLiteral("Manage &Actions"),
                                Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_A));
    ManageDivisions1 = NewCommand(this, "ManageDivisions1", QStringLiteral("Manage D&ivisions"),
                                  Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_D));
    ManageEmployeeProjects1 =
        NewCommand(this, "ManageEmployeeProjects1", QStringLiteral("Manage Employee P&rojects"));
    ManageEmployeeTasks1 = NewCommand(this, "ManageEmployeeTasks1", QStringLiteral("Manage Employee Tas&ks"));
    ManageEquipment1 = NewCommand(this, "ManageEquipment1", QStringLiteral("Manage E&quipment"));
    ManageEstimates1 = NewCommand(this, "ManageEstimates1", QStringLiteral("Manage E&stimates"));
    ManageExpenseTypes1 = NewCommand(this, "ManageExpenseTypes1", QStringLiteral("Manage Expense T&ypes"));
    Expenses1 = NewCommand(this, "Expenses1", QStringLiteral("Manage E&xpenses"), Keys(Qt::ALT | Qt::Key_X));
    ManageLeaveRequests1 = NewCommand(this, "ManageLeaveRequests1", QStringLiteral("Manage &Leave Requests"));
    Options1 = NewCommand(this, "Options1", QStringLiteral("&Options"), Keys(Qt::ALT | Qt::Key_O));
    Contents1 = NewCommand(this, "Contents1", QStringLiteral("&Contents"));
    Keywordsearch1 = NewCommand(this, "Keywordsearch1", QStringLiteral("&Keyword search"));
    Tipoftheday1 = NewCommand(this, "Tipoftheday1", QStringLiteral("&Tip of the day"));
    Tallyhourwebpage1 = NewCommand(this, "Tallyhourwebpage1", QStringLiteral("Tallyhour web page"));
    Quorvanewebsite1 = NewCommand(this, "Quorvanewebsite1", QStringLiteral("Tallyhour on-line help"));
    Emailfeedback1 = NewCommand(this, "Emailfeedback1", QStringLiteral("E-mail feedback"));
    CheckforNewVersion1 = NewCommand(this, "CheckforNewVersion1", QStringLiteral("Check for New &Version"));
    OtherQuorvanesoftware1 =
        NewCommand(this, "OtherQuorvanesoftware1", QStringLiteral("Other Quorvane software"));
    AboutTallyhour1 = NewCommand(this, "AboutTallyhour1", QStringLiteral("About Tallyhour"));

    btnSave = NewCommand(this, "btnSave", QStringLiteral("Save"), {}, QStringLiteral("Save time sheet"));
    btnSubmit =
        NewCommand(this, "btnSubmit", QStringLiteral("Submit"), {}, QStringLiteral("Submit timesheet"));
    btnRejectTimesheet = NewCommand(this, "btnRejectTimesheet", QStringLiteral("Reject"), {},
                                    QStringLiteral("Reject timesheet"));
    btnApprove =
        NewCommand(this, "btnApprove", QStringLiteral("Approve"), {}, QStringLiteral("Approve timesheet"));
    btnReports =
        NewCommand(this, "btnReports", QStringLiteral("Reports"), {}, QStringLiteral("Timesheet reports"));
    btnDataManager = NewCommand(this, "btnDataManager", QStringLiteral("Data Manager"), {},
                                QStringLiteral("View Data Manager"));
    ToolButton2 =
        NewCommand(this, "ToolButton2", QStringLiteral("Expenses"), {}, QStringLiteral("Manage Expenses"));
    btnConfiguration = NewCommand(this, "btnConfiguration", QStringLiteral("Options"), {},
                                  QStringLiteral("Set configuration options"));
    ToolButton6 = NewCommand(this, "ToolButton6", QStringLiteral("Help"), {}, QStringLiteral("Get help"));

    Addrow1 = NewCommand(this, "Addrow1", QStringLiteral("Add row"));
    Deleterow1 = NewCommand(this, "Deleterow1", QStringLiteral("Delete row"));
    Copyrow1 = NewCommand(this, "Copyrow1", QStringLiteral("Copy row"));
    Pasterow1 = NewCommand(this, "Pasterow1", QStringLiteral("Paste row"));
    Addcomment1 = NewCommand(this, "Addcomment1", QStringLiteral("Add comment"));

    const auto bind = [this](QAction* action, void (TfrmTimeSheet::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
        builtCommands_.insert(action);
    };
    bind(Login1, &TfrmTimeSheet::Login1Click);
    bind(LogOut1, &TfrmTimeSheet::LogOut1Click);
    bind(Changepassword1, &TfrmTimeSheet::Changepassword1Click);
    bind(Savetimesheet1, &TfrmTimeSheet::Savetimesheet1Click);
    bind(btnSave, &TfrmTimeSheet::Savetimesheet1Click);
    bind(Cleartimesheet1, &TfrmTimeSheet::Cleartimesheet1Click);
    bind(Deletetimesheet1, &TfrmTimeSheet::Deletetimesheet1Click);
    bind(Exit1, &TfrmTimeSheet::Exit1Click);
    bind(Submittimesheet1, &TfrmTimeSheet::btnSubmitClick);
    bind(btnSubmit, &TfrmTimeSheet::btnSubmitClick);
    bind(Approvetimesheet1, &TfrmTimeSheet::Approvetimesheet1Click);
    bind(btnApprove, &TfrmTimeSheet::Approvetimesheet1Click);
    bind(Rejecttimesheet1, &TfrmTimeSheet::Rejecttimesheet1Click);
    bind(btnRejectTimesheet, &TfrmTimeSheet::Rejecttimesheet1Click);
    bind(Approveprojects1, &TfrmTimeSheet::Approveprojects1Click);
    bind(Options1, &TfrmTimeSheet::Options1Click);
    bind(Contents1, &TfrmTimeSheet::Contents1Click);
    bind(ToolButton6, &TfrmTimeSheet::Contents1Click);
    bind(Keywordsearch1, &TfrmTimeSheet::Keywordsearch1Click);
    bind(Tipoftheday1, &TfrmTimeSheet::Tipoftheday1Click);
    bind(Tallyhourwebpage1, &TfrmTimeSheet::Tallyhourwebpage1Click);
    bind(Quorvanewebsite1, &TfrmTimeSheet::Quorvanewebsite1Click);
    bind(Emailfeedback1, &TfrmTimeSheet::Emailfeedback1Click);
    bind(OtherQuorvanesoftware1, &TfrmTimeSheet::OtherQuorvanesoftware1Click);
    bind(AboutTallyhour1, &TfrmTimeSheet::AboutTallyhour1Click);
    bind(btnConfiguration, &TfrmTimeSheet::Options1Click);
    bind(Addrow1, &TfrmTimeSheet::Addrow1Click);
    bind(Deleterow1, &TfrmTimeSheet::Deleterow1Click);
    bind(Copyrow1, &TfrmTimeSheet::Copyrow1Click);
    bind(Pasterow1, &TfrmTimeSheet::Pasterow1Click);
    bind(Addcomment1, &TfrmTimeSheet::Addcomment1Click);

    // Commands whose windows are not part of the program yet stay disabled.
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!builtCommands_.contains(action))
            action->setEnabled(false);
}

void TfrmTimeSheet::CreateMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("File1"));
    // The login command is reached by its shortcut only; a hidden menu item has no working shortcut
    // of its own.
    Login1->setVisible(false);
    auto* loginShortcut = new QShortcut(Login1->shortcut(), this);
    connect(loginShortcut, &QShortcut::activated, this, [this] {
        if (Login1->isEnabled())
            Login1->trigger();
    });
    Language2->setVisible(false);
    mnuFile->addActions({Login1, LogOut1, Changepassword1, Language2});
    LanguageSeparator = mnuFile->addSeparator();
    mnuFile->addActions({Savetimesheet1, Submittimesheet1, Rejecttimesheet1, Approvetimesheet1,
                         Approveprojects1, Cleartimesheet1, Deletetimesheet1});
    mnuFile->addSeparator();
    mnuFile->addActions({SyncwithApp1, SynchwithPocketPC1});
    mnuFile->addSeparator();
    mnuFile->addAction(Exit1);

    mnuView = menuBar()->addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("View1"));
    mnuView->addAction(report1);

    mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("Tools1"));
    mnuTools->addActions({DataManager1, Billing1, ManageEmployees1, ManageClients1, ManageProjects1,
                          ManageTasks1, ManagePhases1, ManageActions1, ManageDivisions1,
                          ManageEmployeeProjects1, ManageEmployeeTasks1, ManageEquipment1, ManageEstimates1,
                          ManageExpenseTypes1, Expenses1, ManageLeaveRequests1});
    mnuTools->addSeparator();
    mnuTools->addAction(Options1);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("Help1"));
    mnuHelp->addActions({Contents1, Keywordsearch1, Tipoftheday1, Tallyhourwebpage1, Quorvanewebsite1,
                         Emailfeedback1, CheckforNewVersion1, OtherQuorvanesoftware1, AboutTallyhour1});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Addrow1, Deleterow1, Copyrow1, Pasterow1, Addcomment1});
}

void TfrmTimeSheet::CreateToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("Tool bar"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->addActions({btnSave, btnSubmit, btnRejectTimesheet, btnApprove});
    ToolBar1->addSeparator();
    ToolBar1->addActions({btnReports, btnDataManager});
    ToolBar1->addSeparator();
    ToolBar1->addActions({ToolButton2, btnConfiguration, ToolButton6});
}

// --- Controls ------------------------------------------------------------------------------------

void TfrmTimeSheet::CreateControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(CreateSubjectPanel());

    sgTimeSheet = new TMFStringGrid(central);
    sgTimeSheet->setObjectName(QStringLiteral("sgTimeSheet"));
    sgTimeSheet->NewRowOnKeyDown = TMFStringGrid::kdNever;
    sgTimeSheet->SortOnTitleClick = TMFStringGrid::tcBoth;
    sgTimeSheet->EOLToSpace = true;
    sgTimeSheet->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(sgTimeSheet, 1);

    sgTotals = new TMFStringGrid(central);
    sgTotals->setObjectName(QStringLiteral("sgTotals"));
    sgTotals->horizontalHeader()->hide();
    sgTotals->SetRowCount(2);
    sgTotals->setFocusPolicy(Qt::NoFocus);
    sgTotals->setEnabled(false);
    sgTotals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgTotals->setFixedHeight(sgTotals->verticalHeader()->defaultSectionSize() + 2 * sgTotals->frameWidth());
    sgTotals->setBackgroundRole(QPalette::Button);
    layout->addWidget(sgTotals);
    setCentralWidget(central);

    CreateGridLists();
    connect(sgTimeSheet, &TMFStringGrid::OnSelectCell, this, &TfrmTimeSheet::sgTimeSheetSelectCell);
    connect(sgTimeSheet, &TMFStringGrid::OnSetEditText, this, &TfrmTimeSheet::sgTimeSheetSetEditText);
    connect(sgTimeSheet, &TMFStringGrid::OnColWidthsChanged, this,
            &TfrmTimeSheet::sgTimeSheetColWidthsChanged);
    connect(sgTimeSheet, &QWidget::customContextMenuRequested, this, &TfrmTimeSheet::sgTimeSheetMouseDown);
    // A click on the cell that is already current opens its list as well.
    connect(sgTimeSheet, &QTableWidget::cellClicked, this, [this](int tableRow, int col) {
        if (focusWidget() != sgTimeSheet)
            return;
        k = true;
        sgTimeSheetSelectCell(col, tableRow + 1);
    });
    sgTimeSheet->OnGetEditText = [this](int col, int row, const QString& text) {
        return sgTimeSheetGetEditText(col, row, text);
    };
    connect(sgTimeSheet->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmTimeSheet::sgTimeSheetTopLeftChanged);
    sgTimeSheet->installEventFilter(this);
    // A wider or narrower grid gives the comment column more or less room.
    sgTimeSheet->viewport()->installEventFilter(this);

    TrimMemoryTimer = new QTimer(this);
    TrimMemoryTimer->setObjectName(QStringLiteral("TrimMemoryTimer"));
    TrimMemoryTimer->setInterval(kTrimMemoryInterval);
    connect(TrimMemoryTimer, &QTimer::timeout, this, &TfrmTimeSheet::TrimMemoryTimerTimer);
    TrimMemoryTimer->start();
}

// The controls that choose the timesheet shown, in two rows so that the window fits small screens:
// the date and the employee above the project being approved and the equipment, the billing type
// beside them.
QWidget* TfrmTimeSheet::CreateSubjectPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    DateEdit1 = new QDateEdit(panel);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setCalendarPopup(true);
    DateEdit1->setDate(QDate::currentDate());
    DateEdit1->installEventFilter(this);
    lblDate = new QLabel(QStringLiteral("Week start date:"), panel);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setBuddy(DateEdit1);
    // The date is set by the calendar before the calendar closes; the load follows the close.
    connect(DateEdit1->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { QTimer::singleShot(0, this, &TfrmTimeSheet::DateEdit1CloseUp); });
    layout->addWidget(lblDate, 0, 0);
    layout->addWidget(DateEdit1, 0, 1);

    const auto addList = [&](const char* name, const char* labelName, const QString& caption, int row,
                             int col) {
        auto* list = new TLookupCombo(panel);
        list->setObjectName(QLatin1String(name));
        list->setMinimumWidth(150);
        auto* label = new QLabel(caption, panel);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(list);
        layout->addWidget(label, row, col);
        layout->addWidget(list, row, col + 1);
        return std::pair{list, label};
    };
    std::tie(cboEmployee, lblEmployee) =
        addList("cboEmployee", "lblEmployee", QStringLiteral("Employee:"), 0, 2);
    std::tie(cboEquipment, lblEquipment) =
        addList("cboEquipment", "lblEquipment", QStringLiteral("Equipment:"), 1, 2);
    // In project approval mode the project list takes the employee list's place and label.
    cboApproveProject = new TLookupCombo(panel);
    cboApproveProject->setObjectName(QStringLiteral("cboApproveProject"));
    cboApproveProject->setMinimumWidth(150);
    cboApproveProject->hide();
    layout->addWidget(cboApproveProject, 0, 3);
    connect(cboApproveProject, &QComboBox::activated, this, &TfrmTimeSheet::cboApproveProjectClick);

    rgBillingType = new QGroupBox(QStringLiteral("Billing type"), panel);
    rgBillingType->setObjectName(QStringLiteral("rgBillingType"));
    auto* billingLayout = new QGridLayout(rgBillingType);
    auto* billingGroup = new QButtonGroup(rgBillingType);
    const QStringList captions = {QStringLiteral("Regular hours"), QStringLiteral("Holiday hours"),
                                  QStringLiteral("Sickday hours"), QStringLiteral("Overtime hours")};
    for (int type = 0; type < captions.size(); ++type) {
        auto* button = new QRadioButton(captions[type], rgBillingType);
        button->setObjectName(QStringLiteral("rgBillingType%1").arg(type));
        billingGroup->addButton(button, type);
        billingLayout->addWidget(button, type % 2, type / 2);
        billingTypeButtons_.append(button);
    }
    billingTypeButtons_.first()->setChecked(true);
    connect(billingGroup, &QButtonGroup::idClicked, this, &TfrmTimeSheet::rgBillingTypeClick);
    layout->addWidget(rgBillingType, 0, 4, 2, 1);
    layout->setColumnStretch(5, 1);

    connect(cboEmployee, &QComboBox::activated, this, &TfrmTimeSheet::cboEmployeeChange);
    connect(cboEquipment, &QComboBox::activated, this, &TfrmTimeSheet::cboEquipmentChange);
    cboEmployee->installEventFilter(this);
    cboEquipment->installEventFilter(this);
    return panel;
}

void TfrmTimeSheet::CreateStatusBar()
{
    StatusPanel0 = new QLabel(QStringLiteral("Status:"), this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new QLabel(this);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel2->setContentsMargins(0, 0, 12, 0);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1, 1);
    statusBar()->addPermanentWidget(StatusPanel2);
}

// --- Life cycle ----------------------------------------------------------------------------------

void TfrmTimeSheet::FormCreate()
{
    sgTotals->clearSelection();
    Config = new TConfig();
    Secure = new TSecure();
    Config->Initialize();
    sgTimeSheet->SetRowCount(Config->TimesheetRows + 1);
    RefreshPeriodColumns();
    PrepareForm(this, {.KeepPlacement = false});
    LoadBillingTypeCaptions();
    if (Config->ShowTips)
        ShowTipOfTheDay(this);
}

void TfrmTimeSheet::FormDestroy()
{
    TSecure* secure = Secure;
    Secure = nullptr;
    delete secure;
    TConfig* config = Config;
    Config = nullptr;
    delete config;
}

void TfrmTimeSheet::LoadBillingTypeCaptions()
{
    QFile file(Config->DataPath + QStringLiteral("BillingTypes.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    for (QRadioButton* button : billingTypeButtons_) {
        if (in.atEnd())
            break;
        button->setText(in.readLine());
    }
}

void TfrmTimeSheet::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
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
    if (DM && !OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?"))) {
        StartRemindersWhenSwitchedOn();
        return false;
    }
    try {
        SaveLayout();
    } catch (const std::exception& error) {
        MsgBox(ExceptionText(error), mbOK | mbIconWarning);
    }
    return true;
}

void TfrmTimeSheet::SaveLayout()
{
    TIniFile ini(Config->UserIniFile);
    sgTimeSheet->SaveColWidths(ini);
    ini.UpdateFile();
    SavePlacement(this);
}

// A timesheet this user may not save (another user's, a project's, a closed or locked week) is not
// offered: there is nothing the answer could do.
bool TfrmTimeSheet::OfferToSaveModified(const QString& question)
{
    if (!IsGridModified() || timesheet_.ReadOnlyCause(Config->LoginID) != TTimesheetModel::TReadOnly::No)
        return true;
    if (ConfirmMsg(TranslateMsg(question), mbYesNo) != idYes)
        return true;
    return SaveShownTimesheet();
}

void TfrmTimeSheet::Exit1Click()
{
    close();
}

void TfrmTimeSheet::TrimMemoryTimerTimer()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
