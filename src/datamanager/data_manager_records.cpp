// The data manager's Records menu: copy, cut and paste of rows as text, inserting and deleting rows,
// and the archiving of old time records.
#include "data/data_module.h"
#include "data/table_columns.h"
#include "data/table_edits.h"
#include "data/time_archive.h"
#include "datamanager/clipboard_rows.h"
#include "datamanager/data_manager_window.h"
#include "config/localizer.h"
#include "platform/record_cursor.h"
#include "platform/table_grid.h"
#include "util/busy_cursor.h"
#include "util/errors.h"
#include "util/messages.h"
#include "util/quor_time.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <optional>

namespace {

const char* const kArchiveTable = "EmployeeTimeArchive";

QString OnlyInDetailView()
{
    return TranslateMsg(QStringLiteral("This operation can only be performed in detail view."));
}

bool IsAutoNumber(const TTableInfo& table, const QString& column)
{
    const TColumnInfo* info = table.Column(column);
    return info && info->Kind == TColumnKind::AutoNumber;
}

// The value a pasted text gives a field: empty is NULL, dates are read as they were copied; the
// database converts the rest by the column's type.
QVariant PastedValue(const QSqlField& field, const QString& text)
{
    if (text.isEmpty())
        return QVariant(field.metaType());
    if (field.metaType().id() == QMetaType::QDate) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant(text);
    }
    if (field.metaType().id() == QMetaType::QDateTime) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        return time.isValid() ? QVariant(time) : QVariant(text);
    }
    return text;
}

// A new row with field n set to value n. Auto-numbered keys are left to the database, so a copied
// row pasted into its own table becomes a new row and the key's sequence stays ahead of its rows.
QSqlRecord PastedRecord(const QSqlRecord& fields, const QStringList& values, const TTableInfo& table)
{
    QSqlRecord record = fields;
    for (int column = 0; column < record.count(); ++column) {
        const bool given = column < values.size() && !IsAutoNumber(table, record.fieldName(column));
        record.setGenerated(column, given);
        if (given)
            record.setValue(column, PastedValue(record.field(column), values[column]));
    }
    return record;
}

} // namespace

// The checked rows of the grid; warns and gives none when no row is checked.
QList<int> TfrmTables::CheckedRowsOrWarn()
{
    const QList<int> rows = DBGrid1->CheckedRows();
    if (rows.isEmpty())
        MsgBox(TranslateMsg(QStringLiteral("No records are selected. Select records by checking to box to the left of "
                                           "the desired records.")),
               mbOK | mbIconWarning);
    return rows;
}

QString TfrmTables::CopyCheckedRows()
{
    QStringList lines;
    QSqlQueryModel* model = DBGrid1->Model();
    for (int row : DBGrid1->CheckedRows())
        lines << ClipboardLine(model->record(row));
    return lines.join(QStringLiteral("\r\n"));
}

void TfrmTables::Copy1Click()
{
    if (!DetailPageActive() || !DBGrid1->IsOpen() || CheckedRowsOrWarn().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(CopyCheckedRows());
}

void TfrmTables::Cut1Click()
{
    if (!DetailPageActive() || !DBGrid1->TableModel())
        return;
    const QList<int> rows = CheckedRowsOrWarn();
    if (rows.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(CopyCheckedRows());
    DeleteRows(rows);
}

// Each line of the clipboard becomes a new row of the grid's table. Rows the database refuses are
// counted and the first refusal is shown, so nothing is dropped without a word.
void TfrmTables::Paste1Click()
{
    QSqlTableModel* model = DBGrid1->TableModel();
    const TTableInfo* table = ShownTable();
    if (!DetailPageActive() || !model || !table)
        return;
    const QList<QStringList> rows = ParseClipboardRows(QGuiApplication::clipboard()->text());
    if (rows.isEmpty())
        return;
    if (!DBGrid1->Post()) {
        ReportPostFailure(DBGrid1->LastError());
        return;
    }
    int refused = 0;
    QString firstRefusal;
    {
        TBusyCursor busy;
        const QSqlRecord fields = model->record();
        for (const QStringList& values : rows) {
            if (model->insertRecord(-1, PastedRecord(fields, values, *table)) && model->submitAll())
                continue;
            if (refused++ == 0)
                firstRefusal = model->lastError().text();
            model->revertAll();
        }
        DBGrid1->Refresh();
    }
    if (refused > 0)
        MsgBox(TranslateMsg(QStringLiteral("The database refused %1 of the %2 pasted rows. The first refusal:"))
                       .arg(refused)
                       .arg(rows.size()) +
                   u'\n' + firstRefusal,
               mbOK | mbIconWarning);
}

void TfrmTables::InsertRecord1Click()
{
    if (TRecordCursor* cursor = ActiveCursor(); cursor && cursor->IsEditable())
        cursor->Insert();
}

void TfrmTables::DeleteSelectedRecords1Click()
{
    if (!DetailPageActive()) {
        MsgBox(OnlyInDetailView(), mbOK | mbIconWarning);
        return;
    }
    if (!DBGrid1->TableModel())
        return;
    const QList<int> rows = CheckedRowsOrWarn();
    if (rows.isEmpty())
        return;
    if (ConfirmMsg(TranslateMsg(QStringLiteral("Delete selected records?")), mbYes | mbNo) != idYes)
        return;
    DeleteRows(rows);
}

// Deletes the rows from the grid's table, last first so the row numbers of the others stay; a row
// the database refuses stops the deletion and is reported.
void TfrmTables::DeleteRows(const QList<int>& rows)
{
    QString refusal;
    {
        TBusyCursor busy;
        for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
            if (DBGrid1->SetCurrentRow(*row) && DBGrid1->DeleteCurrent())
                continue;
            refusal = DBGrid1->LastError();
            break;
        }
        DBGrid1->UncheckAll();
        DBGrid1->Refresh();
    }
    if (!refusal.isEmpty())
        MsgBox(refusal, mbOK | mbIconWarning);
}

void TfrmTables::DeleteAllRecords1Click()
{
    const TTableInfo* table = ShownTable();
    TRecordCursor* cursor = ActiveCursor();
    if (!table || !cursor)
        return;
    const QString question = QStringList{TranslateMsg(QStringLiteral("Delete all records in the")),
                                         ShownTableCaption(), TranslateMsg(QStringLiteral("table?"))}
                                 .join(u' ');
    if (ConfirmMsg(question, mbYes | mbNo) != idYes)
        return;
    cursor->Cancel();
    try {
        TBusyCursor busy;
        DeleteAllRows(*DM, table->Table);
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconError);
    }
    cursor->Refresh();
}

void TfrmTables::ArchiveOldTimeRecords1Click()
{
    const QString timeRecords = TranslateMsg(QStringLiteral("time records"));
    QString answer = ShortDateText(QDate::currentDate().addDays(-365));
    if (!InputQuery(TranslateMsg(QStringLiteral("Archive")) + u' ' + timeRecords,
                    TranslateMsg(QStringLiteral("Archive")) + u' ' +
                        TranslateMsg(QStringLiteral("time records older than")) + QStringLiteral(" (") +
                        ShortDateFormat() + u')',
                    answer))
        return;
    // Read as every date field reads a typed date: a two-digit year falls within fifty years of
    // today, not in the 1900s, where it would move nothing without a word.
    const std::optional<QDate> before = TypedDate(answer, ShortDateFormat(), QDate::currentDate());
    if (!before) {
        MsgBox(QStringLiteral("\"%1\" ").arg(answer.trimmed()) +
                   TranslateMsg(QStringLiteral("is not a date in the form")) + u' ' + ShortDateFormat() +
                   QStringLiteral(". ") + TranslateMsg(QStringLiteral("No records were moved.")),
               mbOK | mbIconWarning);
        return;
    }
    try {
        int moved = 0;
        {
            TBusyCursor busy;
            moved = ArchiveTimeRecords(*DM, *before);
        }
        if (TRecordCursor* cursor = ActiveCursor())
            cursor->Refresh();
        MsgBox(TranslateMsg(QStringLiteral("Time records moved to the archive:")) + u' ' +
                   QString::number(moved) + QStringLiteral(" (") +
                   TranslateMsg(QStringLiteral("dated before")) + u' ' + ShortDateText(*before) +
                   QStringLiteral(")."),
               mbOK | mbIconInformation);
    } catch (const TError& error) {
        if (TRecordCursor* cursor = ActiveCursor())
            cursor->Refresh();
        MsgBox(error.Message(), mbOK | mbIconWarning);
    }
}

// The grid must show the archive itself: its ID column names the rows to move back. Another table's
// first column would name unrelated archive rows.
void TfrmTables::UnarchiveSelectedTimeRecords1Click()
{
    if (!DBGrid1->IsOpen() || DBGrid1->Model()->rowCount() == 0)
        return;
    if (!DetailPageActive()) {
        MsgBox(OnlyInDetailView(), mbOK | mbIconWarning);
        return;
    }
    const int idColumn = DBGrid1->Model()->record().indexOf(QStringLiteral("ID"));
    if (DBGrid1->TableName().compare(QLatin1String(kArchiveTable), Qt::CaseInsensitive) != 0 || idColumn < 0) {
        MsgBox(TranslateMsg(QStringLiteral("Show the archived time records to unarchive some of them.")),
               mbOK | mbIconWarning);
        return;
    }
    if (ConfirmMsg(TranslateMsg(QStringLiteral("Unarchive")) + u' ' + TranslateMsg(QStringLiteral("selected records?")),
                   mbYes | mbNo) != idYes)
        return;
    QList<QVariant> ids;
    for (int row : DBGrid1->CheckedRows())
        ids << DBGrid1->Model()->record(row).value(idColumn);
    try {
        int moved = 0;
        {
            TBusyCursor busy;
            moved = UnarchiveTimeRecords(*DM, ids);
        }
        DBGrid1->UncheckAll();
        DBGrid1->Refresh();
        MsgBox(TranslateMsg(QStringLiteral("Time records moved back from the archive:")) + u' ' +
                   QString::number(moved) + u'.',
               mbOK | mbIconInformation);
    } catch (const TError& error) {
        DBGrid1->Refresh();
        MsgBox(error.Message(), mbOK | mbIconWarning);
    }
}
