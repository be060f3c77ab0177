// The timesheet's rules without a window: who may save which timesheet, what a row must hold, and
// the records a save writes.

#include "timesheet/timesheet_model.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Every identity built below starts its week here. With the US English locale set in SetUp, the
// row-check messages print this day as 11/2/26.
const QDate kMonday(2026, 11, 2);

// Only the key value varies. An empty id stands for a week loaded with no employee chosen, which
// is the case MissingSubjectWarning and AssignSubject act on.
TTimeSubject Employee(const QString& id)
{
    return {QStringLiteral("EmployeeTime"), QStringLiteral("EmployeeID"), id, false, {}};
}

// The period runs seven days, from kMonday to kMonday + 6. The login defaults to U1, the same
// login the lock-table test passes to ReadOnlyReason, so those cases never fail the other-user
// rule.
TTimesheetIdentity WeekOf(const QString& employee, QChar level, const QString& login = QStringLiteral("U1"))
{
    TTimesheetIdentity identity;
    identity.Subject = Employee(employee);
    identity.LoginID = login;
    identity.Level = level;
    identity.PeriodStart = kMonday;
    identity.PeriodEnd = kMonday.addDays(6);
    return identity;
}

// Only the client column holds a name and ID (Acme, C1); the other four are empty. DayComments
// gets one empty entry per day passed in, so a test can set DayComments[i] for any of those days
// without resizing.
TEnteredRow Row(const QStringList& days, const QString& comment = {})
{
    TEnteredRow row;
    row.Texts = {QStringLiteral("Acme"), QString(), QString(), QString(), QString()};
    row.IDs = {QStringLiteral("C1"), QString(), QString(), QString(), QString()};
    row.Days = days;
    for (int i = 0; i < days.size(); ++i)
        row.DayComments.append(QString());
    row.Comment = comment;
    return row;
}

// The five terms are given in column order. They are the words the checks put into messages, for
// example "You must enter a Project..." and "Design is not a valid Task.". Every other rule keeps
// its default.
TTimesheetRules DefaultRules()
{
    TTimesheetRules rules;
    rules.Terms = {QStringLiteral("Client"), QStringLiteral("Project"), QStringLiteral("Task"),
                   QStringLiteral("Phase"), QStringLiteral("Action")};
    return rules;
}

class TimesheetModel : public ::testing::Test
{
protected:
    // The checks parse and print numbers and dates in the default locale. Pinning US English makes
    // "7,5" invalid and Monday print as 11/2/26. TearDown puts the saved locale back so later
    // tests see the usual default.
    void SetUp() override
    {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(saved_); }

    QLocale saved_;
};

// One row of the lock table. Editable, Save and Submit are the expected results of IsEditable,
// SaveAllowed and SubmitAllowed. Save also predicts whether ReadOnlyReason for U1 comes back
// empty.
struct TLockCase
{
    const char* Name;
    QChar Level;
    bool ManagersEdit;
    TTimesheetLock Lock;
    bool Editable;
    bool Save;
    bool Submit;
};

TEST_F(TimesheetModel, TheLockStateDecidesWhatTheUserMayDo)
{
    // Sets only the three flags. PastEntryClosed keeps its default, so it is tested on its own in
    // closedPeriod.
    const auto lock = [](bool records, bool submitted, bool approved) {
        TTimesheetLock state;
        state.HasRecords = records;
        state.Submitted = submitted;
        state.Approved = approved;
        return state;
    };
    TTimesheetLock closedPeriod;
    closedPeriod.PastEntryClosed = true;
    // A user loses edit, save and submit once the week is submitted or approved. Managers who may
    // edit (M, T) and the administrator keep edit and save on such a week but never submit. The
    // flags count only when records exist, and a closed period stays editable but can be neither
    // saved nor submitted.
    const TLockCase cases[] = {
        {"open week of a user", u'U', false, lock(true, false, false), true, true, true},
        {"submitted week of a user", u'U', false, lock(true, true, false), false, false, false},
        {"approved week of a user", u'U', false, lock(true, false, true), false, false, false},
        {"submitted week, manager who may not edit", u'M', false, lock(true, true, false), false, false,
         false},
        {"approved week, manager who may edit", u'M', true, lock(true, true, true), true, true, false},
        {"approved week, second manager who may edit", u'T', true, lock(true, false, true), true, true,
         false},
        {"approved week, administrator", u'A', false, lock(true, true, true), true, true, false},
        {"flags without records", u'U', false, lock(false, true, true), true, true, true},
        {"period closed to the user", u'U', false, closedPeriod, true, false, false},
    };
    // A fresh model per case, so no lock state from one case reaches the next.
    for (const TLockCase& c : cases) {
        TTimesheetIdentity identity = WeekOf(QStringLiteral("E1"), c.Level);
        identity.ManagersEditTimesheets = c.ManagersEdit;
        TTimesheetModel model;
        model.Load(identity, c.Lock);
        EXPECT_EQ(model.IsEditable(), c.Editable) << c.Name;
        EXPECT_EQ(model.SaveAllowed(), c.Save) << c.Name;
        EXPECT_EQ(model.SubmitAllowed(), c.Submit) << c.Name;
        EXPECT_EQ(model.ReadOnlyReason(QStringLiteral("U1")).isEmpty(), c.Save) << c.Name;
    }
}

// Before any Load there is nothing to save. After Load, only the login stored in the identity (M1)
// gets an empty reason. Unload returns the model to the first message.
TEST_F(TimesheetModel, OnlyTheUserWhoLoadedAnOpenTimesheetMaySaveIt)
{
    TTimesheetModel model;
    EXPECT_EQ(model.ReadOnlyReason(QStringLiteral("U1")), "There is no timesheet to save.");

    model.Load(WeekOf(QStringLiteral("E1"), u'M', QStringLiteral("M1")), {});
    EXPECT_EQ(model.ReadOnlyReason(QStringLiteral("M1")), "");
    EXPECT_EQ(model.ReadOnlyReason(QStringLiteral("U2")),
              "This timesheet was opened by another user and cannot be saved.");

    model.Unload();
    EXPECT_FALSE(model.IsLoaded());
    EXPECT_EQ(model.ReadOnlyReason(QStringLiteral("M1")), "There is no timesheet to save.");
}

// Project mode overrides the level: even an administrator gets the project-approval reason and
// cannot submit.
TEST_F(TimesheetModel, AProjectViewIsNeverSaved)
{
    TTimesheetIdentity identity = WeekOf(QStringLiteral("E1"), u'A');
    identity.ProjectMode = true;
    TTimesheetModel model;
    model.Load(identity, {});
    EXPECT_EQ(model.ReadOnlyReason(QStringLiteral("U1")),
              "Timesheets cannot be saved while projects are being approved.");
    EXPECT_FALSE(model.SubmitAllowed());
}

TEST_F(TimesheetModel, ASubmissionClosesTheWeekToEveryoneButTheAdministrator)
{
    // After MarkSubmitted and CloseUnlessAdministrator, only level A can still save. MarkRejected
    // clears Submitted for every level.
    for (const QChar level : {u'U', u'M', u'A'}) {
        TTimesheetModel model;
        model.Load(WeekOf(QStringLiteral("E1"), level), {});
        model.MarkSubmitted();
        model.CloseUnlessAdministrator();
        EXPECT_EQ(model.SaveAllowed(), level == u'A') << level.toLatin1();
        model.MarkRejected();
        EXPECT_FALSE(model.Lock().Submitted);
    }
}

// For a manager, an empty subject produces a warning that names the term passed in. AssignSubject
// fills the subject once and returns true. A second call returns false and leaves E2, and the save
// built afterwards carries E2.
TEST_F(TimesheetModel, HoursTypedForNobodyGoToTheFirstSubjectChosenOnly)
{
    TTimesheetModel model;
    model.Load(WeekOf(QString(), u'M'), {});
    EXPECT_EQ(model.MissingSubjectWarning(QStringLiteral("Employee")),
              "You must select an Employee before saving.");

    EXPECT_TRUE(model.AssignSubject(Employee(QStringLiteral("E2"))));
    EXPECT_EQ(model.Identity().Subject.KeyValue, "E2");
    EXPECT_FALSE(model.AssignSubject(Employee(QStringLiteral("E3"))))
        << "a chosen subject changes only by a load";
    EXPECT_EQ(model.SaveOf({}, 8, false).Subject.KeyValue, "E2");
    EXPECT_EQ(model.MissingSubjectWarning(QStringLiteral("Employee")), "");
}

// An EquipmentTime subject gets the equipment wording whatever term is passed. For an employee
// subject the term follows a fixed "an", giving "an Worker". A user-level week gets no warning,
// even with no employee.
TEST_F(TimesheetModel, TheSubjectWarningNamesWhatIsMissing)
{
    TTimesheetIdentity equipment = WeekOf(QString(), u'A');
    equipment.Subject = {
        QStringLiteral("EquipmentTime"), QStringLiteral("EquipmentID"), QString(), false, {}};
    TTimesheetModel model;
    model.Load(equipment, {});
    EXPECT_EQ(model.MissingSubjectWarning(QStringLiteral("Employee")),
              "You must select a piece of equipment before saving.");
    model.Load(WeekOf(QString(), u'T'), {});
    EXPECT_EQ(model.MissingSubjectWarning(QStringLiteral("Worker")),
              "You must select an Worker before saving.");
    model.Load(WeekOf(QString(), u'U'), {});
    EXPECT_EQ(model.MissingSubjectWarning(QStringLiteral("Employee")), "");
}

// Rules may be empty and is then skipped. Row edits the base row from Row(). An empty Failure
// means the row passes.
struct TRowCase
{
    const char* Name;
    std::function<void(TTimesheetRules&)> Rules;
    std::function<void(TEnteredRow&)> Row;
    QString Failure;
};

TEST_F(TimesheetModel, RowsAreCheckedBeforeAnythingIsWritten)
{
    // Only Monday is filled, so every day-level failure names 11/2/26.
    const auto days = [](const QString& monday) {
        return QStringList{monday, QString(), QString(), QString(), QString(), QString(), QString()};
    };
    // Hours must be a plain locale number of zero or more. A forced column is not required when it
    // is hidden or when the row has no hours ("0" counts as none here). Typed tasks and phases are
    // capped at 15 characters and comments at 1000. A name with no ID fails unless manual entry is
    // on for that column.
    const TRowCase cases[] = {
        {"hours", {}, [&](TEnteredRow& r) { r.Days = days("7.5"); }, ""},
        {"no number",
         {},
         [&](TEnteredRow& r) { r.Days = days("abc"); },
         "Row 1, 11/2/26: \"abc\" is not a valid number of hours."},
        {"a unit after the number",
         {},
         [&](TEnteredRow& r) { r.Days = days("8h"); },
         "Row 1, 11/2/26: \"8h\" is not a valid number of hours."},
        {"another format's decimal comma",
         {},
         [&](TEnteredRow& r) { r.Days = days("7,5"); },
         "Row 1, 11/2/26: \"7,5\" is not a valid number of hours."},
        {"negative hours",
         {},
         [&](TEnteredRow& r) { r.Days = days("-3"); },
         "Row 1, 11/2/26: hours cannot be negative."},
        {"forced project missing", [](TTimesheetRules& r) { r.Forced[kProjectColumn] = true; },
         [&](TEnteredRow& r) { r.Days = days("8"); }, "You must enter a Project for every timesheet entry."},
        {"forced project in a hidden column",
         [](TTimesheetRules& r) {
             r.Forced[kProjectColumn] = true;
             // Hiding the forced column lifts the requirement, so this case passes with no
             // project.
             r.Hidden[kProjectColumn] = true;
         },
         [&](TEnteredRow& r) { r.Days = days("8"); }, ""},
        {"forced project on a row without hours", [](TTimesheetRules& r) { r.Forced[kProjectColumn] = true; },
         [&](TEnteredRow& r) { r.Days = days("0"); }, ""},
        {"manual task of 16 characters", [](TTimesheetRules& r) { r.ManualTaskEntry = true; },
         [](TEnteredRow& r) { r.Texts[kTaskColumn] = QStringLiteral("A23456789012345B"); },
         "Tasks cannot be longer than 15 characters."},
        {"manual phase of 16 characters", [](TTimesheetRules& r) { r.ManualPhaseEntry = true; },
         [](TEnteredRow& r) { r.Texts[kPhaseColumn] = QStringLiteral("A23456789012345B"); },
         "Phases cannot be longer than 15 characters."},
        {"comment of 1001 characters",
         {},
         [](TEnteredRow& r) { r.Comment = QString(1001, u'x'); },
         "Row 1: the comment is longer than 1000 characters."},
        {"comment of 1000 emoji", {}, [](TEnteredRow& r) { r.Comment = QString(1000, QChar(0x263A)); }, ""},
        {"daily comment of 1001 characters", [](TTimesheetRules& r) { r.DailyComments = true; },
         [&](TEnteredRow& r) {
             r.Days = days("1");
             // A daily comment's failure names the day, unlike the row comment's "Row 1:".
             r.DayComments[0] = QString(1001, u'x');
         },
         "Row 1, 11/2/26: the comment is longer than 1000 characters."},
        {"a name that found no ID",
         {},
         [](TEnteredRow& r) { r.Texts[kTaskColumn] = QStringLiteral("Design"); },
         "Design is not a valid Task."},
        {"a task typed by hand has no ID to find", [](TTimesheetRules& r) { r.ManualTaskEntry = true; },
         [](TEnteredRow& r) { r.Texts[kTaskColumn] = QStringLiteral("NEWTASK"); }, ""},
    };
    for (const TRowCase& c : cases) {
        TTimesheetRules rules = DefaultRules();
        if (c.Rules)
            c.Rules(rules);
        // Seven empty days, so each case fills only what it tests, while Acme/C1 stays in the
        // client column.
        TEnteredRow row = Row({QString(), QString(), QString(), QString(), QString(), QString(), QString()});
        c.Row(row);
        QList<TEnteredRow> rows{row};
        TTimesheetModel model;
        model.Load(WeekOf(QStringLiteral("E1"), u'U'), {});
        EXPECT_EQ(model.CheckRows(rows, rules, {}).Failure, c.Failure) << c.Name;
    }
}

// 19 sets Over18. 25 sets Over24 and is rewritten in the caller's list to "24", while 19 is left
// as typed. The second row's 8 sets neither flag and produces no failure.
TEST_F(TimesheetModel, LongDaysAreFlaggedAndCutTo24)
{
    QList<TEnteredRow> rows{Row({"19", "25", "", "", "", "", ""}), Row({"", "", "8", "", "", "", ""})};
    TTimesheetModel model;
    model.Load(WeekOf(QStringLiteral("E1"), u'U'), {});
    const TRowCheck check = model.CheckRows(rows, DefaultRules(), {});
    EXPECT_EQ(check.Failure, "");
    EXPECT_TRUE(check.Over18);
    EXPECT_TRUE(check.Over24);
    EXPECT_EQ(rows[0].Days[1], "24");
    EXPECT_EQ(rows[0].Days[0], "19");
}

TEST_F(TimesheetModel, TooManyRowsAndInvalidAccountsStopTheCheck)
{
    TTimesheetRules rules = DefaultRules();
    // With one row allowed, two rows fail before any row content is looked at.
    rules.TimesheetRows = 1;
    QList<TEnteredRow> rows{Row({"1"}), Row({"2"})};
    TTimesheetModel model;
    model.Load(WeekOf(QStringLiteral("E1"), u'U'), {});
    EXPECT_EQ(
        model.CheckRows(rows, rules, {}).Failure,
        "Your timesheet cannot be saved because it has more rows than the amount set in the Timesheet Rows "
        "configuration setting.");

    rules.TimesheetRows = 10;
    QStringList asked;
    // Records every client ID it is asked about and rejects only C1. The single entry in asked
    // shows the check stops at the first failure instead of going on to row 2.
    const TAccountCheck check = [&](const TAccountIDs& values) {
        asked << values[kClientColumn];
        return values[kClientColumn] == QLatin1String("C1") ? QStringLiteral("C1 is not a valid Client.")
                                                            : QString();
    };
    rules.IDsInFirstColumn = true;
    rules.HideIDColumn = true;
    EXPECT_EQ(model.CheckRows(rows, rules, check).Failure, "C1 is not a valid Client.");
    EXPECT_EQ(asked, QStringList({"C1"}))
        << "the IDs behind hidden ID columns are checked, and the first failure ends";
}

// Each day text that is not blank becomes one entry dated from the loaded period. "0.1" and "0"
// are raised to the 0.25 increment, while "  " and "" are skipped. That gives three entries:
// Monday, Wednesday and Sunday.
TEST_F(TimesheetModel, EveryNonEmptyDayBecomesOneRecordOfTheLoadedPeriod)
{
    TTimesheetRules rules = DefaultRules();
    rules.MinimumBillingIncrement = 0.25;
    rules.ManualTaskEntry = true;
    TEnteredRow row = Row({"0.1", "  ", "0", "", "", "", "3"}, QStringLiteral("row comment"));
    row.Texts[kTaskColumn] = QStringLiteral("NEWTASK");
    row.IDs[kTaskColumn] = QStringLiteral("OLDTASK");
    TTimesheetModel model;
    model.Load(WeekOf(QStringLiteral("E1"), u'U'), {});

    const QList<TTimeEntry> entries = model.EntriesOf({row}, rules);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].WorkDate, kMonday);
    EXPECT_EQ(entries[0].Hours, 0.25);
    EXPECT_EQ(entries[1].WorkDate, kMonday.addDays(2));
    EXPECT_EQ(entries[1].Hours, 0.25) << "a day of 0 hours is a record too";
    EXPECT_EQ(entries[2].WorkDate, kMonday.addDays(6));
    // With manual task entry on, the typed NEWTASK is saved, not the row's older ID OLDTASK.
    EXPECT_EQ(entries[2].Account, TAccountIDs({"C1", "", "NEWTASK", "", ""}));
    EXPECT_EQ(entries[2].Comments, "row comment");

    rules.DailyComments = true;
    row.DayComments[6] = QStringLiteral("sunday");
    // With daily comments on, an entry takes its day's comment, here Sunday's DayComments[6], in
    // place of the row comment.
    EXPECT_EQ(model.EntriesOf({row}, rules).last().Comments, "sunday");
}

} // namespace
