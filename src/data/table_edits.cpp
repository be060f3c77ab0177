#include "data/table_edits.h"

#include "data/data_module.h"
#include "data/sql.h"
#include "data/table_select.h"
#include "util/errors.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString RecordColumn(const QSqlDatabase& database, const QString& table, const QString& column)
{
    const QSqlRecord record = database.record(table);
    const int index = record.indexOf(column);
    if (index < 0)
        throw TError(QStringLiteral("The table \"%1\" has no column \"%2\".").arg(table, column));
    return record.fieldName(index);
}

} // namespace

void DeleteAllRows(TDM& dm, const QString& table)
{
    const QString name = DatabaseTableName(dm.Connection(), table);
    TTransaction transaction(dm.Connection());
    Execute(dm.qry1, QStringLiteral("DELETE FROM ") + name);
    transaction.Commit();
}

int ReplaceInColumn(TDM& dm, const QString& table, const QString& column, const QString& text,
                    const QString& replacement)
{
    if (text.isEmpty())
        return 0;
    const QString name = DatabaseTableName(dm.Connection(), table);
    const QString field = RecordColumn(dm.Connection(), name, column);
    // Only rows the replacement changes are written, so the count says whether anything matched.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = REPLACE(%2, :text, :replacement) "
                                       "WHERE REPLACE(%2, :found, :replacedBy) <> %2")
                            .arg(name, field);
    TTransaction transaction(dm.Connection());
    const int changed = Execute(dm.qry1, sql,
                                {{QStringLiteral(":text"), text},
                                 {QStringLiteral(":replacement"), replacement},
                                 {QStringLiteral(":found"), text},
                                 {QStringLiteral(":replacedBy"), replacement}});
    transaction.Commit();
    return changed;
}

int ExecuteUserStatement(TDM& dm, const QString& sql)
{
    TTransaction transaction(dm.Connection());
    const int changed = ExecuteAsWritten(dm.qry1, sql);
    transaction.Commit();
    return changed;
}
