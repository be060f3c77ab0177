#include "data/shared_options_store.h"

#include "data/data_module.h"
#include "data/sql.h"
#include "util/messages.h"

#include <QSqlError>
#include <QStringList>

namespace {

const QString kSelectRecord =
    QStringLiteral("SELECT ini,LastUpdate FROM Config WHERE DivisionID = :division");
const QString kDeleteRecord = QStringLiteral("DELETE FROM Config WHERE DivisionID = :division");
const QString kInsertRecord =
    QStringLiteral("INSERT INTO Config (ini,DivisionID,LastUpdate) VALUES(:ini,:division,:lastUpdate)");

// Native error codes, per driver, of a duplicate key, a deadlock and a serialisation failure.
struct TConflictCodes
{
    const char* Driver;
    QStringList Codes;
};

const TConflictCodes kConflictCodes[] = {
    {"QPSQL", {"23505", "40001", "40P01"}}, // SQLSTATE
    {"QMYSQL", {"1062", "1213"}},           // ER_DUP_ENTRY, ER_LOCK_DEADLOCK
    {"QSQLITE", {"19", "2067", "1555"}},    // SQLITE_CONSTRAINT(_UNIQUE/_PRIMARYKEY)
    {"QIBASE", {"-803", "-913"}},           // SQLCODE
    {"QODBC", {"2601", "2627", "1205"}},    // SQL Server
    {"QOCI", {"1", "60", "8177"}},          // ORA-00001, ORA-00060, ORA-08177
    {"QDB2", {"-803", "-911", "-913"}},     // SQLCODE
};

// The general record's DivisionID is the empty text; a null text would be bound as NULL and match
// nothing.
QString DivisionValue(const QString& divisionID)
{
    return divisionID.isNull() ? QStringLiteral("") : divisionID;
}

bool DatabaseReadyOn(const TDM* dm)
{
    return dm && dm->Connected() && dm->TablesExist;
}

} // namespace

bool IsConcurrentWriteConflict(const QString& driver, const QSqlError& error)
{
    const QStringList reported = error.nativeErrorCode().split(u';', Qt::SkipEmptyParts);
    for (const TConflictCodes& entry : kConflictCodes) {
        if (driver != QLatin1String(entry.Driver))
            continue;
        for (const QString& code : reported)
            if (entry.Codes.contains(code.trimmed()))
                return true;
    }
    return false;
}

TDM* TDatabaseSharedOptions::DataModule() const
{
    return dataModule_ ? dataModule_ : DM;
}

TSharedOptions TDatabaseSharedOptions::Read(const QString& divisionID)
{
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
    TRows rows = Open(dm.qry1, kSelectRecord, {{QStringLiteral(":division"), DivisionValue(divisionID)}});
    if (!rows.Next())
        return;
    result.TimeStamp = rows.DateTime(QStringLiteral("LastUpdate"));
    result.Text = rows.Text(QStringLiteral("ini"));
}

void TDatabaseSharedOptions::Write(const QString& text, const QString& divisionID)
{
    TDM* dm = DataModule();
    if (!DatabaseReadyOn(dm))
        return;
    try {
        ReplaceRecord(*dm, text, divisionID);
    } catch (const EDatabaseError&) {
        if (!IsConcurrentWriteConflict(dm->Dialect().Driver, dm->qry1.lastError()))
            throw;
        // Another computer saved this division at the same moment; saving again replaces its row.
        ReplaceRecord(*dm, text, divisionID);
    }
}

void TDatabaseSharedOptions::ReplaceRecord(TDM& dm, const QString& text, const QString& divisionID) const
{
    TTransaction transaction(dm.Connection());
    Execute(dm.qry1, kDeleteRecord, {{QStringLiteral(":division"), DivisionValue(divisionID)}});
    Execute(dm.qry1, kInsertRecord,
            {{QStringLiteral(":ini"), text},
             {QStringLiteral(":division"), DivisionValue(divisionID)},
             {QStringLiteral(":lastUpdate"), QDateTime::currentDateTime()}});
    transaction.Commit();
}

TDatabaseSharedOptions& ProgramSharedOptions()
{
    static TDatabaseSharedOptions store;
    return store;
}
