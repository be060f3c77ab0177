// The data manager's Search menu: find and replace over the rows of the grid's selected column or
// of the focused field of a form page, and replace-all as one statement.
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/table_columns.h"
#include "data/table_edits.h"
#include "datamanager/csv_file.h"
#include "datamanager/data_manager_window.h"
#include "datamanager/table_form_page.h"
#include "platform/find_dialog.h"
#include "platform/record_cursor.h"
#include "platform/table_grid.h"
#include "util/busy_cursor.h"
#include "util/errors.h"
#include "util/messages.h"

#include <QProgressDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// How many rows a search walks between looks at its Cancel button.
constexpr int kRowsBetweenProgress = 2000;
// What FindRow gives when the text is not found, and when the user cancelled the search.
constexpr int kNotFound = -1;
constexpr int kCancelled = -2;

void NoMatches()
{
    MsgBox(TranslateMsg(QStringLiteral("No matches found.")), mbOK | mbIconInformation);
}

QString ReplaceAllQuestion(const TColumnReplace& replace, const TReplaceCount& count)
{
    if (replace.Replacement.isEmpty())
        return TranslateMsg(
                   QStringLiteral("The replacement is empty: delete %1 occurrences of \"%2\" in %3 rows "
                                  "of %4?"))
            .arg(count.Occurrences)
            .arg(replace.Text)
            .arg(count.Rows)
            .arg(replace.Column);
    return TranslateMsg(QStringLiteral("Replace %1 occurrences of \"%2\" with \"%3\" in %4 rows of %5?"))
        .arg(count.Occurrences)
        .arg(replace.Text, replace.Replacement)
        .arg(count.Rows)
        .arg(replace.Column);
}

} // namespace

void TfrmTables::Find1Click()
{
    bFindNext = false;
    if (TRecordCursor* cursor = ActiveCursor())
        cursor->SetCurrentRow(0);
    FindDialog1->show();
    FindDialog1->raise();
}

void TfrmTables::Replace1Click()
{
    bFindNext = false;
    if (TRecordCursor* cursor = ActiveCursor())
        cursor->SetCurrentRow(0);
    ReplaceDialog1->show();
    ReplaceDialog1->raise();
}

// The column searched: the grid's current column on the Detail page, else the focused field's.
QString TfrmTables::SearchedColumnName() const
{
    if (DetailPageActive())
        return DBGrid1->IsOpen() && DBGrid1->CurrentColumn() >= 0
                   ? DBGrid1->ColumnName(DBGrid1->CurrentColumn())
                   : QString();
    return formPages_.at(std::size_t(PageControl1->currentIndex() - 1))->FocusedColumn();
}

int TfrmTables::SearchedColumn() const
{
    TRecordCursor* cursor = ActiveCursor();
    const QString name = SearchedColumnName();
    if (!cursor || !cursor->Model() || name.isEmpty())
        return -1;
    return cursor->Model()->record().indexOf(name);
}

bool TfrmTables::ValueContains(int row, const TSearch& search) const
{
    const QSqlQueryModel* model = ActiveCursor()->Model();
    // One cell, not the whole record: a find may walk millions of rows.
    const QString value = ExportValueText(model->data(model->index(row, search.Column), Qt::EditRole));
    return value.contains(search.Text, search.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// The first row from startRow on, in the search's direction, whose value holds the text; kNotFound
// when there is none, kCancelled when the user cancelled. Rows are read as the walk reaches them; a
// long walk shows its progress and can be cancelled.
int TfrmTables::FindRow(const TSearch& search, int startRow)
{
    TRecordCursor* cursor = ActiveCursor();
    QProgressDialog progress(TranslateMsg(QStringLiteral("Searching...")),
                             TranslateMsg(QStringLiteral("Cancel")), 0, 0, this);
    progress.setObjectName(QStringLiteral("SearchProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    int walked = 0;
    for (int row = startRow; row >= 0; row += search.Down ? 1 : -1) {
        if (!cursor->ReadUpTo(row))
            return kNotFound;
        if (ValueContains(row, search))
            return row;
        if (++walked % kRowsBetweenProgress == 0) {
            progress.setLabelText(TranslateMsg(QStringLiteral("Searching... %1 rows")).arg(walked));
            progress.setValue(0);
            if (progress.wasCanceled())
                return kCancelled;
        }
    }
    return kNotFound;
}

// Moves to the next match from the current row; says so when there is none and returns to the row
// the search started from.
bool TfrmTables::FindAndShow(const TSearch& search)
{
    TRecordCursor* cursor = ActiveCursor();
    if (!cursor || !cursor->Model() || search.Column < 0 || search.Text.isEmpty())
        return false;
    dbBookmark = cursor->CurrentRow();
    int start = std::max(0, dbBookmark);
    if (bFindNext)
        start += search.Down ? 1 : -1;
    const int row = FindRow(search, start);
    bFindNext = true;
    if (row < 0) {
        if (row == kNotFound)
            NoMatches();
        cursor->SetCurrentRow(dbBookmark);
        return false;
    }
    cursor->SetCurrentRow(row);
    return true;
}

void TfrmTables::FindDialog1Find()
{
    FindAndShow(
        {FindDialog1->FindText(), FindDialog1->MatchCase(), FindDialog1->SearchDown(), SearchedColumn()});
}

void TfrmTables::ReplaceDialog1Find()
{
    FindAndShow({ReplaceDialog1->FindText(), ReplaceDialog1->MatchCase(), ReplaceDialog1->SearchDown(),
                 SearchedColumn()});
}

// Replaces the first occurrence of the text in the next row that holds it, and posts the row.
void TfrmTables::ReplaceDialog1Replace()
{
    TRecordCursor* cursor = ActiveCursor();
    const TSearch search{ReplaceDialog1->FindText(), ReplaceDialog1->MatchCase(),
                         ReplaceDialog1->SearchDown(), SearchedColumn()};
    if (!cursor || !cursor->IsEditable() || search.Column < 0 || search.Text.isEmpty())
        return;
    const int start = std::max(0, cursor->CurrentRow());
    const int row = FindRow(search, start);
    if (row < 0) {
        if (row == kNotFound)
            NoMatches();
        cursor->SetCurrentRow(start);
        return;
    }
    cursor->SetCurrentRow(row);
    QSqlQueryModel* model = cursor->Model();
    const QModelIndex cell = model->index(row, search.Column);
    QString value = ExportValueText(model->data(cell, Qt::EditRole));
    const qsizetype at =
        value.indexOf(search.Text, 0, search.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    value.replace(at, search.Text.size(), ReplaceDialog1->ReplaceText());
    const bool changed =
        DetailPageActive() ? DBGrid1->SetValue(search.Column, value) : model->setData(cell, value);
    if (!changed || !cursor->Post())
        MsgBox(cursor->LastError().isEmpty() ? TranslateMsg(QStringLiteral("The value cannot be changed."))
                                             : cursor->LastError(),
               mbOK | mbIconWarning);
}

// Every occurrence in the column, after the user has seen how many rows change; an empty replacement
// deletes the text, and the question says so.
void TfrmTables::ReplaceDialog1ReplaceAll()
{
    TRecordCursor* cursor = ActiveCursor();
    const TTableInfo* table = ShownTable();
    const QString column = SearchedColumnName();
    if (!cursor || !table || column.isEmpty() || ReplaceDialog1->FindText().isEmpty())
        return;
    cursor->Cancel();
    // The column as the table's description names it, whatever case the database gives its name.
    const TColumnInfo* described = table->Column(column);
    const TColumnReplace replace{table->Table, described ? described->Name : column,
                                 ReplaceDialog1->FindText(), ReplaceDialog1->ReplaceText(),
                                 ReplaceDialog1->MatchCase()};
    try {
        TReplaceCount count;
        {
            TBusyCursor busy;
            count = CountReplacements(*DM, replace);
        }
        if (count.Rows == 0) {
            NoMatches();
            return;
        }
        if (ConfirmMsg(ReplaceAllQuestion(replace, count), mbYesNo | mbIconQuestion) != idYes)
            return;
        int changed = 0;
        {
            TBusyCursor busy;
            changed = ReplaceInColumn(*DM, replace);
        }
        MsgBox(TranslateMsg(QStringLiteral("%1 rows changed.")).arg(changed), mbOK | mbIconInformation);
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconWarning);
    }
    cursor->Refresh();
}
