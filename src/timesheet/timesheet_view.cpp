// The timesheet view's controls: the subject panel above the grid, the grid with its totals row and
// the lists that open over it, and the events they raise.

#include "timesheet/timesheet_view.h"

#include "config/config.h"
#include "config/localizer.h"
#include "platform/date_edit.h"
#include "platform/ini_file.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "util/security_levels.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

// The build order matters. The grids exist before CreateGridLists parents its lists to
// sgTimeSheet's viewport, and ConnectGrid runs last because it installs filters on the grid and on
// its viewport.
TTimesheetView::TTimesheetView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimesheetView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateSubjectPanel());
    CreateGrids();
    layout->addWidget(sgTimeSheet, 1);
    layout->addWidget(sgTotals);
    CreateGridLists();
    ConnectGrid();
}

// --- Creation ------------------------------------------------------------------------------------

void TTimesheetView::CreateGrids()
{
    sgTimeSheet = new TMFStringGrid(this);
    sgTimeSheet->setObjectName(QStringLiteral("sgTimeSheet"));
    sgTimeSheet->NewRowOnKeyDown = TMFStringGrid::kdNever;
    sgTimeSheet->SortOnTitleClick = TMFStringGrid::tcBoth;
    sgTimeSheet->EOLToSpace = true;
    // With a custom policy a right click raises customContextMenuRequested, which ConnectGrid
    // routes to sgTimeSheetMouseDown.
    sgTimeSheet->setContextMenuPolicy(Qt::CustomContextMenu);

    sgTotals = new TMFStringGrid(this);
    sgTotals->setObjectName(QStringLiteral("sgTotals"));
    sgTotals->horizontalHeader()->hide();
    // The totals grid has two rows, and the first is the hidden title row, just as sgTimeSheet
    // counts table row r as grid row r + 1. The fixed height shows exactly the one totals row.
    sgTotals->SetRowCount(2);
    sgTotals->setFocusPolicy(Qt::NoFocus);
    // The totals grid is display only: it has no focus, is disabled and has no scroll bars of its
    // own.
    sgTotals->setEnabled(false);
    sgTotals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgTotals->setFixedHeight(sgTotals->verticalHeader()->defaultSectionSize() + 2 * sgTotals->frameWidth());
    sgTotals->setBackgroundRole(QPalette::Button);
}

void TTimesheetView::ConnectGrid()
{
    connect(sgTimeSheet, &TMFStringGrid::OnSelectCell, this, &TTimesheetView::sgTimeSheetSelectCell);
    connect(sgTimeSheet, &TMFStringGrid::OnSetEditText, this, &TTimesheetView::sgTimeSheetSetEditText);
    connect(sgTimeSheet, &TMFStringGrid::OnColWidthsChanged, this,
            &TTimesheetView::sgTimeSheetColWidthsChanged);
    connect(sgTimeSheet, &QWidget::customContextMenuRequested, this, &TTimesheetView::sgTimeSheetMouseDown);
    // A click on the cell that is already current opens its list as well.
    connect(sgTimeSheet, &QTableWidget::cellClicked, this, [this](int tableRow, int col) {
        // A click while the grid lacks focus does nothing here.
        if (window()->focusWidget() != sgTimeSheet)
            return;
        k = true;
        // cellClicked counts table rows from 0, while the grid handlers count the title row as row
        // 0, hence tableRow + 1.
        sgTimeSheetSelectCell(col, tableRow + 1);
    });
    // This is a callback rather than a signal because the grid needs the returned text to edit.
    sgTimeSheet->OnGetEditText = [this](int col, int row, const QString& text) {
        return sgTimeSheetGetEditText(col, row, text);
    };
    // An account cell with a list is filled through its list only.
    sgTimeSheet->OnCanEdit = [this](int col, int /*row*/) { return ListOfColumn(col) == nullptr; };
    connect(sgTimeSheet->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TTimesheetView::sgTimeSheetTopLeftChanged);
    // One filter serves both objects. On the grid it handles key presses and focus changes; on the
    // viewport it catches resizes, and eventFilter tells them apart by the watched object.
    sgTimeSheet->installEventFilter(this);
    // A wider or narrower grid gives the comment column more or less room.
    sgTimeSheet->viewport()->installEventFilter(this);
}

// The controls that choose the timesheet shown, in two rows so that the window fits small screens:
// the date and the employee above the project being approved and the equipment, the billing type
// beside them.
QWidget* TTimesheetView::CreateSubjectPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    DateEdit1 = new TDateEdit(panel);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    // The date starts at today until PrepareForFirstLogin moves it to the first period shown.
    DateEdit1->setDate(QDate::currentDate());
    // The filter notes typed keys and calls DateEdit1Exit when focus leaves the edit.
    DateEdit1->installEventFilter(this);
    lblDate = new QLabel(QStringLiteral("Week start date:"), panel);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setBuddy(DateEdit1);
    // The date is set by the calendar before the calendar closes; the load follows the close.
    connect(DateEdit1->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { QTimer::singleShot(0, this, &TTimesheetView::DateEdit1CloseUp); });
    layout->addWidget(lblDate, 0, 0);
    layout->addWidget(DateEdit1, 0, 1);

    // The label goes in column col and its list in col + 1, and the label is made the list's
    // buddy.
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
    // The employee list sits in row 0 and the equipment list in row 1, both in columns 2 and 3.
    std::tie(cboEmployee, lblEmployee) =
        addList("cboEmployee", "lblEmployee", QStringLiteral("Employee:"), 0, 2);
    std::tie(cboEquipment, lblEquipment) =
        addList("cboEquipment", "lblEquipment", QStringLiteral("Equipment:"), 1, 2);
    // In project approval mode the project list takes the employee list's place and label.
    cboApproveProject = new TLookupCombo(panel);
    cboApproveProject->setObjectName(QStringLiteral("cboApproveProject"));
    cboApproveProject->setMinimumWidth(150);
    // The project list shares row 0, column 3 with cboEmployee and starts hidden, so the employee
    // list is shown first.
    cboApproveProject->hide();
    layout->addWidget(cboApproveProject, 0, 3);
    connect(cboApproveProject, &QComboBox::activated, this, &TTimesheetView::cboApproveProjectClick);

    CreateBillingTypes(panel);
    // The billing box spans both rows in column 4. Column 5 takes the extra width so the controls
    // stay packed to the left.
    layout->addWidget(rgBillingType, 0, 4, 2, 1);
    layout->setColumnStretch(5, 1);

    // QComboBox::activated fires only on a user's choice, not on a change of index made in code,
    // so filling the lists does not call these handlers.
    connect(cboEmployee, &QComboBox::activated, this, &TTimesheetView::cboEmployeeChange);
    connect(cboEquipment, &QComboBox::activated, this, &TTimesheetView::cboEquipmentChange);
    // A mouse press on either list runs its DropDown handler first. The press is not consumed, so
    // the list still opens afterwards.
    cboEmployee->installEventFilter(this);
    cboEquipment->installEventFilter(this);
    return panel;
}

void TTimesheetView::CreateBillingTypes(QWidget* panel)
{
    rgBillingType = new QGroupBox(QStringLiteral("Billing type"), panel);
    rgBillingType->setObjectName(QStringLiteral("rgBillingType"));
    auto* billingLayout = new QGridLayout(rgBillingType);
    auto* billingGroup = new QButtonGroup(rgBillingType);
    const QStringList captions = {QStringLiteral("Regular hours"), QStringLiteral("Holiday hours"),
                                  QStringLiteral("Sickday hours"), QStringLiteral("Overtime hours")};
    // Each button's id equals its billing type (0 regular to 3 overtime, as in TBillingType), and
    // idClicked passes that id to rgBillingTypeClick. Buttons sit two per column: type % 2 gives
    // the row and type / 2 the column, so regular and holiday share the first column.
    for (int type = 0; type < captions.size(); ++type) {
        auto* button = new QRadioButton(captions[type], rgBillingType);
        button->setObjectName(QStringLiteral("rgBillingType%1").arg(type));
        billingGroup->addButton(button, type);
        billingLayout->addWidget(button, type % 2, type / 2);
        billingTypeButtons_.append(button);
    }
    billingTypeButtons_.first()->setChecked(true);
    connect(billingGroup, &QButtonGroup::idClicked, this, &TTimesheetView::rgBillingTypeClick);
}

void TTimesheetView::CreateGridLists()
{
    const auto newList = [this](const char* name, void (TTimesheetView::*change)()) {
        // The list is parented to the viewport so it can be placed over a cell in viewport
        // coordinates. eventFilter recognises grid lists by this parent.
        auto* list = new TLookupCombo(sgTimeSheet->viewport());
        list->setObjectName(QLatin1String(name));
        // With ClickFocus, Tab never stops on a hidden list.
        list->setFocusPolicy(Qt::ClickFocus);
        list->hide();
        list->installEventFilter(this);
        connect(list, &QComboBox::activated, this, change);
        return list;
    };
    cboClient = newList("cboClient", &TTimesheetView::cboClientChange);
    cboProject = newList("cboProject", &TTimesheetView::cboProjectChange);
    cboTask = newList("cboTask", &TTimesheetView::cboTaskChange);
    cboPhases = newList("cboPhases", &TTimesheetView::cboPhasesChange);
    cboActions = newList("cboActions", &TTimesheetView::cboActionsChange);
}

// --- Preparing -----------------------------------------------------------------------------------

void TTimesheetView::ShapeGrid()
{
    sgTotals->clearSelection();
    // The grid has one row more than TimesheetRows, for the title row.
    sgTimeSheet->SetRowCount(Config->TimesheetRows + 1);
    RefreshPeriodColumns();
}

void TTimesheetView::LoadBillingTypeCaptions()
{
    // An optional file in the data folder renames the billing buttons line by line, in button
    // order. Without the file the built-in captions stay, and a two-line file renames only regular
    // and holiday.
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

void TTimesheetView::PrepareForFirstLogin()
{
    sgTotals->SetCells(0, 1, TranslateMsg(QStringLiteral("Totals:")));
    DateEdit1->setDate(
        InitialPickerDate(PeriodKind(), Config->StartOfWeek, Config->DefaultPrevWeek, QDate::currentDate()));
    RefreshPeriodColumns();
    // The saved widths are loaded after RefreshPeriodColumns has set up the columns.
    sgTimeSheet->LoadColWidths(TIniFile(Config->UserIniFile));
}

void TTimesheetView::SaveColWidths(TIniFile& ini) const
{
    sgTimeSheet->SaveColWidths(ini);
}

bool TTimesheetView::IsManagerLevel() const
{
    return IsManagerClass(Config->SecurityLevel);
}

TShownAccounts TTimesheetView::ListAccounts() const
{
    // With ManualTaskEntry the task is the text typed in the current row's task cell; otherwise it
    // is the task list's current ID.
    return {cboClient->CurrentID(), cboProject->CurrentID(),
            Config->ManualTaskEntry ? sgTimeSheet->Cells(kTaskColumn, iARow) : cboTask->CurrentID()};
}

TShownAccounts TTimesheetView::CurrentRowAccounts() const
{
    // These are the same three accounts as ListAccounts, but read from the current row's cells
    // instead of the lists.
    return {AccountID(kClientColumn, iARow), AccountID(kProjectColumn, iARow),
            Config->ManualTaskEntry ? sgTimeSheet->Cells(kTaskColumn, iARow) : AccountID(kTaskColumn, iARow)};
}

// --- Events --------------------------------------------------------------------------------------

void TTimesheetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Setup runs only on the first show. A later show keeps the current cell as it was.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    iACol = 0;
    iARow = 1;
    k = false;
    // The current cell moves to the bottom-right cell only when the grid has a row below the title
    // row.
    if (sgTimeSheet->RowCount() > 1)
        sgTimeSheet->SetCurrentCell(sgTimeSheet->ColCount() - 1, sgTimeSheet->RowCount() - 1);
    k = true;
}

bool TTimesheetView::eventFilter(QObject* watched, QEvent* event)
{
    if (sgTimeSheet && watched == sgTimeSheet->viewport() && event->type() == QEvent::Resize) {
        sgTimeSheetColWidthsChanged();
    } else if (watched == sgTimeSheet) {
        // A key that GridKeyOpensList handles is consumed so that the grid does not also act on
        // it.
        if (event->type() == QEvent::KeyPress && GridKeyOpensList(*static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusIn)
            sgTimeSheetGridFocusIn(static_cast<QFocusEvent*>(event)->reason());
        else if (event->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            k = false;
    } else if (auto* list = qobject_cast<TLookupCombo*>(watched);
               list && list->parent() == sgTimeSheet->viewport()) {
        // Only lists parented to the grid's viewport get here, not the panel's employee and
        // equipment lists.
        if (GridListEvent(list, event))
            return true;
    } else if (watched == DateEdit1 && event->type() == QEvent::FocusOut) {
        DateEdit1Exit();
    } else if (watched == DateEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Every key except Tab and Backtab marks the date as typed, so passing through the edit
        // with Tab alone does not count as typing.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            dateTyped_ = true;
    } else if (event->type() == QEvent::MouseButtonPress &&
               (watched == cboEmployee || watched == cboEquipment)) {
        if (watched == cboEmployee)
            cboEmployeeDropDown();
        else
            cboEquipmentDropDown();
    }
    // Only the grid-key and grid-list cases return true early. Every other event, including those
    // handled above, still reaches its target.
    return QWidget::eventFilter(watched, event);
}

// A list open over a cell: Tab goes on to the grid, and leaving the list writes its choice into the
// cell. True when the event is used up.
bool TTimesheetView::GridListEvent(TLookupCombo* list, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The Tab goes on to the grid, which moves to the next cell.
            sgTimeSheet->setFocus(Qt::OtherFocusReason);
            QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers());
            QApplication::sendEvent(sgTimeSheet, &tab);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Opening the drop-down moves the focus into it (and some platforms then report a second
        // loss with another reason); a window that loses the activation gives the focus back to
        // the list on return. Neither leaves the list.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool staysInList = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
                                 list->view()->isVisible();
        if (!staysInList)
            cboProjectExit(list);
    }
    // The focus-out is not consumed, so the list still loses focus in the normal way.
    return false;
}
