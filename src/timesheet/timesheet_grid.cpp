// The timesheet view's grid: its layout from the options, the totals row, the lists that
// open over the account cells and fill each other, the rules while hours are typed, and the row
// commands of its pop-up menu.

#include "timesheet/timesheet_view.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "util/busy_cursor.h"
#include "util/errors.h"
#include "util/messages.h"
#include "util/quor_strings.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace {

constexpr int kAccountColumnWidth = 128;
constexpr int kActionColumnWidth = 133;
// The comment column takes the width the other columns leave, and never less than this.
constexpr int kCommentColumnWidth = 150;
// The widest hours of a day, which a day column and a total show in full.
const QString kWidestHours = QStringLiteral("24.00");
constexpr Qt::Alignment kHoursAlignment = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// The narrowest day column that shows the widest hours in full at the grid's font: the text, the
// style's text margin on both sides, the grid line and a little air.
int DayColumnWidth(const QTableView& grid)
{
    const int textMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QFontMetrics metrics = grid.fontMetrics();
    return metrics.horizontalAdvance(kWidestHours) + 2 * textMargin + 1 + metrics.averageCharWidth();
}

} // namespace

// --- Layout --------------------------------------------------------------------------------------

TPeriodKind TTimesheetView::PeriodKind() const
{
    return PeriodKindFromSetting(Config->TimesheetEntryPeriod);
}

int TTimesheetView::DayColumnCount() const
{
    return Config->cCommentsColumn - kFirstDayColumn;
}

bool TTimesheetView::IsDayColumn(int col) const
{
    return col >= kFirstDayColumn && col < Config->cCommentsColumn;
}

// The options' terms, list columns, hidden columns, rows and period.
void TTimesheetView::RefreshControls()
{
    ShowEmployeeTerm();
    ApplyListColumns();
    lblEquipment->setVisible(!Config->HideEquipment);
    cboEquipment->setVisible(!Config->HideEquipment);
    ResetRowCount();
    RefreshPeriodColumns();
    const QStringList terms = {Config->ClientTerm, Config->ProjectTerm, Config->TaskTerm, Config->PhaseTerm,
                               Config->ActionTerm};
    for (int col = kClientColumn; col <= kActionColumn; ++col)
        sgTimeSheet->SetCells(col, 0, terms[col]);
    ApplyColumnLayout();
}

// With the language English, the employee list's caption follows the configured term.
void TTimesheetView::ShowEmployeeTerm()
{
    if (Config->Language == QLatin1String("English"))
        lblEmployee->setText(Config->EmployeeTerm + QLatin1Char(':'));
}

void TTimesheetView::ApplyListColumns()
{
    const QList<TLookupCombo*> lists = {cboClient,  cboProject,  cboTask,      cboPhases,
                                        cboActions, cboEmployee, cboEquipment, cboApproveProject};
    const bool swap = cboProject->List()->IDsInFirstColumn() != Config->IDsInFirstColumn;
    for (TLookupCombo* list : lists) {
        if (swap)
            list->SwapColumns();
        list->SetHideIDColumn(Config->HideIDColumn);
    }
}

void TTimesheetView::ApplyColumnLayout()
{
    const bool hidden[] = {Config->HideClientColumn, Config->HideProjectColumn, Config->HideTaskColumn,
                           Config->HidePhaseColumn, Config->HideActionColumn};
    const int fixedWidth = Config->TimesheetAccountColumnWidth;
    const auto layOut = [&](int col, bool hide) {
        if (hide)
            sgTimeSheet->SetColWidth(col, -1);
        else if (fixedWidth != 0)
            sgTimeSheet->SetColWidth(col, fixedWidth);
        else if (sgTimeSheet->ColWidth(col) < 1)
            sgTimeSheet->SetColWidth(col, kAccountColumnWidth);
    };
    for (int col = kClientColumn; col <= kActionColumn; ++col)
        layOut(col, hidden[col]);
    layOut(Config->cCommentsColumn, Config->HideCommentsColumn);
    // Widths saved before the font or the style changed may cut the hours short.
    const int dayWidth = DayColumnWidth(*sgTimeSheet);
    for (int col = kFirstDayColumn; col < Config->cCommentsColumn; ++col)
        if (sgTimeSheet->ColWidth(col) >= 0 && sgTimeSheet->ColWidth(col) < dayWidth)
            sgTimeSheet->SetColWidth(col, dayWidth);
    sgTimeSheetColWidthsChanged();
}

// Columns of the period: the comment column's place, the column count of both grids, the date label
// and the day headers.
void TTimesheetView::RefreshPeriodColumns()
{
    const int oldCount = sgTimeSheet->ColCount();
    Config->cCommentsColumn = static_cast<quint16>(CommentsColumn(PeriodKind(), DateEdit1->date()));
    const int newCount = Config->cCommentsColumn + 1;
    if (newCount != oldCount) {
        sgTimeSheet->SetColCount(newCount);
        sgTotals->SetColCount(newCount);
        const int dayWidth = DayColumnWidth(*sgTimeSheet);
        for (int col = kFirstDayColumn; col < newCount - 1; ++col)
            sgTimeSheet->SetColWidth(col, dayWidth);
        sgTimeSheet->SetColWidth(newCount - 1, Config->HideCommentsColumn ? -1 : kCommentColumnWidth);
        if (oldCount <= kFirstDayColumn) {
            for (int col = kClientColumn; col < kActionColumn; ++col)
                sgTimeSheet->SetColWidth(col, kAccountColumnWidth);
            sgTimeSheet->SetColWidth(kActionColumn, kActionColumnWidth);
        }
        for (int row = 1; row < sgTimeSheet->RowCount(); ++row)
            for (int col = oldCount; col < newCount; ++col)
                sgTimeSheet->EnsureRecord(col, row);
    }
    // Hours and their totals line up on the right; the grand total stands in the comment column.
    for (int col = kClientColumn; col < newCount; ++col) {
        const bool hours = col >= kFirstDayColumn && col < newCount - 1;
        sgTimeSheet->SetColAlignment(col, hours ? kHoursAlignment : kTextAlignment);
        sgTotals->SetColAlignment(col, col >= kFirstDayColumn ? kHoursAlignment : kTextAlignment);
    }
    lblDate->setText(TranslateMsg(DateLabelText(PeriodKind())));
    shownPickerDate_ = DateEdit1->date();
    SetDayHeaders();
    sgTimeSheetColWidthsChanged();
}

void TTimesheetView::SetDayHeaders()
{
    const TPeriodKind kind = PeriodKind();
    const QStringList headers = DayHeaderTexts(
        kind, DayHeaderFirstValue(kind, Config->StartOfWeek, DateEdit1->date()), DayColumnCount());
    const QDate pickerDate = DateEdit1->date();
    const QDate periodStart = PeriodStart(kind, Config->StartOfWeek, pickerDate);
    for (int i = 0; i < headers.size(); ++i) {
        const int col = kFirstDayColumn + i;
        sgTimeSheet->SetCells(col, 0, headers[i]);
        // The hint is worked out now, while the header still names the day: holiday marking may
        // replace the text with hours later.
        SetDayHint(col, DayHintText(kind, headers[i], pickerDate, periodStart, col));
    }
    sgTimeSheet->SetCells(Config->cCommentsColumn, 0, TranslateMsg(QStringLiteral("Comment")));
}

// The hint a day column's header shows while the mouse rests on it: its date, or the weekday of a
// monthly period's day.
void TTimesheetView::SetDayHint(int col, const QString& hint)
{
    if (QTableWidgetItem* header = sgTimeSheet->horizontalHeaderItem(col))
        header->setToolTip(hint);
}

// --- The model behind the grid -------------------------------------------------------------------

void TTimesheetView::ClearTimeSheet()
{
    for (int row = 1; row < sgTimeSheet->RowCount(); ++row)
        ClearRow(row);
    sgTimeSheet->Modified = false;
}

// Back to the configured number of rows, after a load or Add row grew the grid. Rows beyond it that
// hold anything stay: dropping them would drop stored hours at the next save. The save then asks for
// the rows to be reduced first.
void TTimesheetView::ResetRowCount()
{
    int count = sgTimeSheet->RowCount();
    while (count - 1 > Config->TimesheetRows && IsBlankRow(count - 1)) {
        sgTimeSheet->FreeRowRecords(count - 1);
        --count;
    }
    const int oldCount = sgTimeSheet->RowCount();
    sgTimeSheet->SetRowCount(std::max(count, Config->TimesheetRows + 1));
    for (int row = oldCount; row < sgTimeSheet->RowCount(); ++row)
        ClearRow(row);
}

bool TTimesheetView::IsBlankRow(int row) const
{
    for (int col = 0; col < sgTimeSheet->ColCount(); ++col) {
        if (!sgTimeSheet->Cells(col, row).trimmed().isEmpty())
            return false;
        const TTimeRecord* record = sgTimeSheet->Record(col, row);
        if (record && !record->Text.isEmpty())
            return false;
    }
    return true;
}

void TTimesheetView::ClearRow(int row)
{
    for (int col = 0; col < sgTimeSheet->ColCount(); ++col) {
        sgTimeSheet->SetCells(col, row, QString());
        TTimeRecord& record = sgTimeSheet->EnsureRecord(col, row);
        record = TTimeRecord{};
    }
}

void TTimesheetView::SumDayColumns()
{
    double grandTotal = 0;
    for (int col = kFirstDayColumn; col < Config->cCommentsColumn; ++col) {
        double columnTotal = 0;
        for (int row = 1; row < sgTimeSheet->RowCount(); ++row) {
            // A text that is no number stays as typed, for the save to name it.
            double hours = 0;
            if (!ParseHours(sgTimeSheet->Cells(col, row), hours))
                continue;
            columnTotal += hours;
            sgTimeSheet->SetCells(col, row, TwoDecimals(hours));
        }
        sgTotals->SetCells(col, 1, TwoDecimals(columnTotal));
        grandTotal += columnTotal;
    }
    sgTotals->SetCells(Config->cCommentsColumn, 1, TwoDecimals(grandTotal));
    emit GrandTotalChanged(TranslateMsg(QStringLiteral("Grand Total Hours:")) + QLatin1Char(' ') +
                           TwoDecimals(grandTotal));
}

// --- Grid events ---------------------------------------------------------------------------------

TLookupCombo* TTimesheetView::ListOfColumn(int col) const
{
    switch (col) {
    case kClientColumn:
        return cboClient;
    case kProjectColumn:
        return cboProject;
    case kTaskColumn:
        return Config->ManualTaskEntry ? nullptr : cboTask;
    case kPhaseColumn:
        return Config->ManualPhaseEntry ? nullptr : cboPhases;
    case kActionColumn:
        return cboActions;
    default:
        return nullptr;
    }
}

void TTimesheetView::sgTimeSheetSelectCell(int col, int row)
{
    iACol = col;
    iARow = row;
    TLookupCombo* list = ListOfColumn(col);
    if (k && list && row >= 1 && row < sgTimeSheet->RowCount()) {
        k = false;
        ShowListOverCell(list, col, row);
    }
    if (sgTimeSheet->Modified && IsDayColumn(col))
        SumDayColumns();
}

void TTimesheetView::ShowListOverCell(TLookupCombo* list, int col, int row)
{
    if (list == cboClient)
        cboClientDropDown();
    else if (list == cboProject)
        cboProjectEnter();
    else if (list == cboTask)
        cboTaskEnter();
    else if (list == cboPhases)
        cboPhasesDropDown();
    else if (list == cboActions)
        cboActionsDropDown();
    const QRect cell = sgTimeSheet->visualRect(sgTimeSheet->model()->index(row - 1, col));
    list->setGeometry(cell.x(), cell.y(), cell.width(), std::max(cell.height(), list->sizeHint().height()));
    list->ClearChoice();
    list->show();
    list->raise();
    list->setFocus(Qt::OtherFocusReason);
}

// A key typed on an account cell that has a list goes through the list: the list opens over the
// cell and searches for what is typed, and Alt+Down or F4 open its drop-down. The cell is never
// typed into as plain text, which would name no account.
bool TTimesheetView::GridKeyOpensList(const QKeyEvent& key)
{
    const int col = sgTimeSheet->Col();
    const int row = sgTimeSheet->Row();
    TLookupCombo* list = ListOfColumn(col);
    if (!list || !IsDataRow(row) || !sgTimeSheet->isEnabled())
        return false;
    const Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool dropDown =
        key.key() == Qt::Key_F4 || (key.key() == Qt::Key_Down && key.modifiers().testFlag(Qt::AltModifier));
    const bool typed =
        !(key.modifiers() & commandModifiers) && !key.text().isEmpty() && key.text().at(0).isPrint();
    if (!dropDown && !typed)
        return false;
    k = false;
    iACol = col;
    iARow = row;
    ShowListOverCell(list, col, row);
    if (dropDown) {
        list->showPopup();
    } else {
        QKeyEvent copy(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
        QApplication::sendEvent(list, &copy);
    }
    return true;
}

// Leaving a list: it hides, and the entry chosen is written into the cell it stood over.
void TTimesheetView::cboProjectExit(TLookupCombo* list)
{
    list->hide();
    if (list->currentIndex() < 0 || iARow < 1 || iARow >= sgTimeSheet->RowCount())
        return;
    const TLookupList& items = *list->List();
    const int chosen = list->currentIndex();
    const bool showsId = Config->IDsInFirstColumn && !Config->HideIDColumn;
    QString text = showsId ? items.IdAt(chosen) : items.NameAt(chosen);
    // The task list may name each task's project after the task: the cell shows the task alone.
    if (list == cboTask && !showsId && !items.IdAt(chosen).isEmpty() && DatabaseReady())
        text = DM->GetTaskDescription(items.IdAt(chosen));
    if (text != sgTimeSheet->Cells(iACol, iARow)) {
        sgTimeSheet->SetCells(iACol, iARow, text);
        sgTimeSheet->Modified = true;
    }
}

void TTimesheetView::sgTimeSheetGridFocusIn(Qt::FocusReason reason)
{
    k = true;
    const bool fromKeyboard =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (fromKeyboard && sgTimeSheet->Row() >= 1)
        sgTimeSheetSelectCell(sgTimeSheet->Col(), sgTimeSheet->Row());
}

// The comment column takes the width the other columns leave in the grid, then the totals row
// follows the grid's widths.
void TTimesheetView::sgTimeSheetColWidthsChanged()
{
    const int comment = sgTimeSheet->ColCount() - 1;
    if (comment >= kFirstDayColumn && !sgTimeSheet->isColumnHidden(comment)) {
        int othersWidth = 0;
        for (int col = 0; col < comment; ++col)
            othersWidth += std::max(sgTimeSheet->ColWidth(col), 0);
        const int fixedWidth = Config ? Config->TimesheetAccountColumnWidth : 0;
        const int narrowest = fixedWidth > 0 ? fixedWidth : kCommentColumnWidth;
        const int width = std::max(narrowest, sgTimeSheet->viewport()->width() - othersWidth);
        // The new width raises this handler again, which then finds nothing to change.
        if (width != sgTimeSheet->ColWidth(comment))
            sgTimeSheet->SetColWidth(comment, width);
    }
    for (int col = 0; col < sgTotals->ColCount() && col < sgTimeSheet->ColCount(); ++col)
        sgTotals->SetColWidth(col, sgTimeSheet->ColWidth(col));
}

void TTimesheetView::sgTimeSheetTopLeftChanged()
{
    sgTotals->horizontalScrollBar()->setValue(sgTimeSheet->horizontalScrollBar()->value());
}

// --- Choosing from the lists ---------------------------------------------------------------------

QString TTimesheetView::AccountText(int col, const QString& id) const
{
    if (id.isEmpty() || Config->IDsInFirstColumn || IsTypedByHand(col))
        return id;
    switch (col) {
    case kClientColumn:
        return DM->GetClientName(id);
    case kProjectColumn:
        return DM->GetProjectDescription(id);
    case kTaskColumn:
        return DM->GetTaskDescription(id);
    case kPhaseColumn:
        return DM->GetPhaseDescription(id);
    default:
        return DM->GetActionDescription(id);
    }
}

// With manual entry, the task or phase cell's text is itself the ID: no list, no name.
bool TTimesheetView::IsTypedByHand(int col) const
{
    return (col == kTaskColumn && Config->ManualTaskEntry) ||
           (col == kPhaseColumn && Config->ManualPhaseEntry);
}

QString TTimesheetView::AccountID(int col, int row) const
{
    const TTimeRecord* record = sgTimeSheet->Record(col, row);
    return record ? record->Text : QString();
}

void TTimesheetView::SetAccountCell(int col, const QString& id, bool showText)
{
    if (iARow < 1 || iARow >= sgTimeSheet->RowCount())
        return;
    sgTimeSheet->EnsureRecord(col, iARow).Text = id;
    if (showText)
        sgTimeSheet->SetCells(col, iARow, AccountText(col, id));
    sgTimeSheet->Modified = true;
}

void TTimesheetView::cboClientChange()
{
    SetAccountCell(kClientColumn, cboClient->CurrentID(), false);
}

void TTimesheetView::cboProjectChange()
{
    const QString project = cboProject->CurrentID();
    const QString client = DM->GetProjectClient(project);
    if (!client.isEmpty())
        SetAccountCell(kClientColumn, client, true);
    SetAccountCell(kProjectColumn, project, false);
}

// A pick fills the row's parent accounts with those of the entry picked; one the user chose
// already is changed only when the user agrees. False when the row keeps its accounts.
bool TTimesheetView::KeepsChosenAccounts(TLookupCombo* list, int col, const TAccountIDs& parents)
{
    QStringList changed;
    for (int parent = kClientColumn; parent < col; ++parent) {
        const QString& id = parents[static_cast<size_t>(parent)];
        const QString chosen = AccountID(parent, iARow);
        if (!id.isEmpty() && !chosen.isEmpty() && id != chosen)
            changed << sgTimeSheet->Cells(parent, 0) + QStringLiteral(" \"") + AccountText(parent, id) +
                           QLatin1Char('"');
    }
    if (changed.isEmpty())
        return true;
    const QString picked = sgTimeSheet->Cells(col, 0) + QStringLiteral(" \"") +
                           list->List()->NameAt(list->currentIndex()) + QLatin1Char('"');
    const QString question =
        TranslateMsg(QStringLiteral("%1 belongs to %2, not to what this row shows. Book the row on it?"))
            .arg(picked, changed.join(QStringLiteral(", ")));
    if (ConfirmMsg(question, mbYesNo) == idYes)
        return true;
    list->ClearChoice();
    return false;
}

void TTimesheetView::cboTaskChange()
{
    const QString task = cboTask->CurrentID();
    if (!task.isEmpty()) {
        const QString project = DM->GetTaskProject(task);
        const QString client = project.isEmpty() ? QString() : DM->GetProjectClient(project);
        if (!KeepsChosenAccounts(cboTask, kTaskColumn, {client, project, {}, {}, {}}))
            return;
        if (!client.isEmpty())
            SetAccountCell(kClientColumn, client, true);
        if (!project.isEmpty())
            SetAccountCell(kProjectColumn, project, true);
    }
    SetAccountCell(kTaskColumn, task, false);
}

void TTimesheetView::cboPhasesChange()
{
    const QString phase = cboPhases->CurrentID();
    const QString task = DM->GetPhaseTask(phase);
    const QString project = task.isEmpty() ? QString() : DM->GetTaskProject(task);
    const QString client = project.isEmpty() ? QString() : DM->GetProjectClient(project);
    if (!KeepsChosenAccounts(cboPhases, kPhaseColumn, {client, project, task, {}, {}}))
        return;
    if (!client.isEmpty())
        SetAccountCell(kClientColumn, client, true);
    if (!project.isEmpty())
        SetAccountCell(kProjectColumn, project, true);
    if (!task.isEmpty())
        SetAccountCell(kTaskColumn, task, true);
    if (!phase.isEmpty())
        SetAccountCell(kPhaseColumn, phase, true);
}

void TTimesheetView::cboActionsChange()
{
    SetAccountCell(kActionColumn, cboActions->CurrentID(), false);
}

// --- Narrowing the lists -------------------------------------------------------------------------

void TTimesheetView::cboClientDropDown()
{
    if (Config->ClientsChanged)
        DM->FillClientCombo(*cboClient->List(), BillingType == kOvertimeHours, true);
}

void TTimesheetView::cboProjectEnter()
{
    if (iARow < 1 || !DatabaseReady())
        return;
    TBusyCursor busy;
    const QString chosen = cboProject->CurrentID();
    DM->FillProjectCombo(*cboProject->List(), AccountID(kClientColumn, iARow), Config->EmployeeID, true,
                         BillingType == kOvertimeHours);
    cboProject->SetCurrentID(chosen);
}

// The list offers only tasks that keep the row's client and project: those of the row's project, or,
// without one, those of the row's client's projects, labelled with their project. Either way the
// tasks of no project too, which change neither.
void TTimesheetView::cboTaskEnter()
{
    if (iARow < 1 || !DatabaseReady())
        return;
    const QString project = AccountID(kProjectColumn, iARow);
    if (!project.isEmpty()) {
        FilterTasks(project);
        return;
    }
    TBusyCursor busy;
    const QString chosen = cboTask->CurrentID();
    DM->FillClientTaskCombo(*cboTask->List(), AccountID(kClientColumn, iARow), Config->EmployeeID, true);
    cboTask->SetCurrentID(chosen);
}

void TTimesheetView::FilterTasks(const QString& project)
{
    TBusyCursor busy;
    const QString chosen = cboTask->CurrentID();
    DM->FillTaskCombo(*cboTask->List(), project, Config->EmployeeID, true);
    cboTask->SetCurrentID(chosen);
}

// The phases of the row's task and those of no task; without a task in the row, every phase.
void TTimesheetView::cboPhasesDropDown()
{
    if (!DatabaseReady())
        return;
    const QString task = IsDataRow(iARow) ? AccountID(kTaskColumn, iARow) : QString();
    const QString chosen = cboPhases->CurrentID();
    DM->FillPhaseCombo(*cboPhases->List(), task, true);
    cboPhases->SetCurrentID(chosen);
}

void TTimesheetView::cboActionsDropDown()
{
    if (Config->ActionsChanged && DatabaseReady())
        DM->FillActionCombo(*cboActions->List(), true);
}

// --- Typing --------------------------------------------------------------------------------------

QString TTimesheetView::sgTimeSheetGetEditText(int col, int /*row*/, const QString& text) const
{
    const double increment = Config->MinimumBillingIncrement;
    double hours = 0;
    // A text that is no number is shown as typed, for the user to mend.
    if (!IsDayColumn(col) || increment <= 0 || !ParseHours(text, hours))
        return text;
    return hours < increment ? TwoDecimals(increment) : text;
}

void TTimesheetView::sgTimeSheetSetEditText(int col, int row, const QString& text)
{
    if (IsDayColumn(col)) {
        sgTimeSheet->EnsureRecord(col, row).Hours = CellHours(text);
        const QDate day = DateOfColumn(timesheet_.PeriodStart(), col);
        if (const QString problem = DayHoursProblem(text, row, day); !problem.isEmpty())
            MsgBox(problem, mbOK | mbIconWarning);
        if (DatabaseReady() && DM->IsOpenHoliday(day))
            MsgBox(TranslateMsg(QStringLiteral("Are you sure you want to enter hours on a holiday?")),
                   mbOK | mbIconWarning);
    } else if (col <= kActionColumn) {
        LookUpAccountCell(col, row);
    } else if (col == Config->cCommentsColumn) {
        sgTimeSheet->EnsureRecord(col, row).Text = text;
    }
}

// An account typed or pasted as text gets the ID it names among the accounts of the row's parents,
// so the ID saved matches the text shown; a text that names nothing there leaves no ID, and the
// save's validation reports it.
void TTimesheetView::LookUpAccountCell(int col, int row)
{
    const QString text = sgTimeSheet->Cells(col, row).trimmed();
    QString id;
    if (!text.isEmpty() && DatabaseReady()) {
        switch (col) {
        case kClientColumn:
            id = DM->FindClientID(text);
            break;
        case kProjectColumn:
            id = DM->FindProjectID(text, AccountID(kClientColumn, row));
            break;
        case kTaskColumn:
            id = Config->ManualTaskEntry ? text : DM->FindTaskID(text, AccountID(kProjectColumn, row));
            break;
        case kPhaseColumn:
            id = Config->ManualPhaseEntry ? text : DM->FindPhaseID(text, AccountID(kTaskColumn, row));
            break;
        default:
            id = DM->FindActionID(text);
            break;
        }
    }
    sgTimeSheet->EnsureRecord(col, row).Text = id;
}

// --- Row commands --------------------------------------------------------------------------------

void TTimesheetView::sgTimeSheetMouseDown(const QPoint& position)
{
    const QModelIndex index = sgTimeSheet->indexAt(position);
    if (index.isValid()) {
        iARow = index.row() + 1;
        iACol = index.column();
    }
    emit GridMenuRequested(sgTimeSheet->viewport()->mapToGlobal(position));
}

bool TTimesheetView::IsDataRow(int row) const
{
    return row >= 1 && row < sgTimeSheet->RowCount();
}

void TTimesheetView::Addrow1Click()
{
    if (!IsDataRow(iARow))
        return;
    sgTimeSheet->InsertRow(iARow + 1);
    for (int col = 0; col < sgTimeSheet->ColCount(); ++col)
        sgTimeSheet->EnsureRecord(col, iARow + 1);
}

void TTimesheetView::Deleterow1Click()
{
    if (!IsDataRow(iARow))
        return;
    const bool wasLast = iARow == sgTimeSheet->RowCount() - 1;
    sgTimeSheet->FreeRowRecords(iARow);
    sgTimeSheet->DeleteRow(iARow);
    if (wasLast && iARow > 1)
        --iARow;
    SumDayColumns();
}

void TTimesheetView::Copyrow1Click()
{
    if (IsDataRow(iARow))
        sgTimeSheet->CopyRow(iARow);
}

void TTimesheetView::Pasterow1Click()
{
    if (!IsDataRow(iARow))
        return;
    sgTimeSheet->PasteRow(iARow);
    LookUpPastedRow(iARow);
    SumDayColumns();
}

void TTimesheetView::LookUpPastedRow(int row)
{
    for (int col = kClientColumn; col <= kActionColumn; ++col)
        LookUpAccountCell(col, row);
    for (int col = kFirstDayColumn; col < Config->cCommentsColumn; ++col)
        sgTimeSheet->EnsureRecord(col, row).Hours = CellHours(sgTimeSheet->Cells(col, row));
    sgTimeSheet->EnsureRecord(Config->cCommentsColumn, row).Text =
        sgTimeSheet->Cells(Config->cCommentsColumn, row);
}

void TTimesheetView::Addcomment1Click()
{
    if (!IsDataRow(iARow) || iACol < kFirstDayColumn)
        return;
    TTimeRecord& record = sgTimeSheet->EnsureRecord(iACol, iARow);
    const QString comment = InputBox(TranslateMsg(QStringLiteral("Enter comment")),
                                     TranslateMsg(QStringLiteral("Enter a comment")), record.Text);
    // A new comment is a change to save like any other.
    if (comment != record.Text) {
        record.Text = comment;
        sgTimeSheet->Modified = true;
    }
}
