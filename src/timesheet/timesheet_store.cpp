/*
 * Reads, fingerprints and replaces a subject's time records for one period and billing type. The
 * read and the fingerprint build their WHERE clause from SubjectCondition and PeriodParams, so
 * they match either the subject's key or a whole project. ReadTimeRecords returns records in
 * account order, and GroupIntoRows relies on that order to merge neighbouring records into grid
 * rows. WriteTimesheet runs ReplacePeriodRecords inside one write transaction. That call locks the
 * subject's row, checks that the subject and every account still exist, and compares the stored
 * fingerprint with the one taken at load; it then deletes the period, inserts the entries and the
 * open-holiday records, and returns the new fingerprint for the next save to compare against.
 */
#include "timesheet/timesheet_store.h"

#include "config/config.h"
#include "data/data_module.h"
#include "data/text_limits.h"
#include "data/write_transaction.h"
#include "util/quor_strings.h"
#include "util/quor_time.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace {

// The order matches TAccountIDs, so Account[i] of an entry belongs to kAccountColumns[i]. The
// insert, read and fingerprint loops depend on this order, and kAccountTables pairs with it index
// by index.
const std::array<QString, 5> kAccountColumns = {QStringLiteral("ClientID"), QStringLiteral("ProjectID"),
                                                QStringLiteral("TaskID"), QStringLiteral("PhaseID"),
                                                QStringLiteral("ActionID")};

// The subject's condition with its bound value.
QString SubjectCondition(const TTimeSubject& subject, TParams& params)
{
    // For project approval the subject's key is ignored, and every record of the project in
    // subject.Table matches.
    if (subject.ByProject) {
        params.append({QStringLiteral(":subject"), subject.Project});
        return QStringLiteral("ProjectID=:subject");
    }
    // The key column is spliced into the SQL text and only the value is bound. Both branches bind
    // the same :subject name, so a caller gets exactly one condition and one parameter.
    params.append({QStringLiteral(":subject"), subject.KeyValue});
    return subject.KeyColumn + QStringLiteral("=:subject");
}

// These parameters are shared by the read, the fingerprint and the delete. Both ends are inclusive
// because every query uses BETWEEN.
TParams PeriodParams(const QDate& from, const QDate& to, int billingType)
{
    return {{QStringLiteral(":from"), from},
            {QStringLiteral(":to"), to},
            {QStringLiteral(":billingType"), billingType}};
}

void InsertEntry(QSqlQuery& query, const TTimesheetSave& save, const TTimeEntry& entry)
{
    const TTimeSubject& subject = save.Subject;
    // Every text is checked against its column before anything is executed, so a text that is too
    // long is reported by the check with its column named. KeyStored relies on this.
    CheckTextFits(subject.Table, subject.KeyColumn, subject.KeyValue);
    for (size_t i = 0; i < kAccountColumns.size(); ++i)
        CheckTextFits(subject.Table, kAccountColumns[i], entry.Account[i]);
    CheckTextFits(subject.Table, QStringLiteral("Comments"), entry.Comments);
    // Submitted and Approved are stored as 0 or 1. Every entry gets save.BillingType, whatever the
    // entry held when it was read.
    TParams params{{QStringLiteral(":subject"), subject.KeyValue},
                   {QStringLiteral(":workDate"), entry.WorkDate},
                   {QStringLiteral(":hours"), SQLNumberText(entry.Hours).toDouble()},
                   {QStringLiteral(":comments"), entry.Comments},
                   {QStringLiteral(":submitted"), save.Submitted ? 1 : 0},
                   {QStringLiteral(":approved"), save.Approved ? 1 : 0},
                   {QStringLiteral(":billingType"), save.BillingType}};
    // The account placeholders are named after their columns, which is how :ClientID through
    // :ActionID in the statement get their values. Each value passes through OptionalRef rather
    // than being bound as plain text.
    for (size_t i = 0; i < kAccountColumns.size(); ++i)
        params.append({QLatin1Char(':') + kAccountColumns[i], OptionalRef(entry.Account[i])});
    // The table and key column go into %1 and %2 as text because identifiers cannot be bound
    // parameters.
    Execute(query,
            QStringLiteral(
                "INSERT INTO %1 (%2,WorkDate,ClientID,ProjectID,TaskID,PhaseID,ActionID,Hours,Comments,"
                "Submitted,Approved,BillingType) VALUES(:subject,:workDate,:ClientID,:ProjectID,"
                ":TaskID,:PhaseID,:ActionID,:hours,:comments,:submitted,:approved,:billingType)")
                .arg(subject.Table, subject.KeyColumn),
            params);
}

// A holiday record has no accounts and no comment. Its BillingType is the literal 1
// (kHolidayHours) whatever save.BillingType is, and its hours are save.HoursPerDay.
void InsertHolidayRecord(QSqlQuery& query, const TTimesheetSave& save, const QDate& day)
{
    Execute(query,
            QStringLiteral("INSERT INTO %1 (%2,WorkDate,Hours,Submitted,Approved,BillingType)"
                           " VALUES(:subject,:workDate,:hours,:submitted,:approved,1)")
                .arg(save.Subject.Table, save.Subject.KeyColumn),
            {{QStringLiteral(":subject"), save.Subject.KeyValue},
             {QStringLiteral(":workDate"), day},
             {QStringLiteral(":hours"), SQLNumberText(save.HoursPerDay).toDouble()},
             {QStringLiteral(":submitted"), save.Submitted ? 1 : 0},
             {QStringLiteral(":approved"), save.Approved ? 1 : 0}});
}

// Holidays of the period on which the subject has no record yet get a day of holiday hours.
void AddHolidayRecords(TDM& dm, const TTimesheetSave& save)
{
    // A HoursPerDay of zero or less adds no holiday records at all.
    if (save.HoursPerDay <= 0)
        return;
    // This runs after the entries are inserted, so OpenHolidays judges the holidays against the
    // records this save has just written.
    for (const QDate& day : OpenHolidays(dm, save.From, save.To, save.NoHolidaysOnWeekends))
        InsertHolidayRecord(dm.qry1, save, day);
}

// The table holding the subject's own row: the employee's or the equipment's.
QString SubjectRowTable(const TTimeSubject& subject)
{
    // Any key column other than EquipmentID counts as an employee, which matches the two subjects
    // WritingSubject builds.
    return subject.KeyColumn == QLatin1String("EquipmentID") ? QStringLiteral("Equipment")
                                                             : QStringLiteral("Employees");
}

// The tables the account columns refer to, in the order of the columns.
const std::array<QString, 5> kAccountTables = {QStringLiteral("Clients"), QStringLiteral("Projects"),
                                               QStringLiteral("Tasks"), QStringLiteral("Phases"),
                                               QStringLiteral("Actions")};

// Whether a row of table holds key. A key longer than its column is left to the length check of
// the insert, which names it.
bool KeyStored(QSqlQuery& query, const QString& table, const QString& keyColumn, const QString& key)
{
    if (!TextFits(table, keyColumn, key))
        return true;
    // %1 appears twice, as the selected column and as the WHERE column, and only the key is bound.
    // One row found is enough.
    return HasRows(query, QStringLiteral("SELECT %1 FROM %2 WHERE %1=:key").arg(keyColumn, table),
                   {{QStringLiteral(":key"), key}});
}

// The subject and every account the entries name must still exist: a list filled before another
// computer renamed or deleted one still offers it, and the database would refuse the insert.
void CheckReferencesExist(QSqlQuery& query, const TTimesheetSave& save)
{
    const TTimeSubject& subject = save.Subject;
    // An empty key, as WritingSubject returns when nothing is chosen, skips the subject check.
    if (!subject.KeyValue.isEmpty() &&
        !KeyStored(query, SubjectRowTable(subject), subject.KeyColumn, subject.KeyValue))
        throw ETimesheetNotSaved(ETimesheetNotSaved::TCause::SubjectGone, -1, subject.KeyValue);
    // Each column keeps its own set of checked IDs, so a distinct non-empty ID costs one query per
    // column. For example, five entries on one project query Projects once. The first missing ID
    // throws with its column index, which the exception reports as Column.
    for (size_t i = 0; i < kAccountColumns.size(); ++i) {
        QSet<QString> checked;
        for (const TTimeEntry& entry : save.Entries) {
            const QString& id = entry.Account[i];
            if (id.isEmpty() || checked.contains(id))
                continue;
            checked.insert(id);
            if (!KeyStored(query, kAccountTables[i], kAccountColumns[i], id))
                throw ETimesheetNotSaved(ETimesheetNotSaved::TCause::AccountGone, static_cast<int>(i), id);
        }
    }
}

// A delete that finds no record locks nothing: without the subject's row locked first, two
// computers saving the same empty period would both insert their records. Under the lock, the
// records are those the timesheet was loaded with, or the save is refused: it would delete hours
// another computer or the data manager stored meanwhile.
QByteArray ReplacePeriodRecords(TDM& dm, const TTimesheetSave& save)
{
    // The order is lock, verify, compare, then write, so every check before the delete sees
    // records that no other save can change while the lock holds.
    LockRow(dm, SubjectRowTable(save.Subject), save.Subject.KeyColumn, save.Subject.KeyValue);
    CheckReferencesExist(dm.qry1, save);
    // The digest is recomputed with the same subject, billing type and dates as the save. If the
    // save covers a different period than the load, the digests differ and the save is refused.
    if (save.LoadedFingerprint && PeriodFingerprint(dm.qry1, save.Subject, save.BillingType, save.From,
                                                    save.To) != *save.LoadedFingerprint)
        throw ETimesheetNotSaved(ETimesheetNotSaved::TCause::ChangedSinceLoad, -1, QString());
    // The delete always uses the key column, even when Subject.ByProject is set.
    DeleteTimesheetRecords(dm.qry1, save.Subject, save.From, save.To, save.BillingType);
    for (const TTimeEntry& entry : save.Entries)
        InsertEntry(dm.qry1, save, entry);
    AddHolidayRecords(dm, save);
    // The digest is taken inside the transaction after the holiday records are added, so it covers
    // exactly what this save left and can be the next save's LoadedFingerprint.
    return PeriodFingerprint(dm.qry1, save.Subject, save.BillingType, save.From, save.To);
}

void InsertManualAccount(QSqlQuery& query, const QString& table, const QString& keyColumn, const QString& id)
{
    CheckTextFits(table, keyColumn, id);
    // The id also becomes the description, so it must fit that column as well as the key column.
    CheckTextFits(table, QStringLiteral("Description"), id);
    Execute(query,
            QStringLiteral("INSERT INTO %1 (%2,Description,Active) VALUES(:id,:description,1)")
                .arg(table, keyColumn),
            {{QStringLiteral(":id"), id}, {QStringLiteral(":description"), id}});
}

} // namespace

// The message depends only on cause. ChangedSinceLoad names no ID, while the other two quote it,
// for example "X1" no longer exists.
ETimesheetNotSaved::ETimesheetNotSaved(TCause cause, int column, const QString& id)
    : TError(cause == TCause::ChangedSinceLoad
                 ? QStringLiteral("The stored records of the period changed since they were loaded.")
                 : QStringLiteral("\"%1\" no longer exists.").arg(id)),
      Cause(cause), Column(column), ID(id)
{
}

// The default QLocale sets the decimal separator, so under a German locale "7,5" gives 7.5. Group
// separators are rejected, so "1,000" under an English locale fails instead of becoming 1000.
// Infinity and NaN are refused, and on false hours is left unchanged.
bool ParseHours(const QString& text, double& hours)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    if (!ok || !qIsFinite(value))
        return false;
    hours = value;
    return true;
}

double CellHours(const QString& text)
{
    // ParseHours leaves hours untouched when it fails, so this 0 is the result for blank or
    // non-numeric text.
    double hours = 0;
    ParseHours(text, hours);
    return hours;
}

// The division's holidays are read once; only a holiday inside the period asks about records.
QList<QDate> OpenHolidays(TDM& dm, const QDate& from, const QDate& to, bool noHolidaysOnWeekends)
{
    QList<QDate> open;
    for (const QDate& day : dm.DivisionHolidays()) {
        // Both ends are inclusive, like the BETWEEN of the record queries. A day listed twice is
        // kept once.
        if (day < from || day > to || open.contains(day))
            continue;
        // With noHolidaysOnWeekends, a holiday that falls on a non-workday gets no holiday record.
        if (noHolidaysOnWeekends && !IsWorkday(day))
            continue;
        if (dm.IsOpenHoliday(day))
            open.append(day);
    }
    return open;
}

// The reading subject starts from the writing subject, and only for an employee it falls back to
// the logged-in user when none is chosen; equipment with nothing chosen keeps the empty key.
// Project is always copied from config, but SubjectCondition uses it only when byProject is set.
TTimeSubject ReadingSubject(const TConfig& config, bool byProject)
{
    TTimeSubject subject = WritingSubject(config);
    if (!config.TrackingEquipment && subject.KeyValue.isEmpty())
        subject.KeyValue = config.LoginID;
    subject.ByProject = byProject;
    subject.Project = config.ApproveProject;
    return subject;
}

TTimeSubject WritingSubject(const TConfig& config)
{
    if (config.TrackingEquipment)
        return {
            // The fields are Table, KeyColumn, KeyValue, ByProject (false) and an empty Project.
            QStringLiteral("EquipmentTime"), QStringLiteral("EquipmentID"), config.EquipmentID, false, {}};
    return {QStringLiteral("EmployeeTime"), QStringLiteral("EmployeeID"), config.EmployeeID, false, {}};
}

// Records are ordered only by the five account columns, so records of one account are adjacent, as
// GroupIntoRows needs. The order within an account is left to the database.
QList<TTimeEntry> ReadTimeRecords(QSqlQuery& query, const TTimeSubject& subject, int billingType,
                                  const QDate& from, const QDate& to)
{
    TParams params = PeriodParams(from, to, billingType);
    const QString condition = SubjectCondition(subject, params);
    TRows rows =
        Open(query,
             QStringLiteral("SELECT ClientID,ProjectID,TaskID,PhaseID,ActionID,WorkDate,Hours,Comments"
                            " FROM %1 WHERE %2 AND BillingType=:billingType"
                            " AND WorkDate BETWEEN :from AND :to\n"
                            " ORDER BY ClientID,ProjectID,TaskID,PhaseID,ActionID")
                 .arg(subject.Table, condition),
             params);
    QList<TTimeEntry> records;
    while (rows.Next()) {
        TTimeEntry record;
        for (size_t i = 0; i < kAccountColumns.size(); ++i)
            record.Account[i] = rows.Text(kAccountColumns[i]);
        record.WorkDate = rows.Date(QStringLiteral("WorkDate"));
        record.Hours = rows.Real(QStringLiteral("Hours"));
        record.Comments = rows.Text(QStringLiteral("Comments"));
        records.append(record);
    }
    return records;
}

// Only adjacent records are compared, so the input must be in account order. For example, with
// dailyComments off, records of account A with comments x, x and y give row [A,x] holding two
// records and row [A,y] holding one. With dailyComments on they give one row of three records,
// whose Comment is x, taken from its first record.
QList<TTimesheetRow> GroupIntoRows(const QList<TTimeEntry>& records, bool dailyComments)
{
    QList<TTimesheetRow> rows;
    for (const TTimeEntry& record : records) {
        const bool joinsLastRow = !rows.isEmpty() && rows.last().Account == record.Account &&
                                  (dailyComments || rows.last().Comment == record.Comments);
        if (!joinsLastRow)
            rows.append({record.Account, record.Comments, {}});
        rows.last().Records.append(record);
    }
    return rows;
}

QByteArray WriteTimesheet(TDM& dm, const TTimesheetSave& save)
{
    QByteArray written;
    // The result leaves the lambda through the captured written. If the transaction throws, the
    // exception reaches the caller instead of an empty result.
    RunWriteTransaction(dm, [&] { written = ReplacePeriodRecords(dm, save); });
    return written;
}

// The records are read in no particular order and sorted here, so that the digest does not depend
// on how a database orders equal keys or empty texts.
QByteArray PeriodFingerprint(QSqlQuery& query, const TTimeSubject& subject, int billingType,
                             const QDate& from, const QDate& to)
{
    TParams params = PeriodParams(from, to, billingType);
    const QString condition = SubjectCondition(subject, params);
    // Unlike ReadTimeRecords, this also reads Submitted, Approved, ProjectApproved and Invoice, so
    // a change to those marks alone also changes the digest.
    TRows rows =
        Open(query,
             QStringLiteral(
                 "SELECT ClientID,ProjectID,TaskID,PhaseID,ActionID,WorkDate,Hours,Comments,"
                 "Submitted,Approved,ProjectApproved,Invoice FROM %1 WHERE %2 AND BillingType=:billingType"
                 " AND WorkDate BETWEEN :from AND :to")
                 .arg(subject.Table, condition),
             params);
    QStringList records;
    while (rows.Next()) {
        QStringList fields;
        for (const QString& column : kAccountColumns)
            fields << rows.Text(column);
        // Hours are written with four decimals, so 7.5 and 7.49999999 both become 7.5000 and small
        // floating differences do not change the digest.
        fields << rows.Date(QStringLiteral("WorkDate")).toString(Qt::ISODate)
               << QString::number(rows.Real(QStringLiteral("Hours")), 'f', 4)
               << rows.Text(QStringLiteral("Comments"))
               << QString::number(rows.Integer(QStringLiteral("Submitted")))
               << QString::number(rows.Integer(QStringLiteral("Approved")))
               << QString::number(rows.Integer(QStringLiteral("ProjectApproved")))
               << rows.Text(QStringLiteral("Invoice"));
        // Fields are joined with the ASCII unit separator (0x1f) and records with the record
        // separator (0x1e), so the text of one field cannot run into the next.
        records << fields.join(QChar(0x1f));
    }
    // Sorting whole record strings gives the same list for the same set of records in any query
    // order. Duplicate records stay in the list, so a changed count of them changes the digest.
    std::sort(records.begin(), records.end());
    // An empty period hashes an empty string, so two loads of an empty period give equal digests.
    return QCryptographicHash::hash(records.join(QChar(0x1e)).toUtf8(), QCryptographicHash::Sha256);
}

void DeleteTimesheetRecords(QSqlQuery& query, const TTimeSubject& subject, const QDate& from, const QDate& to,
                            int billingType)
{
    // Unlike the read and the fingerprint, this condition always uses the key column, never the
    // project.
    Execute(query,
            QStringLiteral("DELETE FROM %1 WHERE %2=:subject AND WorkDate BETWEEN :from AND :to"
                           " AND BillingType=:billingType")
                .arg(subject.Table, subject.KeyColumn),
            PeriodParams(from, to, billingType) + TParams{{QStringLiteral(":subject"), subject.KeyValue}});
}

void CreateManualTask(QSqlQuery& query, const QString& id)
{
    InsertManualAccount(query, QStringLiteral("Tasks"), QStringLiteral("TaskID"), id);
}

void CreateManualPhase(QSqlQuery& query, const QString& id)
{
    InsertManualAccount(query, QStringLiteral("Phases"), QStringLiteral("PhaseID"), id);
}
