#pragma once
// The timesheet being shown, without a widget: whose it is and who loaded it, its period and billing
// type, whether the user may still change it, and the rules its rows must meet before they are
// written. The grid shows and edits the rows; every save goes through this model, which refuses a
// timesheet that is read-only for the user and always saves under the subject it was loaded for,
// never under the one a list shows now.

#include "timesheet/timesheet_store.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TConfig;

// One data row of the grid as the user entered it.
struct TEnteredRow
{
    // What the account cells show: names, IDs, or the IDs typed by hand into the task and phase cells.
    TAccountIDs Texts;
    // The IDs kept behind the account cells.
    TAccountIDs IDs;
    // The day cells' texts, one per day of the period, and the comment kept with each day.
    QStringList Days;
    QStringList DayComments;
    // The comment cell's text.
    QString Comment;
};

// The options that decide what a row must hold and how its cells are written.
struct TTimesheetRules
{
    std::array<bool, 5> Forced{};
    std::array<bool, 5> Hidden{};
    // The configured terms, in the order of the account columns.
    std::array<QString, 5> Terms;
    bool ManualTaskEntry = false;
    bool ManualPhaseEntry = false;
    bool DailyComments = false;
    bool IDsInFirstColumn = false;
    bool HideIDColumn = false;
    double MinimumBillingIncrement = 0;
    int TimesheetRows = 10;
};

TTimesheetRules TimesheetRulesOf(const TConfig& config);

// Whose timesheet is shown and who is looking at it, fixed when it is loaded.
struct TTimesheetIdentity
{
    // The subject written and deleted: the employee or equipment chosen when the timesheet was loaded.
    TTimeSubject Subject;
    // Project approval mode: the records of one project, of every employee.
    bool ProjectMode = false;
    QString LoginID;
    QChar Level = u'U';
    bool ManagersEditTimesheets = false;
    QDate PeriodStart;
    QDate PeriodEnd;
    int BillingType = 0;
};

// What the stored timesheet allows.
struct TTimesheetLock
{
    bool Submitted = false;
    bool Approved = false;
    bool HasRecords = false;
    // The user may no longer enter time for this period.
    bool PastEntryClosed = false;
    // Submitted, approved or rejected since the load by somebody other than the administrator: the
    // grid is closed to this user until the next load.
    bool ClosedByCommand = false;
};

// The outcome of checking the rows before a save.
struct TRowCheck
{
    // The first failure, ready to show; empty when every row passes.
    QString Failure;
    bool Over18 = false;
    bool Over24 = false;
};

// Asks the database whether the accounts of a row are valid (and creates tasks and phases typed by
// hand); returns the failure to show, or an empty text.
using TAccountCheck = std::function<QString(const TAccountIDs& values)>;

// Why the text of a day cell cannot be saved as hours (no number, or a negative one), naming the row
// and the day; empty when it can, or when the cell is empty.
QString HoursTextProblem(const QString& text, int rowNumber, const QDate& day);
// The same, and a day above 24 hours, which a save cuts to 24: what the user is told on leaving a
// day cell.
QString DayHoursProblem(const QString& text, int rowNumber, const QDate& day);

class TTimesheetModel
{
public:
    void Load(const TTimesheetIdentity& identity, const TTimesheetLock& lock);
    // Nothing is shown: after a logout, before the first load.
    void Unload();
    bool IsLoaded() const { return loaded_; }

    const TTimesheetIdentity& Identity() const { return identity_; }
    const TTimesheetLock& Lock() const { return lock_; }
    const QDate& PeriodStart() const { return identity_.PeriodStart; }
    int BillingType() const { return identity_.BillingType; }
    bool ProjectMode() const { return identity_.ProjectMode; }
    bool IsEquipment() const { return identity_.Subject.Table == QLatin1String("EquipmentTime"); }

    // Hours typed while nobody was chosen go to the employee or equipment chosen next; a subject
    // already set never changes without a load.
    bool AssignSubject(const TTimeSubject& subject);
    void MarkSubmitted();
    void MarkApproved();
    void MarkRejected();
    // After a submission, approval or rejection by anyone but the administrator.
    void CloseUnlessAdministrator();

    // The grid may be edited.
    bool IsEditable() const;
    // The save and submit commands are offered.
    bool SaveAllowed() const;
    bool SubmitAllowed() const;
    // Whether the user logged in as loginID may save this timesheet, and why not.
    enum class TReadOnly
    {
        No,
        NotLoaded,
        OtherUser,
        ProjectMode,
        PeriodClosed,
        Locked
    };
    TReadOnly ReadOnlyCause(const QString& loginID) const;
    // The cause as the message shown; empty when the user may save.
    QString ReadOnlyReason(const QString& loginID) const;
    // The warning for a manager who has chosen nobody; empty when a subject is chosen or the level
    // writes under its own ID.
    QString MissingSubjectWarning(const QString& employeeTerm) const;

    // Checks the rows in row order as a save does; a day above 24 hours is cut to "24" in the rows.
    TRowCheck CheckRows(QList<TEnteredRow>& rows, const TTimesheetRules& rules,
                        const TAccountCheck& checkAccounts) const;
    // The records a save writes for the rows: one per non-empty day cell.
    QList<TTimeEntry> EntriesOf(const QList<TEnteredRow>& rows, const TTimesheetRules& rules) const;
    // What the stored records of the timesheet's period looked like when it was loaded, and after
    // each save; a save replaces them only while they are still the same.
    void SetStoredFingerprint(const QByteArray& fingerprint) { storedFingerprint_ = fingerprint; }
    const QByteArray& StoredFingerprint() const { return storedFingerprint_; }

    // The save of those records, under the subject and period of the load, replacing the stored
    // records only while they are those it was loaded with.
    TTimesheetSave SaveOf(const QList<TTimeEntry>& entries, double hoursPerDay,
                          bool noHolidaysOnWeekends) const;

private:
    QString CheckRow(int rowNumber, TEnteredRow& row, const TTimesheetRules& rules,
                     const TAccountCheck& checkAccounts, TRowCheck& result) const;
    QString CheckDays(int rowNumber, TEnteredRow& row, bool& hasHours, TRowCheck& result) const;
    QString CheckTextLengths(int rowNumber, const TEnteredRow& row, const TTimesheetRules& rules) const;
    bool IsManagerLevel() const;

    bool loaded_ = false;
    TTimesheetIdentity identity_;
    TTimesheetLock lock_;
    QByteArray storedFingerprint_;
};
