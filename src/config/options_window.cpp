/*
 * Builds the modal options window, moves its values in and out of a TOptionsSettings, and saves
 * them when OK passes the checks. The construction pages bind most check boxes and line edits to
 * settings fields through member pointers kept in flags_ and texts_; ShowSettings and
 * EnteredSettings walk those bindings, and the lists and radio groups are moved by hand. Creation
 * loads the configuration into loaded_ and shows it. OK reads the controls back, runs
 * CheckOptions, shows any corrections and the first problem, then copies the settings into the
 * configuration. The Default Timesheet page edits a grid whose account cells are picked from
 * lookup lists laid over the cell, and ShowOptions and ShowConnectionOptions open the window.
 */
#include "config/options_window.h"

#include "platform/form_kit.h"
#include "platform/help.h"

#include "config/config.h"
#include "config/default_timesheet.h"
#include "config/localizer.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "platform/ini_file.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "util/errors.h"
#include "util/launch.h"
#include "util/messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Compared exactly with the protocol combo's text: only this text enables the Setup ADO button,
// and btnADOClick ignores clicks for any other text.
const QString kAdoProtocol = QStringLiteral("ado");
// setMaxLength stops typing at six characters, so the edit never hands a longer invoice prefix to
// the checks.
constexpr int kMaxInvoicePrefixLength = 6;
// Stored IDs of this length or more are taken for names already.
constexpr int kLongestStoredID = 15;
// The grid's account columns are 0 (client), 1 (project) and 2 (task); the comment takes the next
// column, so the grid has four columns and kCommentColumn equals kAccountColumns.
constexpr int kAccountColumns = 3;
constexpr int kCommentColumn = 3;

// The columns of the lists used as cell editors show their own editor; the grid opens none there.
class TNoEditorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning no editor means the view never opens an inline editor on the account columns; the
    // lookup list that sgSSheetSelectCell lays over the cell takes its place.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
};

// Hands the lists' focus loss on to the window, except while their own drop-down has the focus.
class TExitFilter : public QObject
{
public:
    // onExit_ receives the watched object, so one filter can serve all three lists and the window
    // can tell which list was left.
    TExitFilter(QObject* parent, std::function<void(QObject*)> onExit)
        : QObject(parent), onExit_(std::move(onExit))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Opening a combo's own drop-down takes the focus with PopupFocusReason; treating that as
        // leaving would hide the list before the user could pick an item.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            onExit_(watched);
        // The event is passed on and never consumed, so the list still handles its own focus loss.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> onExit_;
};

// Tabs are appended in call order, so a page's tab index is its place among the CreateXPage calls;
// ShowProblem relies on that index matching TOptionsPage.
QWidget* NewPage(QTabWidget* tabs, const QString& name, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    tabs->addTab(page, caption);
    return page;
}

// Gives the page a vertical layout holding the group and then a stretch. CreateNetworkPage relies
// on that layout being a box layout when it inserts the handheld group at index 1, between the
// group and the stretch.
QGroupBox* NewGroup(const QString& name, const QString& title, QWidget* page)
{
    auto* group = new QGroupBox(title);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return group;
}

// A buddy ties the label to its field, so activating the label moves the focus to that field.
QLabel* NewLabel(const QString& name, const QString& caption, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(caption);
    label->setObjectName(name);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// Widgets side by side on one line of a form ("Backup every" ... "minutes").
QWidget* Row(std::initializer_list<QWidget*> widgets)
{
    // Zero margins keep the row flush with single-widget rows of the form, and the trailing
    // stretch keeps the widgets at their own width on the left.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return row;
}

// A radio group: a group box holding one radio button per item, the button's id its item index.
QButtonGroup* NewRadioGroup(const QString& name, const QString& title, const QStringList& items,
                            QGroupBox*& box)
{
    // The group box comes back through box for the caller to lay out; the QButtonGroup is its
    // child and goes with it. Ids equal item indexes, so for "Round" 0 is Up, 1 Down and 2 None,
    // matching TRoundChoice, and checkedId() gives -1 while no button is checked.
    box = new QGroupBox(title);
    box->setObjectName(name);
    auto* buttons = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    return buttons;
}

// Editable with NoInsert: the user may type a value that is not in the list and pressing Enter
// does not add it, so currentText can hold an unknown value; CheckOptions then corrects an unknown
// language or week start.
QComboBox* NewListCombo(const QString& name)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Password edits show their own mask character whatever the style would pick.
void MaskWith(QLineEdit* edit, char mask)
{
    // The style sheet property takes the mask character as a Unicode code point, hence the int
    // cast: '#' becomes 35 and '*' becomes 42.
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(int(mask)));
}

// One optional digit, the user's decimal separator and three optional digits.
QString RoundMask()
{
    // The backslash makes the decimal separator a literal in the mask. With '.' the mask is
    // "0\.000" and the edit shows text such as "0.250"; with ',' it is "0\,000". The literal stays
    // in text(), and FirstNumber reads the number back out.
    return QStringLiteral("0\\") + QLocale().decimalPoint() + QStringLiteral("000");
}

void ShowListText(QComboBox* combo, const QStringList& items, const QString& text)
{
    // Blocking signals keeps clear, addItems and the index change from firing currentTextChanged;
    // for the protocol list that would run cboProtocolChange on a half-filled list, and
    // LoadControls calls it once the values are in place.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    // indexOf gives -1 for a text that is not in the list; setCurrentIndex(-1) clears the
    // selection, and setCurrentText still puts the text in the edit. A configured language with no
    // matching file is therefore still shown as stored.
    combo->setCurrentIndex(static_cast<int>(items.indexOf(text)));
    combo->setCurrentText(text);
}

// Selecting the whole text lets the user overwrite the value a check rejected; a combo is reached
// through its line edit, which the editable lists always have.
void SelectText(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    // The focus is set after the text is selected and after ShowProblem has switched to the
    // field's page.
    field->setFocus();
}

} // namespace

// The controls must exist before ConnectHandlers wires them, and FormCreate loads values into the
// controls that are by then connected, so the order of these three calls matters.
TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Configuration"));
    setModal(true);
    CreateControls();
    ConnectHandlers();
    FormCreate();
}

// ---- building the window ----

QCheckBox* TfrmOptions::NewCheck(const QString& name, const QString& caption, bool TOptionsSettings::*field)
{
    // With a field, the box is recorded in flags_ and is moved by ShowSettings and
    // EnteredSettings; with a null field the box exists only on screen.
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    if (field)
        flags_.append({box, field});
    return box;
}

// Same binding for texts: a bound edit's text goes to and from its QString field of the settings.
// The lists, the radio groups and the compression level are not bound here.
QLineEdit* TfrmOptions::NewEdit(const QString& name, QString TOptionsSettings::*field)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (field)
        texts_.append({edit, field});
    return edit;
}

void TfrmOptions::CreateControls()
{
    // The pages are created in the order of TOptionsPage, whose values ShowProblem uses as tab
    // indexes; changing this order would send problems to the wrong page.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabGeneral = CreateGeneralPage();
    tabIntervals = CreateIntervalsPage();
    tabReport = CreateReportPage();
    tabTimesheet = CreateTimesheetPage();
    tabDefaultTimeSheet = CreateDefaultTimeSheetPage();
    tabTerms = CreateTermsPage();
    tabEMail = CreateEMailPage();
    tabData = CreateDataPage();
    tabNetwork = CreateNetworkPage();

    // The tab widget fills the window above the OK, Cancel and Help row; 560 by 520 is only the
    // starting size.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(CreateButtons());
    resize(560, 520);
}

QWidget* TfrmOptions::CreateGeneralPage()
{
    QWidget* page = NewPage(PageControl1, QStringLiteral("tabGeneral"), QStringLiteral("General"));
    auto* program = new QGroupBox(QStringLiteral("Program Options"));
    program->setObjectName(QStringLiteral("gbProgramOptions"));
    edtMinBill = NewEdit(QStringLiteral("edtMinBill"), &TOptionsSettings::MinimumBillingIncrement);
    edtFont = NewEdit(QStringLiteral("edtFont"), &TOptionsSettings::FontName);
    // The font edit only displays a name: the font is chosen through spdbtnFont, and its size has
    // no control at all; it lives in loaded_, which EnteredSettings starts from.
    edtFont->setReadOnly(true);
    spdbtnFont = new QPushButton(QStringLiteral("Change Font"));
    spdbtnFont->setObjectName(QStringLiteral("spdbtnFont"));
    // The language list is filled by ShowSettings from settings.Languages, not here.
    cboLanguage = NewListCombo(QStringLiteral("cboLanguage"));

    auto* fields = new QFormLayout(program);
    fields->addRow(NewCheck(QStringLiteral("chkIDInPullDowns"), QStringLiteral("IDs in first column"),
                            &TOptionsSettings::IDsInFirstColumn));
    fields->addRow(NewCheck(QStringLiteral("chkHideIDColumn"), QStringLiteral("Hide ID column"),
                            &TOptionsSettings::HideIDColumn));
    fields->addRow(NewCheck(QStringLiteral("chkShowTipsAtStartUp"), QStringLiteral("Show tips at start up"),
                            &TOptionsSettings::ShowTips));
    fields->addRow(NewCheck(QStringLiteral("chkLimitProjectsByEmployee"),
                            QStringLiteral("Limit projects by employee"),
                            &TOptionsSettings::LimitProjectsByEmployee));
    fields->addRow(NewCheck(QStringLiteral("chkLimitTasksByEmployee"),
                            QStringLiteral("Limit tasks by employee"),
                            &TOptionsSettings::LimitTasksByEmployee));
    fields->addRow(
        NewLabel(QStringLiteral("lblMinBill"), QStringLiteral("Minimum billing increment:"), edtMinBill),
        Row({edtMinBill, NewLabel(QStringLiteral("lblMinBillHours"), QStringLiteral("hours"))}));
    fields->addRow(NewLabel(QStringLiteral("lblFont"), QStringLiteral("Font:"), edtFont),
                   Row({edtFont, spdbtnFont}));
    fields->addRow(NewLabel(QStringLiteral("lblLanguage"), QStringLiteral("Language:"), cboLanguage),
                   cboLanguage);

    auto* security = new QGroupBox(QStringLiteral("Security Options"));
    security->setObjectName(QStringLiteral("gbSecurity"));
    // These four boxes are kept as members because chkSecurityClick enables the last three from
    // the state of the first.
    chkSecurity = NewCheck(QStringLiteral("chkSecurity"), QStringLiteral("Enable security"),
                           &TOptionsSettings::Security);
    chkUseWindowsLogin = NewCheck(QStringLiteral("chkUseWindowsLogin"), QStringLiteral("Use Windows login"),
                                  &TOptionsSettings::UseWindowsLogin);
    chkAllowUserReporting =
        NewCheck(QStringLiteral("chkAllowUserReporting"), QStringLiteral("Allow user reporting"),
                 &TOptionsSettings::AllowUserReporting);
    chkUserCanChangeAccounts =
        NewCheck(QStringLiteral("chkUserCanChangeAccounts"), QStringLiteral("Allow users to change accounts"),
                 &TOptionsSettings::UserCanChangeAccounts);
    auto* securityLayout = new QVBoxLayout(security);
    for (QCheckBox* box : {chkSecurity, chkUseWindowsLogin, chkAllowUserReporting, chkUserCanChangeAccounts})
        securityLayout->addWidget(box);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(program);
    layout->addWidget(security);
    layout->addStretch();
    return page;
}

QWidget* TfrmOptions::CreateIntervalsPage()
{
    QWidget* page = NewPage(PageControl1, QStringLiteral("tabIntervals"), QStringLiteral("Intervals"));
    // NewGroup gives the page its layout, so only the group's own form layout is built below.
    QGroupBox* group =
        NewGroup(QStringLiteral("gbTimeIntervals"), QStringLiteral("Time Interval Options"), page);
    edtHoursPerWeek = NewEdit(QStringLiteral("edtHoursPerWeek"), &TOptionsSettings::HoursPerWeek);
    edtMaxHoursPerWeek = NewEdit(QStringLiteral("edtMaxHoursPerWeek"), &TOptionsSettings::MaxHoursPerWeek);
    edtHoursPerDay = NewEdit(QStringLiteral("edtHoursPerDay"), &TOptionsSettings::HoursPerDay);
    edtMaxSickDays = NewEdit(QStringLiteral("edtMaxSickDays"), &TOptionsSettings::MaxSickDays);

    auto* fields = new QFormLayout(group);
    fields->addRow(
        NewLabel(QStringLiteral("lblHoursPerWeek"), QStringLiteral("Hours per week:"), edtHoursPerWeek),
        edtHoursPerWeek);
    fields->addRow(NewLabel(QStringLiteral("lblMaxHoursPerWeek"), QStringLiteral("Maximum hours per week:"),
                            edtMaxHoursPerWeek),
                   Row({edtMaxHoursPerWeek,
                        NewCheck(QStringLiteral("chkEnforceMaxHoursPerWeek"), QStringLiteral("Enforce"),
                                 &TOptionsSettings::EnforceMaxHoursPerWeek)}));
    fields->addRow(
        NewLabel(QStringLiteral("lblHoursPerDay"), QStringLiteral("Hours per day:"), edtHoursPerDay),
        edtHoursPerDay);
    fields->addRow(
        NewLabel(QStringLiteral("lblMaxSickDays"), QStringLiteral("Maximum sick days per year:"),
                 edtMaxSickDays),
        Row({edtMaxSickDays, NewLabel(QStringLiteral("lblMaxSickDaysUnit"), QStringLiteral("days"))}));
    return page;
}

QWidget* TfrmOptions::CreateReportPage()
{
    QWidget* page = NewPage(PageControl1, QStringLiteral("tabReport"), QStringLiteral("Reporting"));
    QGroupBox* group = NewGroup(QStringLiteral("gbReportOptions"), QStringLiteral("Report Options"), page);
    // NewRadioGroup fills rgRound through its reference parameter; only the button group is kept
    // as a member, for reading checkedId.
    QGroupBox* rgRound = nullptr;
    rgRoundButtons =
        NewRadioGroup(QStringLiteral("rgRound"), QStringLiteral("Round"),
                      {QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("None")}, rgRound);
    // The mask is set right after the edit is created, so every text shown later in it, including
    // the loaded value, is forced into the mask's form.
    edtRound = NewEdit(QStringLiteral("edtRound"), &TOptionsSettings::Round);
    edtRound->setInputMask(RoundMask());
    edtInvoicePrefix = NewEdit(QStringLiteral("edtInvoicePrefix"), &TOptionsSettings::InvoicePrefix);
    // Typing stops at kMaxInvoicePrefixLength characters.
    edtInvoicePrefix->setMaxLength(kMaxInvoicePrefixLength);
    edtReportsPath = NewEdit(QStringLiteral("edtReportsPath"), &TOptionsSettings::ReportsPath);
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("btnReportsPath"));
    // An empty folder means the dialog was cancelled, and the typed path stays.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), edtReportsPath->text());
        if (!folder.isEmpty())
            edtReportsPath->setText(folder);
    });

    auto* fields = new QFormLayout(group);
    fields->addRow(rgRound);
    fields->addRow(NewLabel(QStringLiteral("lblRound"), QStringLiteral("Round Time By:"), edtRound),
                   edtRound);
    fields->addRow(
        NewLabel(QStringLiteral("lblInvoicePrefix"), QStringLiteral("Invoice prefix:"), edtInvoicePrefix),
        edtInvoicePrefix);
    fields->addRow(
        NewLabel(QStringLiteral("lblReportsPath"), QStringLiteral("Reports Location:"), edtReportsPath),
        Row({edtReportsPath, browse}));
    return page;
}

QWidget* TfrmOptions::CreateTimesheetPage()
{
    QWidget* page = NewPage(PageControl1, QStringLiteral("tabTimesheet"), QStringLiteral("Timesheet"));
    QGroupBox* group =
        NewGroup(QStringLiteral("gbTimesheetOptions"), QStringLiteral("Timesheet Options"), page);
    // The week days are fixed at creation; the list is not bound, and EnteredSettings reads its
    // items back into WeekDays.
    cboWeekStart = NewListCombo(QStringLiteral("cboWeekStart"));
    cboWeekStart->addItems(WeekDayNames());
    edtPastTimeEntryPeriod =
        NewEdit(QStringLiteral("edtPastTimeEntryPeriod"), &TOptionsSettings::PastTimeEntryPeriod);
    edtTimesheetRows = NewEdit(QStringLiteral("edtTimesheetRows"), &TOptionsSettings::TimesheetRows);
    edtTimesheetAccountColumnWidth = NewEdit(QStringLiteral("edtTimesheetAccountColumnWidth"),
                                             &TOptionsSettings::TimesheetAccountColumnWidth);
    QGroupBox* rgTimesheetEntryPeriod = nullptr;
    rgTimesheetEntryPeriodButtons =
        NewRadioGroup(QStringLiteral("rgTimesheetEntryPeriod"), QStringLiteral("Timesheet Entry Period"),
                      {QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Bi-weekly"),
                       QStringLiteral("Monthly")},
                      rgTimesheetEntryPeriod);

    // The form has no parent here; it is placed in the group's grid below, beside the entry period
    // group.
    auto* fields = new QFormLayout;
    fields->addRow(NewLabel(QStringLiteral("lblWeekStart"), QStringLiteral("Week start:"), cboWeekStart),
                   cboWeekStart);
    fields->addRow(NewLabel(QStringLiteral("lblPastTimeEntryPeriod"),
                            QStringLiteral("Allow past timesheet entry for"), edtPastTimeEntryPeriod),
                   Row({edtPastTimeEntryPeriod,
                        NewLabel(QStringLiteral("lblPastTimeEntryPeriodUnit"), QStringLiteral("weeks"))}));
    fields->addRow(
        NewLabel(QStringLiteral("lblTimesheetRows"), QStringLiteral("Timesheet rows:"), edtTimesheetRows),
        edtTimesheetRows);
    fields->addRow(NewLabel(QStringLiteral("lblTimesheetAccountColumnWidth"),
                            QStringLiteral("Timesheet account column width:"),
                            edtTimesheetAccountColumnWidth),
                   edtTimesheetAccountColumnWidth);

    // A table of the eighteen timesheet check boxes: object name, caption and the bool field each
    // is bound to.
    struct TFlag
    {
        const char* Name;
        const char* Caption;
        bool TOptionsSettings::*Field;
    };
    const TFlag flags[] = {
        {"chkManagersApproveTimesheets", "Managers can approve timesheets",
         &TOptionsSettings::ManagersApproveTimesheets},
        {"chkManagersEditTimesheets", "Managers can edit approved timesheets",
         &TOptionsSettings::ManagersEditTimesheets},
        {"chkNoHolidaysOnWeekends", "No holidays on weekends", &TOptionsSettings::NoHolidaysOnWeekends},
        {"chkDailyComments", "Daily comments", &TOptionsSettings::DailyComments},
        {"chkForceClient", "Force Client", &TOptionsSettings::ForceClient},
        {"chkForceProject", "Force Project", &TOptionsSettings::ForceProject},
        {"chkForceTask", "Force Task", &TOptionsSettings::ForceTask},
        {"chkForcePhase", "Force Phase", &TOptionsSettings::ForcePhase},
        {"chkForceAction", "Force Action", &TOptionsSettings::ForceAction},
        {"chkManualTaskEntry", "Manual task entry", &TOptionsSettings::ManualTaskEntry},
        {"chkManualPhaseEntry", "Manual phase entry", &TOptionsSettings::ManualPhaseEntry},
        {"chkHideEquipment", "Hide equipment", &TOptionsSettings::HideEquipment},
        {"chkHideClientColumn", "Hide client column", &TOptionsSettings::HideClientColumn},
        {"chkHideProjectColumn", "Hide project column", &TOptionsSettings::HideProjectColumn},
        {"chkHideTaskColumn", "Hide task column", &TOptionsSettings::HideTaskColumn},
        {"chkHidePhaseColumn", "Hide phase column", &TOptionsSettings::HidePhaseColumn},
        {"chkHideActionColumn", "Hide action column", &TOptionsSettings::HideActionColumn},
        {"chkHideCommentsColumn", "Hide comments column", &TOptionsSettings::HideCommentsColumn},
    };
    auto* boxes = new QGridLayout;
    // Nine rows per column lay the eighteen boxes out in two columns: row i % 9, column i / 9. The
    // tenth entry (i = 9, chkManualTaskEntry) lands in row 0 of column 1.
    constexpr int kBoxRows = 9;
    for (int i = 0; i < int(std::size(flags)); ++i)
        boxes->addWidget(NewCheck(QString::fromLatin1(flags[i].Name), QString::fromLatin1(flags[i].Caption),
                                  flags[i].Field),
                         i % kBoxRows, i / kBoxRows);

    auto* layout = new QGridLayout(group);
    layout->addLayout(fields, 0, 0);
    layout->addWidget(rgTimesheetEntryPeriod, 0, 1);
    // The check boxes span both grid columns under the form and the period group.
    layout->addLayout(boxes, 1, 0, 1, 2);
    return page;
}

TLookupCombo* TfrmOptions::NewCellEditor(const QString& name)
{
    // The list is a child of the grid's viewport, so the cell rectangle from visualRect, which is
    // in viewport coordinates, places it exactly over the cell. It stays hidden until a cell is
    // selected.
    auto* combo = new TLookupCombo(sgSSheet->viewport());
    combo->setObjectName(name);
    combo->hide();
    return combo;
}

QWidget* TfrmOptions::CreateDefaultTimeSheetPage()
{
    QWidget* page =
        NewPage(PageControl1, QStringLiteral("tabDefaultTimeSheet"), QStringLiteral("Default Timesheet"));
    chkDefaultToPreviousWeeksTimesheet = NewCheck(QStringLiteral("chkDefaultToPreviousWeeksTimesheet"),
                                                  QStringLiteral("Default to previous period's timesheet"),
                                                  &TOptionsSettings::DefaultToPreviousWeeksTimesheet);
    chkIncludePreviousData =
        NewCheck(QStringLiteral("chkIncludePreviousData"), QStringLiteral("Include previous data"),
                 &TOptionsSettings::IncludePreviousData);

    sgSSheet = new TMFStringGrid;
    sgSSheet->setObjectName(QStringLiteral("sgSSheet"));
    // The grid counts its title row as row 0, while the table view's own rows start at the first
    // data row; hence the +1 in the cellClicked connection and the row - 1 in sgSSheetSelectCell.
    // Two rows (title plus one data row) hold until LoadDefaultTimeSheet resizes the grid.
    sgSSheet->SetColCount(kAccountColumns + 1);
    sgSSheet->SetRowCount(2);
    sgSSheet->NewRowOnKeyDown = TMFStringGrid::kdNever;
    sgSSheet->SortOnTitleClick = TMFStringGrid::tcNone;
    sgSSheet->EOLToSpace = true;
    // Only columns 0 to 2 lose their editor; the comment column keeps the default one, so comments
    // are typed straight into the cell.
    for (int col = 0; col < kAccountColumns; ++col)
        sgSSheet->setItemDelegateForColumn(col, new TNoEditorDelegate(sgSSheet));
    // The three lists are created after sgSSheet because NewCellEditor parents them to its
    // viewport.
    cboClient = NewCellEditor(QStringLiteral("cboClient"));
    cboProject = NewCellEditor(QStringLiteral("cboProject"));
    cboTask = NewCellEditor(QStringLiteral("cboTask"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkDefaultToPreviousWeeksTimesheet);
    layout->addWidget(chkIncludePreviousData);
    layout->addWidget(sgSSheet);
    return page;
}

QWidget* TfrmOptions::CreateTermsPage()
{
    QWidget* page = NewPage(PageControl1, QStringLiteral("tabTerms"), QStringLiteral("Terms"));
    QGroupBox* group = NewGroup(QStringLiteral("gbProjectTerms"), QStringLiteral("Project Terms"), page);
    edtEmployee = NewEdit(QStringLiteral("edtEmployee"), &TOptionsSettings::EmployeeTerm);
    edtClient = NewEdit(QStringLiteral("edtClient"), &TOptionsSettings::ClientTerm);
    edtProject = NewEdit(QStringLiteral("edtProject"), &TOptionsSettings::ProjectTerm);
    edtTask = NewEdit(QStringLiteral("edtTask"), &TOptionsSettings::TaskTerm);
    edtAction = NewEdit(QStringLiteral("edtAction"), &TOptionsSettings::ActionTerm);
    edtPhase = NewEdit(QStringLiteral("edtPhase"), &TOptionsSettings::PhaseTerm);
    auto* btnRestoreDefaults = new QPushButton(QStringLiteral("Restore defaults"));
    btnRestoreDefaults->setObjectName(QStringLiteral("btnRestoreDefaults"));
    // Restoring the defaults only changes the edits; nothing reaches the configuration before OK.
    connect(btnRestoreDefaults, &QPushButton::clicked, this, [this] { btnRestoreDefaultsClick(); });

    auto* fields = new QFormLayout(group);
    fields->addRow(NewLabel(QStringLiteral("lblEmployee"), QStringLiteral("Employee:"), edtEmployee),
                   edtEmployee);
    fields->addRow(NewLabel(QStringLiteral("lblClient"), QStringLiteral("Client:"), edtClient), edtClient);
    fields->addRow(NewLabel(QStringLiteral("lblProject"), QStringLiteral("Project:"), edtProject),
                   edtProject);
    fields->addRow(NewLabel(QStringLiteral("lblTask"), QStringLiteral("Task:"), edtTask), edtTask);
    fields->addRow(NewLabel(QStringLiteral("lblAction"), QStringLiteral("Action:"), edtAction), edtAction);
    fields->addRow(NewLabel(QStringLiteral("lblPhase"), QStringLiteral("Phase:"), edtPhase), edtPhase);
    fields->addRow(QString(), btnRestoreDefaults);
    return page;
}

QWidget* TfrmOptions::CreateEMailPage()
{
    QWidget* page = NewPage(PageControl1, QStringLiteral("tabEMail"), QStringLiteral("E-Mail"));
    QGroupBox* group = NewGroup(QStringLiteral("gbSMTP"), QStringLiteral("SMTP server options"), page);
    chkSendEmailReminders = NewCheck(QStringLiteral("chkSendEmailReminders"),
                                     QStringLiteral("Send e-mail reminders for late timesheets"),
                                     &TOptionsSettings::SendEmailReminders);
    chkEmailOnApproved =
        NewCheck(QStringLiteral("chkEmailOnApproved"), QStringLiteral("Send e-mail on approved timesheet"),
                 &TOptionsSettings::EmailOnApproved);
    chkUseMAPI = NewCheck(QStringLiteral("chkUseMAPI"), QStringLiteral("Use MAPI to send e-mails"),
                          &TOptionsSettings::UseMAPI);
    chkAuthentication =
        NewCheck(QStringLiteral("chkAuthentication"), QStringLiteral("Use password authentication"),
                 &TOptionsSettings::Authentication);
    chkUseSSL = NewCheck(QStringLiteral("chkUseSSL"), QStringLiteral("Use a secure connection (STARTTLS)"),
                         &TOptionsSettings::UseSSL);
    edtEmailLoginID = NewEdit(QStringLiteral("edtEmailLoginID"), &TOptionsSettings::EMailLoginID);
    edtEmailPassword = NewEdit(QStringLiteral("edtEmailPassword"), &TOptionsSettings::EMailPassword);
    // The mail password is masked with '#', the database password below with '*'.
    MaskWith(edtEmailPassword, '#');
    edtSMTPHost = NewEdit(QStringLiteral("edtSMTPHost"), &TOptionsSettings::SMTPHost);
    edtSMTPPort = NewEdit(QStringLiteral("edtSMTPPort"), &TOptionsSettings::SMTPPort);
    edtDefaultFromEMailAddress =
        NewEdit(QStringLiteral("edtDefaultFromEMailAddress"), &TOptionsSettings::DefaultFromEMailAddress);
    // The labels are kept as members so MailOptionsClick can enable and disable them with their
    // edits.
    lblEmailLoginID =
        NewLabel(QStringLiteral("lblEmailLoginID"), QStringLiteral("Login ID:"), edtEmailLoginID);
    lblEmailPassword =
        NewLabel(QStringLiteral("lblEmailPassword"), QStringLiteral("Password:"), edtEmailPassword);
    lblSMTPHost = NewLabel(QStringLiteral("lblSMTPHost"), QStringLiteral("SMTP Mail Host:"), edtSMTPHost);
    lblSMTPPort = NewLabel(QStringLiteral("lblSMTPPort"), QStringLiteral("SMTP Port:"), edtSMTPPort);
    lblDefaultFromEMailAddress =
        NewLabel(QStringLiteral("lblDefaultFromEMailAddress"), QStringLiteral("Default from address:"),
                 edtDefaultFromEMailAddress);
    // The log button is enabled only while some mail option is on (see MailOptionsClick).
    btnViewEmailErrorLog = new QPushButton(QStringLiteral("View Log"));
    btnViewEmailErrorLog->setObjectName(QStringLiteral("btnViewEmailErrorLog"));

    auto* fields = new QFormLayout(group);
    for (QCheckBox* box :
         {chkSendEmailReminders, chkEmailOnApproved, chkUseMAPI, chkAuthentication, chkUseSSL})
        fields->addRow(box);
    fields->addRow(lblEmailLoginID, edtEmailLoginID);
    fields->addRow(lblEmailPassword, edtEmailPassword);
    fields->addRow(lblSMTPHost, edtSMTPHost);
    fields->addRow(lblSMTPPort, edtSMTPPort);
    fields->addRow(lblDefaultFromEMailAddress, edtDefaultFromEMailAddress);
    fields->addRow(QString(), btnViewEmailErrorLog);
    return page;
}

QWidget* TfrmOptions::CreateDataPage()
{
    QWidget* page = NewPage(PageControl1, QStringLiteral("tabData"), QStringLiteral("Data"));
    QGroupBox* group = NewGroup(QStringLiteral("gbDataOptions"), QStringLiteral("Data Options"), page);
    // The data path is bound like any edit, but its page is hidden and the edit disabled, so the
    // loaded value is shown and read back unchanged.
    dedtDataPath = NewEdit(QStringLiteral("dedtDataPath"), &TOptionsSettings::DataPath);
    chkBackup =
        NewCheck(QStringLiteral("chkBackup"), QStringLiteral("Auto Backup"), &TOptionsSettings::AutoBackup);
    edtTimerInterval = NewEdit(QStringLiteral("edtTimerInterval"), &TOptionsSettings::BackupTimerInterval);

    auto* fields = new QFormLayout(group);
    fields->addRow(
        NewLabel(QStringLiteral("lblDataPath"), QStringLiteral("Local Data Location:"), dedtDataPath),
        dedtDataPath);
    fields->addRow(chkBackup);
    fields->addRow(
        NewLabel(QStringLiteral("lblTimerInterval"), QStringLiteral("Backup every"), edtTimerInterval),
        Row({edtTimerInterval, NewLabel(QStringLiteral("lblTimerIntervalUnit"), QStringLiteral("minutes"))}));
    return page;
}

QWidget* TfrmOptions::CreateNetworkPage()
{
    QWidget* page = NewPage(PageControl1, QStringLiteral("tabNetwork"), QStringLiteral("Network"));
    QGroupBox* group = NewGroup(QStringLiteral("gbNetworkOptions"), QStringLiteral("Network Options"), page);
    edtIPAddr = NewEdit(QStringLiteral("edtIPAddr"), &TOptionsSettings::IPAddress);
    cboProtocol = NewListCombo(QStringLiteral("cboProtocol"));
    btnADO = new QPushButton(QStringLiteral("Setup ADO"));
    btnADO->setObjectName(QStringLiteral("btnADO"));
    edtServerPort = NewEdit(QStringLiteral("edtServerPort"), &TOptionsSettings::ServerPort);
    edtDatabase = NewEdit(QStringLiteral("edtDatabase"), &TOptionsSettings::DataBaseName);
    edtUserName = NewEdit(QStringLiteral("edtUserName"), &TOptionsSettings::DBUserName);
    edtPassword = NewEdit(QStringLiteral("edtPassword"), &TOptionsSettings::DBPassword);
    MaskWith(edtPassword, '*');
    // The compression level is neither bound nor saved; FormCreate disables it and its label.
    seCompressionLevel = new QSpinBox;
    seCompressionLevel->setObjectName(QStringLiteral("seCompressionLevel"));
    lblCompressionLevel = NewLabel(QStringLiteral("lblCompressionLevel"),
                                   QStringLiteral("Compression level:"), seCompressionLevel);

    auto* fields = new QFormLayout(group);
    fields->addRow(NewLabel(QStringLiteral("lblIPAddr"), QStringLiteral("IP Address:"), edtIPAddr),
                   edtIPAddr);
    fields->addRow(NewLabel(QStringLiteral("lblProtocol"), QStringLiteral("Protocol:"), cboProtocol),
                   Row({cboProtocol, btnADO}));
    fields->addRow(NewLabel(QStringLiteral("lblServerPort"), QStringLiteral("Port:"), edtServerPort),
                   edtServerPort);
    fields->addRow(NewLabel(QStringLiteral("lblDatabase"), QStringLiteral("Database:"), edtDatabase),
                   edtDatabase);
    fields->addRow(NewLabel(QStringLiteral("lblUserName"), QStringLiteral("User Name:"), edtUserName),
                   edtUserName);
    fields->addRow(NewLabel(QStringLiteral("lblPassword"), QStringLiteral("Password:"), edtPassword),
                   edtPassword);
    fields->addRow(lblCompressionLevel, seCompressionLevel);
    // Index 1 of the page's layout from NewGroup lies between the network group and the stretch,
    // so the handheld group appears under the network options.
    static_cast<QBoxLayout*>(page->layout())->insertWidget(1, CreateHandheldGroup());
    return page;
}

QGroupBox* TfrmOptions::CreateHandheldGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Handheld"));
    group->setObjectName(QStringLiteral("gbHandheld"));
    // CopyLocalOptionsToConfig copies this folder whether or not a database is connected.
    edtHandheldFolder = NewEdit(QStringLiteral("edtHandheldFolder"), &TOptionsSettings::HandheldFolder);
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("btnHandheldFolder"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), edtHandheldFolder->text());
        if (!folder.isEmpty())
            edtHandheldFolder->setText(folder);
    });
    auto* fields = new QFormLayout(group);
    fields->addRow(
        NewLabel(QStringLiteral("lblHandheldFolder"), QStringLiteral("Device folder:"), edtHandheldFolder),
        Row({edtHandheldFolder, browse}));
    return group;
}

QLayout* TfrmOptions::CreateButtons()
{
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is clicked by pressing Enter in an edit, which also runs the
    // checks.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"));
    btnHelp->setObjectName(QStringLiteral("btnHelp"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    return buttons;
}

void TfrmOptions::ConnectHandlers()
{
    // OK goes through btnOKClick so the checks run first; Cancel rejects at once. Both end in
    // done(), which saves the placement.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spdbtnFont, &QPushButton::clicked, this, [this] { spdbtnFontClick(); });
    connect(btnADO, &QPushButton::clicked, this, [this] { btnADOClick(); });
    connect(btnViewEmailErrorLog, &QPushButton::clicked, this, [this] { btnViewEmailErrorLogClick(); });
    connect(chkDefaultToPreviousWeeksTimesheet, &QCheckBox::toggled, this,
            [this] { chkDefaultToPreviousWeeksTimesheetClick(); });
    connect(chkSecurity, &QCheckBox::toggled, this, [this] { chkSecurityClick(); });
    // The four boxes that change which mail fields apply; the SSL box changes no other control and
    // is left out.
    for (QCheckBox* box : {chkSendEmailReminders, chkEmailOnApproved, chkUseMAPI, chkAuthentication})
        connect(box, &QCheckBox::toggled, this, [this] { MailOptionsClick(); });
    // idToggled fires for the button turned off as well as the one turned on; rgRoundClick reads
    // checkedId(), so either call gives the same state.
    connect(rgRoundButtons, &QButtonGroup::idToggled, this, [this] { rgRoundClick(); });
    // currentTextChanged also fires while the user types in the editable list, so the ADO button
    // follows typed text too.
    connect(cboProtocol, &QComboBox::currentTextChanged, this, [this] { cboProtocolChange(); });
    // Two signals open a list: the grid's OnSelectCell in grid coordinates (column, row) and the
    // table's cellClicked in (table row, column), whose row is shifted by one to the grid's
    // numbering.
    connect(sgSSheet, &TMFStringGrid::OnSelectCell, this,
            [this](int col, int row) { sgSSheetSelectCell(col, row); });
    connect(sgSSheet, &QTableWidget::cellClicked, this,
            [this](int tableRow, int col) { sgSSheetSelectCell(col, tableRow + 1); });
    // One filter serves the three lists; as a child of the window it lives as long as they do.
    auto* exitFilter =
        new TExitFilter(this, [this](QObject* combo) { CellEditorExit(static_cast<TLookupCombo*>(combo)); });
    for (TLookupCombo* combo : {cboClient, cboProject, cboTask})
        combo->installEventFilter(exitFilter);
}

// ---- the window's events ----

void TfrmOptions::FormCreate()
{
    // The window writes its placement when it closes; it opens where the program puts it.
    PrepareForm(this, {.KeepPlacement = false, .HelpContext = kHelpContext, .HelpButton = btnHelp});
    // The Data page is hidden for every user; the pages for non-administrators are hidden next.
    HideDataPage();
    lblCompressionLevel->setEnabled(false);
    seCompressionLevel->setEnabled(false);
    ShowPagesForLevel();
    // The options are loaded from the database before LoadControls reads the configuration, so the
    // window shows the database's values when one is ready.
    if (DatabaseReady())
        Config->LoadOptions();
    // Administrators (level 'A') start on General; others start on Default Timesheet, one of the
    // pages ShowPagesForLevel leaves visible to them.
    PageControl1->setCurrentWidget(Config->SecurityLevel == u'A' ? tabGeneral : tabDefaultTimeSheet);
    LoadControls();
}

// The data folder and the backups are not set here; their values pass through unchanged.
void TfrmOptions::HideDataPage()
{
    // Hiding a tab keeps it at its index, so tab indexes still match TOptionsPage in ShowProblem.
    PageControl1->setTabVisible(PageControl1->indexOf(tabData), false);
    dedtDataPath->setEnabled(false);
    const bool administrator = Config->SecurityLevel == u'A';
    // Only administrators may change the backup settings, although the page holding them is hidden
    // for everyone.
    chkBackup->setEnabled(administrator);
    edtTimerInterval->setEnabled(administrator);
}

void TfrmOptions::ShowPagesForLevel()
{
    const bool administrator = Config->SecurityLevel == u'A';
    // Non-administrators keep only the Default Timesheet and Network pages, since Data is already
    // hidden.
    for (QWidget* page : {tabGeneral, tabIntervals, tabReport, tabTerms, tabTimesheet, tabEMail})
        PageControl1->setTabVisible(PageControl1->indexOf(page), administrator);
}

void TfrmOptions::ShowNetworkPage()
{
    // Called after the constructor has picked the starting page, so it overrides that choice;
    // ShowConnectionOptions calls it before exec.
    PageControl1->setCurrentWidget(tabNetwork);
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; only the show caused by the program runs FormShow.
    if (event->spontaneous())
        return;
    FormShow();
    // activated_ makes FormActivate run once per window, on its first program-caused show.
    if (!activated_) {
        activated_ = true;
        // FormActivate fills the grid's titles and, with a database, the lookup lists, which draw
        // their items from the data.
        FormActivate();
    }
}

void TfrmOptions::FormShow()
{
    raise();
    activateWindow();
}

void TfrmOptions::FormActivate()
{
    // Focus goes to the General page only when it is the current page, which happens for
    // administrators.
    if (PageControl1->currentWidget() == tabGeneral)
        tabGeneral->setFocus();
    SetGridHeaders();
    if (DatabaseReady())
        FillCellEditors();
}

// Every close goes through done, accept and reject included, so the placement is saved however the
// window closes.
void TfrmOptions::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmOptions::FormClose()
{
    SavePlacement(this);
}

void TfrmOptions::chkDefaultToPreviousWeeksTimesheetClick()
{
    // Choosing the previous period's timesheet disables the grid of default rows and enables the
    // option to include its data; turning it off does the reverse.
    const bool previous = chkDefaultToPreviousWeeksTimesheet->isChecked();
    chkIncludePreviousData->setEnabled(previous);
    sgSSheet->setEnabled(!previous);
}

void TfrmOptions::chkSecurityClick()
{
    // The three dependent options are enabled only while security is on; their checked state is
    // kept either way.
    for (QCheckBox* box : {chkUseWindowsLogin, chkAllowUserReporting, chkUserCanChangeAccounts})
        box->setEnabled(chkSecurity->isChecked());
}

// Reminders and approval mails both need the mail settings: MAPI or an SMTP host, and a sender;
// the SMTP fields only without MAPI, the login only with authentication.
void TfrmOptions::MailOptionsClick()
{
    // Example: reminders on, MAPI off and authentication on make mail, smtp and login all true, so
    // every mail control is enabled. Turning MAPI on makes smtp false, which disables the SMTP
    // host, port, authentication, SSL and login fields but keeps the sender address and the log
    // button.
    const bool mail = chkSendEmailReminders->isChecked() || chkEmailOnApproved->isChecked();
    const bool smtp = mail && !chkUseMAPI->isChecked();
    const bool login = smtp && chkAuthentication->isChecked();
    chkUseMAPI->setEnabled(mail);
    for (QWidget* control : std::initializer_list<QWidget*>{chkAuthentication, chkUseSSL, lblSMTPHost,
                                                            edtSMTPHost, lblSMTPPort, edtSMTPPort})
        control->setEnabled(smtp);
    for (QWidget* control : std::initializer_list<QWidget*>{lblEmailLoginID, edtEmailLoginID,
                                                            lblEmailPassword, edtEmailPassword})
        control->setEnabled(login);
    for (QWidget* control : std::initializer_list<QWidget*>{lblDefaultFromEMailAddress,
                                                            edtDefaultFromEMailAddress, btnViewEmailErrorLog})
        control->setEnabled(mail);
}

void TfrmOptions::rgRoundClick()
{
    // The step edit is disabled only for None (id 2); Up, Down or no checked button (id -1) leave
    // it enabled.
    edtRound->setEnabled(rgRoundButtons->checkedId() != int(TRoundChoice::None));
}

void TfrmOptions::cboProtocolChange()
{
    // An exact, case-sensitive comparison with kAdoProtocol.
    btnADO->setEnabled(cboProtocol->currentText() == kAdoProtocol);
}

// There is no data-link dialog on this platform: the connection string is typed.
void TfrmOptions::btnADOClick()
{
    // Checked again, so the button does nothing if it is somehow clicked while another protocol is
    // shown.
    if (cboProtocol->currentText() != kAdoProtocol)
        return;
    // The connection string is kept in the database edit. InputQuery edits the copy, and only an
    // accepted query writes it back; Cancel leaves the edit as it was.
    QString connectionString = edtDatabase->text();
    if (InputQuery(TranslateMsg(QStringLiteral("Setup ADO")),
                   TranslateMsg(QStringLiteral("Connection string:")), connectionString))
        edtDatabase->setText(connectionString);
}

void TfrmOptions::btnRestoreDefaultsClick()
{
    // Only the edits change; the configuration takes the terms when OK is pressed.
    edtEmployee->setText(QStringLiteral("Employee"));
    edtProject->setText(QStringLiteral("Project"));
    edtTask->setText(QStringLiteral("Task"));
    edtClient->setText(QStringLiteral("Client"));
    edtAction->setText(QStringLiteral("Action"));
    edtPhase->setText(QStringLiteral("Phase"));
}

void TfrmOptions::btnViewEmailErrorLogClick()
{
    // With no mail object, an empty log path or a missing file the button does nothing and shows
    // no message.
    const QString mailLog = Config->Mail ? Config->Mail->MailLogFile() : QString();
    if (!mailLog.isEmpty() && QFile::exists(mailLog))
        LaunchProgram(QStringLiteral("notepad.exe"), mailLog);
}

void TfrmOptions::spdbtnFontClick()
{
    // The dialog starts from loaded_, which holds the size the read-only edit cannot show; a size
    // of 0 or less leaves the font's default size.
    QFont current(loaded_.FontName);
    if (loaded_.FontSize > 0)
        current.setPointSize(loaded_.FontSize);
    QFontDialog dialog(current, this);
    // The Qt dialog is forced because only its widgets can be searched for the button box; when
    // none is found, the dialog simply has no Apply button.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* apply = buttons->addButton(QDialogButtonBox::Apply);
        // The lambda reads dialog, which lives until this method returns; the Apply button is its
        // child, and Qt drops the connection when the button is destroyed with it.
        connect(apply, &QPushButton::clicked, this,
                [this, &dialog] { FontDialogApply(dialog.currentFont()); });
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The choice goes into loaded_, which EnteredSettings starts from, so it reaches the
    // configuration on OK and is dropped on Cancel.
    const QFont chosen = dialog.selectedFont();
    loaded_.FontName = chosen.family();
    // pointSize() is -1 for a font sized in pixels; the old size is then kept.
    loaded_.FontSize = chosen.pointSize() > 0 ? chosen.pointSize() : loaded_.FontSize;
    edtFont->setText(loaded_.FontName);
}

// The preview keeps the window's size, so the pages still fit.
void TfrmOptions::FontDialogApply(const QFont& font)
{
    // A font without a family gives no preview.
    if (font.family().isEmpty())
        return;
    QFont preview(font);
    // Only the family and style are previewed: the window's own point size is put back before the
    // font is applied.
    preview.setPointSizeF(this->font().pointSizeF());
    setFont(preview);
}

// ---- moving values between the controls and the settings ----

void TfrmOptions::LoadControls()
{
    // loaded_ stays the base of EnteredSettings, so settings without a control, such as FontSize,
    // Languages and Protocols, pass through unchanged.
    loaded_ = OptionsSettingsFromConfig(*Config, Secure->Security);
    ShowSettings(loaded_);
    // The handlers are run by hand because setChecked and setCurrentIndex emit nothing when the
    // value is already the one shown; the enabled states would otherwise follow the controls'
    // initial state.
    chkSecurityClick();
    chkDefaultToPreviousWeeksTimesheetClick();
    MailOptionsClick();
    rgRoundClick();
    cboProtocolChange();
    LoadDefaultTimeSheet();
}

void TfrmOptions::ShowSettings(const TOptionsSettings& settings)
{
    // settings.*flag.Field reads the bool field the member pointer names, for each recorded
    // binding.
    for (const TFlagBinding& flag : std::as_const(flags_))
        flag.Box->setChecked(settings.*flag.Field);
    for (const TTextBinding& text : std::as_const(texts_))
        text.Edit->setText(settings.*text.Field);
    // Unknown values still show as typed text (see ShowListText).
    ShowListText(cboLanguage, settings.Languages, settings.Language);
    ShowListText(cboProtocol, settings.Protocols, settings.Protocol);
    // The week days may be translated: the start is chosen by its place in the week.
    cboWeekStart->setCurrentIndex(static_cast<int>(settings.WeekDays.indexOf(settings.WeekStart)));
    // Button ids equal the TRoundChoice values: Up 0, Down 1, None 2.
    rgRoundButtons->button(int(settings.RoundChoice))->setChecked(true);
    // button() gives null for an id with no button, such as -1, and then no period is checked.
    if (QAbstractButton* period = rgTimesheetEntryPeriodButtons->button(settings.TimesheetEntryPeriod))
        period->setChecked(true);
}

TOptionsSettings TfrmOptions::EnteredSettings() const
{
    // Starting from loaded_ keeps the values no control edits.
    TOptionsSettings settings = loaded_;
    for (const TFlagBinding& flag : flags_)
        settings.*flag.Field = flag.Box->isChecked();
    for (const TTextBinding& text : texts_)
        settings.*text.Field = text.Edit->text();
    settings.Language = cboLanguage->currentText();
    settings.Protocol = cboProtocol->currentText();
    // The list is rebuilt from the combo's own items, so CheckOptions compares the week start with
    // the days the user was shown.
    settings.WeekDays.clear();
    for (int i = 0; i < cboWeekStart->count(); ++i)
        settings.WeekDays.append(cboWeekStart->itemText(i));
    settings.WeekStart = cboWeekStart->currentText();
    // The ids were given in item order, so the checked id converts straight to TRoundChoice.
    settings.RoundChoice = static_cast<TRoundChoice>(rgRoundButtons->checkedId());
    settings.TimesheetEntryPeriod = rgTimesheetEntryPeriodButtons->checkedId();
    return settings;
}

// The checks correct the language, the week start and an empty SMTP port.
void TfrmOptions::ShowCorrections(const TOptionsSettings& settings)
{
    // Only these three fields can be corrected by CheckOptions. btnOKClick shows them before any
    // problem, so the corrected values appear even when a later check fails.
    cboLanguage->setCurrentText(settings.Language);
    cboWeekStart->setCurrentText(settings.WeekStart);
    edtSMTPPort->setText(settings.SMTPPort);
}

// ---- the default timesheet grid ----

void TfrmOptions::LoadDefaultTimeSheet()
{
    // The grid shows max(TimesheetRows, 1) data rows under the title row. Example: TimesheetRows 0
    // gives one data row and a two-row grid; TimesheetRows 5 with eight stored rows shows the
    // first five, and saving writes only the rows shown.
    const QList<TDefaultTimeSheetRow> rows = ReadDefaultTimeSheet(DefaultTimeSheetFile(Config->UserDataPath));
    const int dataRows = std::max<int>(Config->TimesheetRows, 1);
    sgSSheet->SetRowCount(dataRows + 1);
    for (int i = 0; i < rows.size() && i < dataRows; ++i) {
        const int row = i + 1;
        sgSSheet->SetCells(0, row, ShownText(0, rows[i].ClientID));
        sgSSheet->SetCells(1, row, ShownText(1, rows[i].ProjectID));
        sgSSheet->SetCells(2, row, ShownText(2, rows[i].TaskID));
        sgSSheet->SetCells(kCommentColumn, row, rows[i].Comment);
    }
    // Filling the grid from the file does not count as an edit; only CellEditorExit sets Modified.
    sgSSheet->Modified = false;
}

// What an account cell shows for a stored ID: the ID itself when IDs come first, else the name.
QString TfrmOptions::ShownText(int col, const QString& id) const
{
    // The stored text is shown as it is when IDs come first, when it is kLongestStoredID (15)
    // characters or longer, or without a database. Example: a 20-character value is shown as
    // stored, with no lookup.
    if (Config->IDsInFirstColumn || id.size() > kLongestStoredID || !DatabaseReady())
        return id;
    switch (col) {
    case 0:
        return DM->GetClientName(id);
    case 1:
        return DM->GetProjectDescription(id);
    default:
        return DM->GetTaskDescription(id);
    }
}

// The ID an account cell stands for; a name without a match gives none.
QString TfrmOptions::StoredID(int col, const QString& text) const
{
    // An empty cell gives an empty ID and no lookup.
    if (text.isEmpty())
        return QString();
    switch (col) {
    case 0:
        return DM->GetClientIDByName(text);
    case 1:
        return DM->GetProjectIDByDescription(text);
    default:
        return DM->GetTaskIDByDescription(text);
    }
}

void TfrmOptions::SaveDefaultTimeSheet()
{
    QList<TDefaultTimeSheetRow> rows;
    // Row 0 is the title row, so data starts at row 1, and each grid row becomes one stored row.
    for (int row = 1; row < sgSSheet->RowCount(); ++row)
        rows.append({StoredID(0, sgSSheet->Cells(0, row)), StoredID(1, sgSSheet->Cells(1, row)),
                     StoredID(2, sgSSheet->Cells(2, row)), sgSSheet->Cells(kCommentColumn, row)});
    WriteDefaultTimeSheet(DefaultTimeSheetFile(Config->UserDataPath), rows);
}

void TfrmOptions::SetGridHeaders()
{
    // The titles use the configuration's terms as they were when the window opened; terms edited
    // on the Terms page show only after OK.
    sgSSheet->SetCells(0, 0, Config->ClientTerm);
    sgSSheet->SetCells(1, 0, Config->ProjectTerm);
    sgSSheet->SetCells(2, 0, Config->TaskTerm);
    sgSSheet->SetCells(kCommentColumn, 0, TranslateMsg(QStringLiteral("Comment")));
}

void TfrmOptions::FillCellEditors()
{
    // The lists are filled from the data with LoginID, and their ID column follows the
    // configuration's HideIDColumn, not the unsaved check box.
    DM->FillClientCombo(*cboClient->List(), false, true);
    DM->FillProjectCombo(*cboProject->List(), QString(), Config->LoginID, true, false);
    DM->FillTaskCombo(*cboTask->List(), QString(), Config->LoginID, true);
    for (TLookupCombo* combo : {cboClient, cboProject, cboTask})
        combo->SetHideIDColumn(Config->HideIDColumn);
}

// Only columns 0 to 2 have a list; any other column gives null, so selecting a comment cell opens
// no list.
TLookupCombo* TfrmOptions::CellEditor(int col) const
{
    switch (col) {
    case 0:
        return cboClient;
    case 1:
        return cboProject;
    case 2:
        return cboTask;
    default:
        return nullptr;
    }
}

// The list over an account cell starts on the item the cell shows: found by its ID, or by its name
// where names are shown.
void TfrmOptions::sgSSheetSelectCell(int col, int row)
{
    TLookupCombo* combo = CellEditor(col);
    // Nothing opens for the comment column, the title row, a row past the grid or while the grid
    // is disabled because the previous period's timesheet is chosen.
    if (!combo || row < 1 || row >= sgSSheet->RowCount() || !sgSSheet->isEnabled())
        return;
    const QString text = sgSSheet->Cells(col, row);
    // The cell is first matched as an ID (IDs-first cells) and then by its exact text as a name;
    // with no match the list opens with no current item (-1).
    int item = combo->RowOfId(text);
    if (item < 0 && !text.isEmpty())
        item = combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(item);
    // The cell is remembered, so CellEditorExit writes to the cell the list was opened on even if
    // the grid's selection has moved since.
    editedCol_ = col;
    editedRow_ = row;
    // row - 1 turns the grid row into the model row of the table view.
    combo->setGeometry(sgSSheet->visualRect(sgSSheet->model()->index(row - 1, col)));
    combo->show();
    combo->raise();
    combo->setFocus();
}

// Leaving a list puts what it shows first for the chosen item (the ID when IDs come first, the name
// otherwise) into the cell it was opened on.
void TfrmOptions::CellEditorExit(TLookupCombo* combo)
{
    // A focus loss from a list other than the open one, or while none is open, is ignored.
    if (editedCol_ < 0 || combo != CellEditor(editedCol_))
        return;
    const int col = editedCol_;
    const int row = editedRow_;
    // The cell is forgotten before the list is hidden, so any further focus loss, such as one
    // hiding the list can cause, returns at the guard above.
    editedCol_ = editedRow_ = -1;
    combo->hide();
    const int item = combo->currentIndex();
    // With no item chosen the cell keeps its text; the row is checked against the grid's current
    // size. Column 0 of the list's row is what the list shows first.
    if (item >= 0 && row < sgSSheet->RowCount()) {
        sgSSheet->SetCells(col, row, combo->List()->Text(item, 0));
        sgSSheet->Modified = true;
    }
}

// ---- OK ----

bool TfrmOptions::ContinueWithoutDivision() const
{
    // Only an administrator who lacks a division is asked; everyone else goes on without a
    // question.
    if (Config->SecurityLevel != u'A' || !DM->UserLacksDivision())
        return true;
    const QString question = TranslateMsg(QStringLiteral(
        "You are not in a division therefore any configuration changes will be saved to a general "
        "configuration file that no one will use. Do you wish to continue?"));
    // Only Yes continues; any other answer makes CheckOptions stop without naming a problem.
    return ConfirmMsg(question, mbYesNo) == idYes;
}

void TfrmOptions::btnOKClick()
{
    try {
        // Readiness is read once, so the checks and SaveSettings agree on whether the database
        // pages count.
        const bool databaseReady = DatabaseReady();
        TOptionsSettings settings = EnteredSettings();
        // The question is asked through the context only when CheckOptions reaches it, so an early
        // failing check never shows it.
        const TOptionsCheckContext context{databaseReady, [this] { return ContinueWithoutDivision(); }};
        const TOptionsCheckResult checked = CheckOptions(settings, context);
        // Corrections are shown before the result is judged, so the user sees them even when a
        // check failed or they declined.
        ShowCorrections(settings);
        if (checked.Problem)
            ShowProblem(*checked.Problem);
        // Passed() needs both Continue and no problem; when the user declined the window stays
        // open and no message appears.
        if (!checked.Passed())
            return;
        // SaveSettings may throw; the handler below reports the error.
        SaveSettings(settings, databaseReady);
    } catch (const std::exception& error) {
        // The window stays open with what was entered, so nothing typed is lost.
        MsgBox(ExceptionText(error), mbOK | mbIconWarning);
        return;
    }
    // accept is reached only after the save returned without throwing.
    accept();
}

void TfrmOptions::ShowProblem(const TOptionsProblem& problem)
{
    MsgBox(problem.Message, mbOK | mbIconWarning);
    // The page's enum value is its tab index, which holds because the tabs were created in
    // TOptionsPage order and hiding a tab keeps indexes.
    PageControl1->setCurrentIndex(int(problem.Page));
    SelectText(FieldWidget(problem.Field));
}

// Maps each field a check can name to the control that holds it, so ShowProblem can select the
// rejected value.
QWidget* TfrmOptions::FieldWidget(TOptionsField field) const
{
    switch (field) {
    case TOptionsField::Language:
        return cboLanguage;
    case TOptionsField::MinimumBillingIncrement:
        return edtMinBill;
    case TOptionsField::HoursPerWeek:
        return edtHoursPerWeek;
    case TOptionsField::MaxHoursPerWeek:
        return edtMaxHoursPerWeek;
    case TOptionsField::HoursPerDay:
        return edtHoursPerDay;
    case TOptionsField::MaxSickDays:
        return edtMaxSickDays;
    case TOptionsField::Round:
        return edtRound;
    case TOptionsField::BackupTimerInterval:
        return edtTimerInterval;
    case TOptionsField::ReportsPath:
        return edtReportsPath;
    case TOptionsField::WeekStart:
        return cboWeekStart;
    case TOptionsField::PastTimeEntryPeriod:
        return edtPastTimeEntryPeriod;
    case TOptionsField::TimesheetRows:
        return edtTimesheetRows;
    case TOptionsField::TimesheetAccountColumnWidth:
        return edtTimesheetAccountColumnWidth;
    case TOptionsField::SMTPPort:
        return edtSMTPPort;
    case TOptionsField::DefaultFromEMailAddress:
        return edtDefaultFromEMailAddress;
    case TOptionsField::SMTPHost:
        return edtSMTPHost;
    case TOptionsField::IPAddress:
        return edtIPAddr;
    case TOptionsField::ServerPort:
        return edtServerPort;
    case TOptionsField::Protocol:
        return cboProtocol;
    case TOptionsField::DataBaseName:
        return edtDatabase;
    }
    // A value outside the listed fields gets the IP address edit.
    return edtIPAddr;
}

// The default timesheet is stored before the pages are copied: its names are looked up by the
// IDs-first choice the grid was shown with.
void TfrmOptions::SaveSettings(const TOptionsSettings& settings, bool databaseReady)
{
    // Without a database only the connection and the local options are copied and SaveOptions is
    // skipped; the grid and the option pages are left unsaved.
    if (databaseReady) {
        SaveDefaultTimeSheet();
        const TOptionsChanges changes = CopyOptionsToConfig(settings, *Config);
        // Kept for ShowOptions, which reports it only when the window was accepted.
        ReLoadTimeSheet = changes.ReLoadTimeSheet;
        // The hooks may be empty; each is called only when set and its change occurred.
        if (changes.LanguageChanged && LangExec)
            LangExec();
        // Security is compared with the current switch, so UpdateSecurity runs only when the box
        // changed.
        if (settings.Security != Secure->Security) {
            Secure->Security = settings.Security;
            Secure->UpdateSecurity();
        }
        if (changes.StartOfWeekChanged && ReloadForStartOfWeek)
            ReloadForStartOfWeek();
    }
    // Compared before copying: once CopyConnectionToConfig has run, the configuration equals the
    // settings and a change could no longer be seen.
    const bool reconnect = ConnectionChanged(settings, *Config);
    CopyConnectionToConfig(settings, *Config);
    CopyLocalOptionsToConfig(settings, *Config);
    // Machine and user options are saved on every OK; the shared options only with a database.
    Config->SaveMachineOptions();
    Config->SaveUserOptions();
    if (databaseReady)
        Config->SaveOptions();
    // The reconnection uses the connection settings just copied into the configuration.
    if (reconnect && DM) {
        DM->Disconnect();
        DM->ConnectToDB();
    }
}

// ---- opening ----

TOptionsOutcome ShowOptions(QWidget* owner, const TOptionsHooks& hooks)
{
    // The constructor has already loaded the values, so the hooks set next are first needed by
    // SaveSettings on OK.
    TfrmOptions frmOptions(owner);
    frmOptions.LangExec = hooks.LangExec;
    frmOptions.ReloadForStartOfWeek = hooks.ReloadForStartOfWeek;
    TOptionsOutcome outcome;
    outcome.OK = frmOptions.exec() == QDialog::Accepted;
    // ReLoadTimeSheet is reported only for an accepted window; after Cancel it is false.
    outcome.ReLoadTimeSheet = outcome.OK && frmOptions.ReLoadTimeSheet;
    return outcome;
}

int ShowConnectionOptions(QWidget* owner)
{
    TfrmOptions frmOptions(owner);
    // Opens on the Network page instead of the page chosen by security level; returns 1 for OK and
    // 0 otherwise.
    frmOptions.ShowNetworkPage();
    return frmOptions.exec() == QDialog::Accepted ? 1 : 0;
}
