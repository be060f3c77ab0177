#pragma once
// Reading and writing the time records behind a timesheet: whose records they are, the records of
// one period and billing type, the grouping of records into grid rows, and the save that replaces a
// period's records in one transaction.

#include "data/sql.h"
#include "util/errors.h"
#include "util/quor_strings.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class TConfig;
class TDM;

// The five account IDs of a row, in the order of the grid's account columns.
using TAccountIDs = std::array<QString, 5>;
enum TAccountColumn
{
    kClientColumn = 0,
    kProjectColumn = 1,
    kTaskColumn = 2,
    kPhaseColumn = 3,
    kActionColumn = 4
};

// The billing types stored with every time record.
enum TBillingType
{
    kRegularHours = 0,
    kHolidayHours = 1,
    kSickdayHours = 2,
    kOvertimeHours = 3
};

// Hours as typed into a day cell: a number in the user's format, without thousands separators.
// False for any other text; an empty or blank text is no hours and also false.
bool ParseHours(const QString& text, double& hours);
// The hours of a day cell's text; 0 for an empty cell or a text that is no number.
double CellHours(const QString& text);

// Whose time records a timesheet shows: a table, its key column and the key's value, or, for project
// approval, every record of one project.
struct TTimeSubject
{
    QString Table;
    QString KeyColumn;
    QString KeyValue;
    bool ByProject = false;
    QString Project;
};

// The subject shown: the equipment, or the employee (the logged-in user while none is chosen), or the
// project being approved.
TTimeSubject ReadingSubject(const TConfig& config, bool byProject);
// The subject written and deleted: the chosen employee or equipment, even when none is chosen.
TTimeSubject WritingSubject(const TConfig& config);

// One stored record of a day, or one day cell to be written.
struct TTimeEntry
{
    TAccountIDs Account;
    QDate WorkDate;
    double Hours = 0;
    QString Comments;
};

// The subject's records of one billing type from `from` to `to`, ordered by account.
QList<TTimeEntry> ReadTimeRecords(QSqlQuery& query, const TTimeSubject& subject, int billingType,
                                  const QDate& from, const QDate& to);

// A grid row built from records of the same account (and, unless comments are kept per day, the
// same comment).
struct TTimesheetRow
{
    TAccountIDs Account;
    QString Comment;
    QList<TTimeEntry> Records;
};

// Groups records read in account order into rows: a record joins the row before it when its account
// equals that row's and either dailyComments is on or its comment equals the row's comment.
QList<TTimesheetRow> GroupIntoRows(const QList<TTimeEntry>& records, bool dailyComments);

// A save: the period's records of one billing type are replaced by the entries, and open holidays of
// the period receive their holiday records.
struct TTimesheetSave
{
    TTimeSubject Subject;
    QDate From;
    QDate To;
    int BillingType = 0;
    bool Submitted = false;
    bool Approved = false;
    QList<TTimeEntry> Entries;
    double HoursPerDay = 0;
    bool NoHolidaysOnWeekends = false;
    // The fingerprint of the period's records when the timesheet was loaded: the save replaces them
    // only while they are still the same. Without one, whatever is stored is replaced.
    std::optional<QByteArray> LoadedFingerprint;
};

// A save that was refused before anything was written, for a reason the user can act on.
class ETimesheetNotSaved : public TError
{
public:
    enum class TCause
    {
        // The employee or equipment no longer exists (renamed or deleted meanwhile).
        SubjectGone,
        // An account of the rows no longer exists; Column and ID name it.
        AccountGone,
        // The period's stored records changed since the timesheet was loaded.
        ChangedSinceLoad
    };

    ETimesheetNotSaved(TCause cause, int column, const QString& id);
    TCause Cause;
    // The account column (TAccountColumn) of AccountGone; -1 otherwise.
    int Column;
    QString ID;
};

// A digest of the subject's stored records of one billing type from `from` to `to`: every column a
// save replaces, the submission and approval marks and the invoice. Equal digests mean the same
// records.
QByteArray PeriodFingerprint(QSqlQuery& query, const TTimeSubject& subject, int billingType, const QDate& from,
                             const QDate& to);

// The holidays from `from` to `to` on which the subject shown has no record yet, each once; with
// noHolidaysOnWeekends, only those on workdays. These are the days a save fills with holiday hours.
QList<QDate> OpenHolidays(TDM& dm, const QDate& from, const QDate& to, bool noHolidaysOnWeekends);

// Runs the save in one transaction on qry1 and returns the fingerprint of the records it left.
// Throws ETimesheetNotSaved when the subject or an account of the entries no longer exists, or when
// the stored records no longer match save.LoadedFingerprint; EDatabaseError when the database
// refuses. Then nothing has changed.
QByteArray WriteTimesheet(TDM& dm, const TTimesheetSave& save);
// Deletes the subject's records of the billing type from `from` to `to`.
void DeleteTimesheetRecords(QSqlQuery& query, const TTimeSubject& subject, const QDate& from, const QDate& to,
                            int billingType);

// Creates an active task or phase whose ID and description are both id (typed by hand into the grid).
void CreateManualTask(QSqlQuery& query, const QString& id);
void CreateManualPhase(QSqlQuery& query, const QString& id);
