/*
 * Reads and replaces the Config row that holds a division's INI options text. Read and Write first
 * choose the data module and check that it is connected and holds the tables. Both find the row
 * through SharedRecordCondition. ReadRecord fills the result from the first matching row.
 * ReplaceRecord runs inside RunWriteTransaction: it locks the division's row, deletes the old
 * record and inserts the new one. ProgramSharedOptions returns one store that uses the program's
 * DM.
 */
#include "data/shared_options_store.h"

#include "data/data_module.h"
#include "data/sql.h"
#include "data/text_limits.h"
#include "util/messages.h"

namespace {

const QString kSelectRecord = QStringLiteral("SELECT ini,LastUpdate FROM Config WHERE %1");
const QString kDeleteRecord = QStringLiteral("DELETE FROM Config WHERE %1");
const QString kInsertRecord =
    QStringLiteral("INSERT INTO Config (ini,DivisionID,LastUpdate) VALUES(:ini,:division,:lastUpdate)");

// The general record's DivisionID is the empty text; a null text would be bound as NULL and match
// nothing.
QString DivisionValue(const QString& divisionID)
{
    // Only a null text is replaced; an empty, non-null text is passed through as it is.
    return divisionID.isNull() ? QStringLiteral("") : divisionID;
}

bool DatabaseReadyOn(const TDM* dm)
{
    return dm && dm->Connected() && dm->TablesExist;
}

} // namespace

QString SharedRecordCondition(const TDialect& dialect, const QString& divisionID, TParams& params)
{
    if (divisionID.isEmpty())
        return dialect.EmptyTextTest.arg(QStringLiteral("DivisionID"));
    params.append({QStringLiteral(":division"), divisionID});
    return QStringLiteral("DivisionID = :division");
}

TDM* TDatabaseSharedOptions::DataModule() const
{
    // DM is read on each call, so the store follows whichever data module is current.
    return dataModule_ ? dataModule_ : DM;
}

TSharedOptions TDatabaseSharedOptions::Read(const QString& divisionID)
{
    // These defaults are returned unchanged when the database is not ready or no row matches.
    TSharedOptions result{QString(), QDateTime::currentDateTime()};
    TDM* dm = DataModule();
    if (!DatabaseReadyOn(dm))
        return result;
    try {
        ReadRecord(*dm, divisionID, result);
    } catch (const std::exception& error) {
        MsgBox(ExceptionText(error), mbOK | mbIconWarning);
    }
    return result;
}

void TDatabaseSharedOptions::ReadRecord(TDM& dm, const QString& divisionID, TSharedOptions& result) const
{
    TParams params;
    const QString condition = SharedRecordCondition(dm.Dialect(), divisionID, params);
    TRows rows = Open(dm.qry1, kSelectRecord.arg(condition), params);
    // Only the first matching row is read.
    if (!rows.Next())
        return;
    result.TimeStamp = rows.DateTime(QStringLiteral("LastUpdate"));
    result.Text = rows.Text(QStringLiteral("ini"));
}

void TDatabaseSharedOptions::Write(const QString& text, const QString& divisionID)
{
    TDM* dm = DataModule();
    // A save also proceeds when the connection was lost; otherwise an unready database makes it do
    // nothing.
    if (!dm || !(DatabaseReadyOn(dm) || dm->ConnectionLost()))
        return;
    // The division ID is checked against its column length before any transaction starts.
    CheckTextFits(QStringLiteral("Config"), QStringLiteral("DivisionID"), divisionID);
    RunWriteTransaction(*dm, [&] { ReplaceRecord(*dm, text, divisionID); });
}

void TDatabaseSharedOptions::ReplaceRecord(TDM& dm, const QString& text, const QString& divisionID) const
{
    TParams params;
    const QString condition = SharedRecordCondition(dm.Dialect(), divisionID, params);
    // The general record has no Divisions row to lock.
    if (!divisionID.isEmpty())
        LockRow(dm, QStringLiteral("Divisions"), QStringLiteral("DivisionID"), divisionID);
    Execute(dm.qry1, kDeleteRecord.arg(condition), params);
    Execute(dm.qry1, kInsertRecord,
            {{QStringLiteral(":ini"), text},
             {QStringLiteral(":division"), DivisionValue(divisionID)},
             {QStringLiteral(":lastUpdate"), QDateTime::currentDateTime()}});
}

TDatabaseSharedOptions& ProgramSharedOptions()
{
    // The store is created on first call without a data module, so it always works on DM.
    static TDatabaseSharedOptions store;
    return store;
}
