/*
 * Holds the rules for the timesheet shown, without a widget: who may save it, what each entered
 * row must contain, and how rows become saved records. Load and Unload set the identity, the lock
 * state and the fingerprint of the stored records. The Mark and Close calls change only the lock
 * state, and the editability checks read it back. A save calls CheckRows first, which may rewrite
 * day texts in the rows it is given, then EntriesOf on those same rows, then SaveOf. SaveOf packs
 * the records with the loaded subject, the period and the current fingerprint.
 */
#include "timesheet/timesheet_model.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/text_limits.h"
#include "util/quor_time.h"
#include "util/security_levels.h"

#include <QLocale>

namespace {

// Builds the message prefix "Row N, <short date>: " that starts each day-specific failure; N is
// 1-based, so the grid's first data row reads "Row 1".
QString RowAndDay(int rowNumber, const QDate& day)
{
    return TranslateMsg(QStringLiteral("Row")) + QLatin1Char(' ') + QString::number(rowNumber) +
           QStringLiteral(", ") + ShortDateText(day) + QStringLiteral(": ");
}

// The same prefix without a date, used when the single comment cell of a row is too long.
QString RowPrefix(int rowNumber)
{
    return TranslateMsg(QStringLiteral("Row")) + QLatin1Char(' ') + QString::number(rowNumber) +
           QStringLiteral(": ");
}

// With manual entry the task or phase cell's text is itself the ID.
bool IsTypedByHand(int column, const TTimesheetRules& rules)
{
    // Only the task and phase columns can be typed by hand; every other column returns false here.
    return (column == kTaskColumn && rules.ManualTaskEntry) ||
           (column == kPhaseColumn && rules.ManualPhaseEntry);
}

// The IDs a save writes: those kept behind the cells, or the texts typed by hand.
TAccountIDs SavedAccountIDs(const TEnteredRow& row, const TTimesheetRules& rules)
{
    // Starts from the IDs kept behind the cells, then overwrites task and phase with their cell
    // texts when they are typed by hand. For example, with ManualTaskEntry set, a task cell
    // showing "X1" is saved as ID "X1" even if no ID is kept behind it.
    TAccountIDs ids = row.IDs;
    for (int column : {kTaskColumn, kPhaseColumn})
        if (IsTypedByHand(column, rules))
            ids[static_cast<size_t>(column)] = row.Texts[static_cast<size_t>(column)];
    return ids;
}

// The values the validation checks: the texts shown, or the IDs kept behind them when the grid
// shows names while the lists hide their IDs.
TAccountIDs CheckedAccountValues(const TEnteredRow& row, const TTimesheetRules& rules)
{
    // && binds tighter than ?:, so the kept IDs are checked only when both IDsInFirstColumn and
    // HideIDColumn are set; in every other case the shown texts are checked.
    return rules.IDsInFirstColumn && rules.HideIDColumn ? SavedAccountIDs(row, rules) : row.Texts;
}

QString Required(const TTimesheetRules& rules, const TAccountIDs& values, int column, bool hasHours)
{
    const auto i = static_cast<size_t>(column);
    // A column is demanded only when it is forced, the row has positive hours and the column is
    // not hidden. A row without hours passes even when a forced column is blank.
    if (!rules.Forced[i] || !hasHours || rules.Hidden[i] || !values[i].isEmpty())
        return QString();
    return TranslateMsg(QStringLiteral("You must enter a")) + QLatin1Char(' ') + rules.Terms[i] +
           QLatin1Char(' ') + TranslateMsg(QStringLiteral("for every timesheet entry."));
}

// A name shown without the ID behind it would be saved as no account at all.
QString UnmatchedAccount(const TEnteredRow& row, const TTimesheetRules& rules)
{
    // Walks the columns from client to action and reports the first one whose visible text found
    // no ID. Hand-typed columns are skipped because their text is the ID, and text made only of
    // spaces counts as empty.
    for (int col = kClientColumn; col <= kActionColumn; ++col) {
        const auto i = static_cast<size_t>(col);
        if (!IsTypedByHand(col, rules) && !row.Texts[i].trimmed().isEmpty() && row.IDs[i].isEmpty())
            return row.Texts[i] + QLatin1Char(' ') + TranslateMsg(QStringLiteral("is not a valid")) +
                   QLatin1Char(' ') + rules.Terms[i] + QLatin1Char('.');
    }
    return QString();
}

QString CommentTooLong(const QString& where, int length)
{
    // where already ends in ": ", as produced by RowAndDay or RowPrefix.
    return where + TranslateMsg(QStringLiteral("the comment is longer than")) + QLatin1Char(' ') +
           QString::number(length) + QLatin1Char(' ') + TranslateMsg(QStringLiteral("characters."));
}

} // namespace

QString HoursTextProblem(const QString& text, int rowNumber, const QDate& day)
{
    // A blank cell is not an error; it simply holds no hours.
    if (text.trimmed().isEmpty())
        return QString();
    double hours = 0;
    if (!ParseHours(text, hours))
        return RowAndDay(rowNumber, day) + QLatin1Char('"') + text.trimmed() + QStringLiteral("\" ") +
               TranslateMsg(QStringLiteral("is not a valid number of hours."));
    // Zero hours pass; only values below zero are refused.
    if (hours < 0)
        return RowAndDay(rowNumber, day) + TranslateMsg(QStringLiteral("hours cannot be negative."));
    return QString();
}

QString DayHoursProblem(const QString& text, int rowNumber, const QDate& day)
{
    // The syntax and sign checks run first, so the 24-hour message appears only for a parsable,
    // non-negative value. Exactly 24 passes.
    if (QString problem = HoursTextProblem(text, rowNumber, day); !problem.isEmpty())
        return problem;
    if (CellHours(text) > 24)
        return RowAndDay(rowNumber, day) +
               TranslateMsg(QStringLiteral("more than 24 hours. A day is saved with at most 24 hours."));
    return QString();
}

TTimesheetRules TimesheetRulesOf(const TConfig& config)
{
    TTimesheetRules rules;
    // These arrays are indexed by the column constants cast to size_t, so their order must follow
    // those constants: client, project, task, phase, action.
    rules.Forced = {config.ForceClient, config.ForceProject, config.ForceTask, config.ForcePhase,
                    config.ForceAction};
    rules.Hidden = {config.HideClientColumn, config.HideProjectColumn, config.HideTaskColumn,
                    config.HidePhaseColumn, config.HideActionColumn};
    rules.Terms = {config.ClientTerm, config.ProjectTerm, config.TaskTerm, config.PhaseTerm,
                   config.ActionTerm};
    rules.ManualTaskEntry = config.ManualTaskEntry;
    rules.ManualPhaseEntry = config.ManualPhaseEntry;
    rules.DailyComments = config.DailyComments;
    rules.IDsInFirstColumn = config.IDsInFirstColumn;
    rules.HideIDColumn = config.HideIDColumn;
    rules.MinimumBillingIncrement = config.MinimumBillingIncrement;
    rules.TimesheetRows = config.TimesheetRows;
    return rules;
}

// --- Identity and lock state ---------------------------------------------------------------------

void TTimesheetModel::Load(const TTimesheetIdentity& identity, const TTimesheetLock& lock)
{
    identity_ = identity;
    lock_ = lock;
    // The fingerprint is cleared here, so SetStoredFingerprint must be called after Load;
    // otherwise a later SaveOf carries no fingerprint of the loaded records.
    storedFingerprint_.clear();
    loaded_ = true;
}

void TTimesheetModel::Unload()
{
    identity_ = TTimesheetIdentity{};
    lock_ = TTimesheetLock{};
    storedFingerprint_.clear();
    loaded_ = false;
}

bool TTimesheetModel::AssignSubject(const TTimeSubject& subject)
{
    // Fails when nothing is loaded or when a subject key is already set, so a chosen subject is
    // replaced only by the next Load.
    if (!loaded_ || !identity_.Subject.KeyValue.isEmpty())
        return false;
    identity_.Subject = subject;
    return true;
}

void TTimesheetModel::MarkSubmitted()
{
    lock_.Submitted = true;
}

void TTimesheetModel::MarkApproved()
{
    lock_.Approved = true;
}

void TTimesheetModel::MarkRejected()
{
    // In project approval mode, a rejection leaves Submitted and Approved unchanged.
    if (identity_.ProjectMode)
        return;
    lock_.Submitted = false;
    lock_.Approved = false;
}

void TTimesheetModel::CloseUnlessAdministrator()
{
    // Only level 'A' keeps the grid open after such a command.
    if (identity_.Level != u'A')
        lock_.ClosedByCommand = true;
}

bool TTimesheetModel::IsManagerLevel() const
{
    return IsManagerClass(identity_.Level);
}

bool TTimesheetModel::IsEditable() const
{
    if (lock_.ClosedByCommand)
        return false;
    const QChar level = identity_.Level;
    // Submitted or Approved closes the timesheet only when stored records exist.
    const bool closed = lock_.HasRecords && (lock_.Submitted || lock_.Approved);
    const bool secondManager = level == u'M' || level == u'T';
    // A closed timesheet stays editable for levels other than 'U'. Levels 'M' and 'T' also need
    // ManagersEditTimesheets. Example: closed, level 'M', flag false gives false; closed, level
    // 'A' gives true.
    return !closed || (level != u'U' && (!secondManager || identity_.ManagersEditTimesheets));
}

bool TTimesheetModel::SaveAllowed() const
{
    // Passing the timesheet's own LoginID means OtherUser can never be the cause here.
    return ReadOnlyCause(identity_.LoginID) == TReadOnly::No;
}

bool TTimesheetModel::SubmitAllowed() const
{
    // This check does not consult IsEditable or ClosedByCommand; it reads only the load, project
    // mode and lock flags.
    return loaded_ && !identity_.ProjectMode && !lock_.PastEntryClosed &&
           !(lock_.HasRecords && (lock_.Submitted || lock_.Approved));
}

TTimesheetModel::TReadOnly TTimesheetModel::ReadOnlyCause(const QString& loginID) const
{
    if (!loaded_)
        return TReadOnly::NotLoaded;
    if (identity_.LoginID != loginID)
        return TReadOnly::OtherUser;
    if (identity_.ProjectMode)
        return TReadOnly::ProjectMode;
    if (lock_.PastEntryClosed)
        return TReadOnly::PeriodClosed;
    // Even where IsEditable allows editing, an approved timesheet with records stays locked for
    // any level that IsManagerClass rejects.
    if (!IsEditable() || (lock_.HasRecords && lock_.Approved && !IsManagerLevel()))
        return TReadOnly::Locked;
    return TReadOnly::No;
}

QString TTimesheetModel::ReadOnlyReason(const QString& loginID) const
{
    // The causes are tested in a fixed order, and only the first match is reported. Locked, like
    // any unlisted value, falls through to the final message.
    switch (ReadOnlyCause(loginID)) {
    case TReadOnly::No:
        return QString();
    case TReadOnly::NotLoaded:
        return TranslateMsg(QStringLiteral("There is no timesheet to save."));
    case TReadOnly::OtherUser:
        return TranslateMsg(QStringLiteral("This timesheet was opened by another user and cannot be saved."));
    case TReadOnly::ProjectMode:
        return TranslateMsg(QStringLiteral("Timesheets cannot be saved while projects are being approved."));
    case TReadOnly::PeriodClosed:
        return TranslateMsg(QStringLiteral("You are not allowed to enter timesheets for this date."));
    case TReadOnly::Locked:
        break;
    }
    return TranslateMsg(
        QStringLiteral("This timesheet has been submitted or approved and can no longer be changed."));
}

QString TTimesheetModel::MissingSubjectWarning(const QString& employeeTerm) const
{
    // Only manager levels must choose a subject; other levels return no warning.
    if (!IsManagerLevel() || !identity_.Subject.KeyValue.isEmpty())
        return QString();
    if (IsEquipment())
        return TranslateMsg(QStringLiteral("You must select a piece of equipment before saving."));
    return TranslateMsg(QStringLiteral("You must select an")) + QLatin1Char(' ') + employeeTerm +
           QLatin1Char(' ') + TranslateMsg(QStringLiteral("before saving."));
}

// --- The rows ------------------------------------------------------------------------------------

TRowCheck TTimesheetModel::CheckRows(QList<TEnteredRow>& rows, const TTimesheetRules& rules,
                                     const TAccountCheck& checkAccounts) const
{
    TRowCheck result;
    // Too many rows fails before any row is checked, so no day is cut to 24 in that case.
    if (rows.size() > rules.TimesheetRows) {
        result.Failure = TranslateMsg(QStringLiteral(
            "Your timesheet cannot be saved because it has more rows than the amount set in the "
            "Timesheet Rows configuration setting."));
        return result;
    }
    // Checking stops at the first failing row. Later rows keep their texts and do not set Over18
    // or Over24.
    for (int i = 0; i < rows.size() && result.Failure.isEmpty(); ++i)
        result.Failure = CheckRow(i + 1, rows[i], rules, checkAccounts, result);
    return result;
}

QString TTimesheetModel::CheckRow(int rowNumber, TEnteredRow& row, const TTimesheetRules& rules,
                                  const TAccountCheck& checkAccounts, TRowCheck& result) const
{
    bool hasHours = false;
    // The days are checked first because the Required checks depend on hasHours.
    if (QString failure = CheckDays(rowNumber, row, hasHours, result); !failure.isEmpty())
        return failure;
    const TAccountIDs values = CheckedAccountValues(row, rules);
    // The check order decides which message the user sees: client, project and task, then the
    // length of a hand-typed task, then phase and action.
    for (int column : {kClientColumn, kProjectColumn, kTaskColumn})
        if (QString failure = Required(rules, values, column, hasHours); !failure.isEmpty())
            return failure;
    if (rules.ManualTaskEntry &&
        !TextFits(QStringLiteral("Tasks"), QStringLiteral("TaskID"), values[kTaskColumn]))
        return TranslateMsg(QStringLiteral("Tasks cannot be longer than 15 characters."));
    for (int column : {kPhaseColumn, kActionColumn})
        if (QString failure = Required(rules, values, column, hasHours); !failure.isEmpty())
            return failure;
    if (QString failure = CheckTextLengths(rowNumber, row, rules); !failure.isEmpty())
        return failure;
    if (QString failure = UnmatchedAccount(row, rules); !failure.isEmpty())
        return failure;
    // The database callback runs only after every local check passes; an empty callback counts as
    // success.
    return checkAccounts ? checkAccounts(values) : QString();
}

// Every non-empty day cell must hold a number of hours; a day above 24 hours is cut to 24.
QString TTimesheetModel::CheckDays(int rowNumber, TEnteredRow& row, bool& hasHours, TRowCheck& result) const
{
    for (int day = 0; day < row.Days.size(); ++day) {
        const QString& text = row.Days[day];
        if (text.trimmed().isEmpty())
            continue;
        // Day index k is dated PeriodStart plus k days.
        if (QString problem = HoursTextProblem(text, rowNumber, identity_.PeriodStart.addDays(day));
            !problem.isEmpty())
            return problem;
        const double hours = CellHours(text);
        // Only positive hours mark the row as having hours, so a row of zeros is not forced to
        // name accounts.
        if (hours > 0)
            hasHours = true;
        // For example, 25 becomes "24" and sets Over24, 20 sets Over18, and exactly 18 sets
        // neither. The cut stays in the rows even when a later check fails.
        if (hours > 24) {
            row.Days[day] = QStringLiteral("24");
            result.Over24 = true;
        } else if (hours > 18) {
            result.Over18 = true;
        }
    }
    return QString();
}

// Texts longer than their columns would be cut by some databases: they are refused, naming the field.
QString TTimesheetModel::CheckTextLengths(int rowNumber, const TEnteredRow& row,
                                          const TTimesheetRules& rules) const
{
    // Unlike the task check, the phase length is tested on the shown text, not on the checked
    // values.
    if (rules.ManualPhaseEntry &&
        !TextFits(QStringLiteral("Phases"), QStringLiteral("PhaseID"), row.Texts[kPhaseColumn]))
        return TranslateMsg(QStringLiteral("Phases cannot be longer than 15 characters."));
    const int commentLength = TextColumnLength(identity_.Subject.Table, QStringLiteral("Comments"));
    // A Comments length of zero or less skips every comment check.
    if (commentLength <= 0)
        return QString();
    const auto tooLong = [&](const QString& comment) { return CharacterCount(comment) > commentLength; };
    if (rules.DailyComments) {
        // With daily comments, only days whose hours cell is not blank are checked, and the loop
        // stops at the shorter of the two lists.
        for (int day = 0; day < row.Days.size() && day < row.DayComments.size(); ++day)
            if (!row.Days[day].trimmed().isEmpty() && tooLong(row.DayComments[day]))
                return CommentTooLong(RowAndDay(rowNumber, identity_.PeriodStart.addDays(day)),
                                      commentLength);
    } else if (tooLong(row.Comment)) {
        return CommentTooLong(RowPrefix(rowNumber), commentLength);
    }
    return QString();
}

QList<TTimeEntry> TTimesheetModel::EntriesOf(const QList<TEnteredRow>& rows,
                                             const TTimesheetRules& rules) const
{
    QList<TTimeEntry> entries;
    const double increment = rules.MinimumBillingIncrement;
    for (const TEnteredRow& row : rows) {
        const TAccountIDs account = SavedAccountIDs(row, rules);
        for (int day = 0; day < row.Days.size(); ++day) {
            double hours = 0;
            // A cell that ParseHours rejects produces no record.
            if (!ParseHours(row.Days[day], hours))
                continue;
            TTimeEntry entry;
            entry.Account = account;
            entry.WorkDate = identity_.PeriodStart.addDays(day);
            // Small amounts are raised to the increment: with an increment of 0.25, 0.1 hours is
            // saved as 0.25, while 1.1 hours stays 1.1.
            entry.Hours = increment > 0 && hours < increment ? increment : hours;
            // QList::value returns an empty string for a missing day comment instead of reading
            // past the list.
            entry.Comments = rules.DailyComments ? row.DayComments.value(day) : row.Comment;
            entries.append(entry);
        }
    }
    return entries;
}

TTimesheetSave TTimesheetModel::SaveOf(const QList<TTimeEntry>& entries, double hoursPerDay,
                                       bool noHolidaysOnWeekends) const
{
    TTimesheetSave save;
    // The subject and period come from the load, not from anything chosen since.
    save.Subject = identity_.Subject;
    save.From = identity_.PeriodStart;
    save.To = identity_.PeriodEnd;
    save.BillingType = identity_.BillingType;
    save.Submitted = lock_.Submitted;
    save.Approved = lock_.Approved;
    save.Entries = entries;
    save.HoursPerDay = hoursPerDay;
    save.NoHolidaysOnWeekends = noHolidaysOnWeekends;
    // The fingerprint lets the write replace the stored records only while they still match what
    // was loaded or last saved.
    save.LoadedFingerprint = storedFingerprint_;
    return save;
}
