// Hours typed into the main window reach the right timesheet or are asked about, whatever path the
// user takes: logging out and in, closing with a cell editor open, project approval, closed weeks,
// the options, copying rows, approving and commenting.

#include "support/main_window_test.h"

#include "util/quor_time.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kSaveQuestion = QStringLiteral("Time sheet has been modified, save now?");

// The using declarations make these protected helpers public, because the TLeaveCase lambdas call
// them through a TimesheetHoursKept reference from outside the class.
class TimesheetHoursKept : public MainWindowTest
{
public:
    using MainWindowTest::ChooseBillingType;
    using MainWindowTest::ChooseEmployee;
    using MainWindowTest::ShowWeek;

protected:
    // A manager logged in through the login dialog, showing E1's week.
    void OpenAsManagerShowingE1()
    {
        // M1 logs in as a manager so that E1's week can be shown; E2 is the user who logs in next.
        AddEmployee("M1", "M");
        AddEmployee("E2", "U");
        // The login answer must be queued before the window opens, because the login dialog shows
        // while the window opens.
        AnswerLoginWith("M1", "");
        OpenWithLogin();
        ASSERT_EQ(Config->LoginID, "M1");
        ChooseEmployee("E1");
        ShowWeek(kWeek);
    }

    void LogOutAndLogInAs(const QString& id)
    {
        // The answer is queued before the logout runs, because logging out shows the login dialog
        // for the next user.
        AnswerLoginWith(id, "");
        Command("LogOut1")->trigger();
        QApplication::processEvents();
    }

    QStringList DayColumn(int col) const
    {
        QStringList texts;
        // Row 0 is the header, so the rows read start at 1.
        for (int row = 1; row < Grid()->RowCount(); ++row)
            texts << Grid()->Cells(col, row);
        return texts;
    }

    // True when any Monday cell holds text other than blanks.
    bool AnyHoursShown() const { return DayColumn(kMonday).join("").trimmed().size() > 0; }
};

TEST_P(TimesheetHoursKept, TheNextUserNeverSeesOrSavesThePreviousUsersHours)
{
    OpenAsManagerShowingE1();
    Type(kMonday, 1, "3");
    // What the window shows while the next user logs in.
    QStringList shownDuringLogin;
    // The callback runs while the login dialog is up. Empty texts prove that the grid was cleared,
    // and the identity dropped, before the next user could see them.
    WhileLoginShows = [&] {
        shownDuringLogin << Grid()->Cells(kMonday, 1) << window_->Timesheet().Identity().LoginID;
    };
    // No discards the hours typed for E1, so nothing is saved for either employee.
    prompter_.AnswerButton(idNo);
    LogOutAndLogInAs("E2");

    EXPECT_EQ(Config->LoginID, "E2");
    EXPECT_EQ(NewMessages(), QStringList({kSaveQuestion})) << "asked once, for the user who typed";
    EXPECT_EQ(shownDuringLogin, QStringList({"", ""}));
    EXPECT_FALSE(AnyHoursShown());
    EXPECT_FALSE(Grid()->Modified);
    EXPECT_TRUE(StoredTime("E1").isEmpty());
    EXPECT_TRUE(StoredTime("E2").isEmpty());
    EXPECT_EQ(window_->Timesheet().Identity().Subject.KeyValue, "E2");
}

TEST_P(TimesheetHoursKept, YesAtLogoutSavesForTheEmployeeShown)
{
    OpenAsManagerShowingE1();
    // The editor is left open, so the typed 3 exists only in the cell editor when the logout asks.
    TypeWithoutLeaving(kMonday, 1, "3");
    prompter_.AnswerButton(idYes);
    LogOutAndLogInAs("E2");

    EXPECT_EQ(NewMessages(), QStringList({kSaveQuestion}));
    // Yes saves the hours under E1, the employee shown, and not under M1, who is logged in. The
    // record has no account IDs, so the stored line has blanks where they would be.
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02      3  0"}));
    EXPECT_TRUE(StoredTime("E2").isEmpty());
}

TEST_P(TimesheetHoursKept, HoursInAnOpenEditorAreAskedAboutAtClosing)
{
    OpenE1Week();
    TypeWithoutLeaving(kMonday, 1, "8");
    prompter_.AnswerButton(idYes);
    Close();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList({kSaveQuestion}));
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02      8  0"}));
}

// One way of leaving the week shown, with a name for the failure message.
struct TLeaveCase
{
    const char* Name;
    std::function<void(TimesheetHoursKept&)> Leave;
};

TEST_P(TimesheetHoursKept, LeavingAModifiedWeekAsksOncePerAction)
{
    AddEmployee("E2", "U");
    const TLeaveCase cases[] = {
        {"calendar pick", [](TimesheetHoursKept& t) { t.ShowWeek(kWeek.addDays(7)); }},
        {"billing type", [](TimesheetHoursKept& t) { t.ChooseBillingType(kOvertimeHours); }},
        {"employee", [](TimesheetHoursKept& t) { t.ChooseEmployee("E2"); }},
    };
    // Each case reopens E1's week, so one case's answer and close cannot affect the next.
    for (const TLeaveCase& c : cases) {
        OpenE1Week();
        TypeWithoutLeaving(kMonday, 1, "2");
        // No is answered, so after the one question the hours are dropped: they are not shown in
        // the new view and not stored after Close.
        prompter_.AnswerButton(idNo);
        c.Leave(*this);
        EXPECT_EQ(NewMessages(), QStringList({kSaveQuestion})) << c.Name;
        EXPECT_FALSE(AnyHoursShown()) << c.Name;
        Close();
        EXPECT_TRUE(StoredTime("E1").isEmpty()) << c.Name;
    }
}

TEST_P(TimesheetHoursKept, AProjectViewIsNeitherOfferedNorSavedUnderTheEmployee)
{
    AddEmployee("E2", "U");
    // P1 has 2 hours from E1 and 4 from E2, and E1 also has 5 hours on P2. The approval view of P1
    // therefore shows 2 + 4 = 6 on Monday.
    AddTime("E1", kWeek, {"C1", "P1", "T1"}, 2);
    AddTime("E1", kWeek, {"C2", "P2", "T2"}, 5);
    AddTime("E2", kWeek, {"C1", "P1", "T1"}, 4);
    OpenE1Week();
    Command("Approveprojects1")->trigger();
    TLookupCombo* projects = List("cboApproveProject");
    const int p1 = projects->RowOfId("P1");
    ASSERT_GE(p1, 0);
    projects->setCurrentIndex(p1);
    // Setting the index alone does not emit activated, so the test emits it as a user's pick
    // would.
    emit projects->activated(p1);
    ASSERT_EQ(Grid()->Cells(kMonday, 1), "6.00") << "both employees' hours on the project";
    // Hours typed and saved in the project view must not reach the database: the stored records
    // below are exactly the ones added above.
    Type(kTuesday, 1, "1");
    Command("Savetimesheet1")->trigger();
    projects->setCurrentIndex(projects->RowOfId("P2"));
    emit projects->activated(projects->RowOfId("P2"));
    Close();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList()) << "nothing the user may save, nothing to ask";
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1 P1 T1   2  0", "2026-11-02 C2 P2 T2   5  0"}));
    EXPECT_EQ(StoredTime("E2"), QStringList({"2026-11-02 C1 P1 T1   4  0"}));
}

TEST_P(TimesheetHoursKept, AWeekClosedToTheUserIsNotSavedByTheNextLoad)
{
    AddEmployee(SystemUser(), "U");
    OpenAsSystemUser([](TConfig& config) { config.PastTimeEntryPeriod = 1; });
    const QString closed = QStringLiteral("You are not allowed to enter timesheets for this date.");
    // Two OKs are queued for the two refusals: one when the closed week is shown and one when the
    // view moves on to the next week.
    prompter_.AnswerButton(idOK).AnswerButton(idOK);
    ShowWeek(kWeek);
    ASSERT_FALSE(Command("Savetimesheet1")->isEnabled());
    Type(kMonday, 1, "5");
    ShowWeek(kWeek.addDays(7));

    // Only the two refusals are shown, and no save question about hours typed into a week that
    // cannot be saved.
    EXPECT_EQ(NewMessages(), QStringList({closed, closed})) << "no question about hours that cannot be saved";
    EXPECT_TRUE(StoredTime(SystemUser()).isEmpty());
}

TEST_P(TimesheetHoursKept, AnApprovedWeekOfAUserIsReadOnlyOnEveryPath)
{
    AddEmployee(SystemUser(), "U");
    // The record is added as submitted and approved, in the same argument positions the loading
    // tests pass as Submitted and Approved.
    AddTime(SystemUser(), kWeek, {"C1", "P1", "T1"}, 8, {}, 0, 1, 1);
    OpenAsSystemUser();
    ShowWeek(kWeek);
    ASSERT_FALSE(Grid()->isEnabled());
    // Something marked the grid modified behind the user's back (a paste, a sort).
    Grid()->SetCells(kTuesday, 1, "4");
    Grid()->Modified = true;
    ShowWeek(kWeek.addDays(7));
    Close();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList());
    EXPECT_EQ(StoredTime(SystemUser()), QStringList({"2026-11-02 C1 P1 T1   8  0"}));
}

TEST_P(TimesheetHoursKept, TheOptionsKeepLoadedRowsBeyondTheConfiguredCount)
{
    // The three records differ in how much of the account they name, so each becomes a row of its
    // own: three rows plus the header gives the four rows checked below, more than the two
    // configured.
    AddTime("E1", kWeek, {"C1"}, 1);
    AddTime("E1", kWeek, {"C1", "P1"}, 2);
    AddTime("E1", kWeek, {"C1", "P1", "T1"}, 3);
    OpenE1Week([](TConfig& config) { config.TimesheetRows = 2; });
    ASSERT_EQ(Grid()->RowCount(), 4);
    // RefreshControls applies the options again; the rows that hold hours must survive it.
    window_->RefreshControls();

    EXPECT_EQ(Grid()->RowCount(), 4) << "rows with hours stay";
    QStringList monday = DayColumn(kMonday);
    monday.sort(); // where empty IDs sort differs between databases
    EXPECT_EQ(monday, QStringList({"1.00", "2.00", "3.00"}));
    Type(kTuesday, 1, "1");
    // OK is queued for the message that refuses the save because the rows exceed the configured
    // count.
    prompter_.AnswerButton(idOK);
    Save();
    EXPECT_EQ(NewMessages().last(),
              "Your timesheet cannot be saved because it has more rows than the amount set "
              "in the Timesheet Rows configuration setting.");
    // The three stored records are left as they were.
    EXPECT_EQ(StoredTime("E1").size(), 3);
}

TEST_P(TimesheetHoursKept, APastedRowBooksOnTheTaskOfItsOwnProject)
{
    // Two tasks of the same name in two projects.
    Exec("INSERT INTO Tasks (TaskID, Description, ProjectID, Active) VALUES ('T3', 'Design', 'P2', 1)");
    OpenE1Week();
    ChooseAccount(kTaskColumn, 1, "T3");
    ASSERT_EQ(RowTexts(1).mid(0, 3), QStringList({"Globex", "Audit", "Design"}));
    Type(kMonday, 1, "1");
    window_->findChild<TMFStringGrid*>("sgTimeSheet")->SetCurrentCell(kComment, 1);
    Command("Copyrow1")->trigger();
    Grid()->SetCurrentCell(kComment, 2);
    Command("Pasterow1")->trigger();
    Type(kTuesday, 2, "2");
    Save();

    // The copied row and the pasted row both carry Monday's 1 hour, and Tuesday's 2 is on the
    // pasted row. All three records book T3, so the paste kept the task of P2 rather than looking
    // the name up again.
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C2 P2 T3   1  0", "2026-11-02 C2 P2 T3   1  0",
                                             "2026-11-03 C2 P2 T3   2  0"}));
}

TEST_P(TimesheetHoursKept, APastedNameThatIsNoAccountOfTheRowIsRefused)
{
    OpenE1Week();
    // Review is a task of Globex's project, not of Acme's website.
    QApplication::clipboard()->setText("Acme\tWebsite\tReview\t\t\t1");
    Grid()->SetCurrentCell(kComment, 1);
    Command("Pasterow1")->trigger();
    prompter_.AnswerButton(idOK);
    Save();

    // The save names the task that does not belong to the row's project and stores nothing.
    EXPECT_EQ(NewMessages(), QStringList({"Review is not a valid Task."}));
    EXPECT_TRUE(StoredTime("E1").isEmpty());
}

TEST_P(TimesheetHoursKept, ApprovingAsksAboutTypedHoursAndShowsWhatIsApproved)
{
    AddTime("E1", kWeek, {"C1", "P1", "T1"}, 8);
    OpenE1Week();
    Type(kTuesday, 1, "4");
    // No drops the typed Tuesday hours before approving, so only the saved 8 hours are approved
    // and the Tuesday cell is empty.
    prompter_.AnswerButton(idNo);
    Command("Approvetimesheet1")->trigger();

    EXPECT_EQ(NewMessages(), QStringList({kSaveQuestion}));
    EXPECT_EQ(Grid()->Cells(kTuesday, 1), "") << "the hours not saved are not shown as approved";
    EXPECT_EQ(Status(), "Approved");
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1 P1 T1   8  0"}));
}

TEST_P(TimesheetHoursKept, ADailyCommentIsAChangeToSave)
{
    OpenE1Week([](TConfig& config) { config.DailyComments = true; });
    ChooseAccount(kClientColumn, 1, "C1");
    Type(kMonday, 1, "2");
    Save();
    ASSERT_FALSE(Grid()->Modified);
    Grid()->SetCurrentCell(kMonday, 1);
    // The comment text is queued as the answer to the text prompt that Add comment opens for the
    // current day cell.
    prompter_.AnswerText("met the client");
    Command("Addcomment1")->trigger();
    // Adding a comment alone marks the grid modified, so Close asks and Yes saves the comment with
    // the hours.
    ASSERT_TRUE(Grid()->Modified);
    prompter_.AnswerButton(idYes);
    Close();

    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1     2 met the client 0"}));
}

struct THoursTextCase
{
    const char* Name;
    QString Typed;
    QString Warning;
};

TEST_P(TimesheetHoursKept, HoursThatAreNoNumberAreNamedAndNeverSaved)
{
    OpenE1Week();
    ChooseAccount(kClientColumn, 1, "C1");
    const QString day = ShortDateText(kWeek);
    const THoursTextCase cases[] = {
        {"letters", "abc", "Row 1, " + day + ": \"abc\" is not a valid number of hours."},
        {"negative", "-3", "Row 1, " + day + ": hours cannot be negative."},
        {"above a day", "25",
         "Row 1, " + day + ": more than 24 hours. A day is saved with at most 24 hours."},
    };
    for (const THoursTextCase& c : cases) {
        // Calling NewMessages here drains what earlier steps left, so each case sees only its own
        // warning.
        NewMessages();
        prompter_.AnswerButton(idOK);
        Type(kMonday, 1, c.Typed);
        EXPECT_EQ(NewMessages(), QStringList({c.Warning})) << c.Name << ": said when the cell is left";
    }
    // The typed text is not a number and must stay as typed once the cell is left; the totals must
    // not rewrite it.
    prompter_.AnswerButton(idOK);
    Type(kMonday, 1, "abc");
    NewMessages();
    Grid()->SetCurrentCell(kTuesday, 1);
    EXPECT_EQ(Grid()->Cells(kMonday, 1), "abc") << "the totals leave a text that is no number as typed";
    prompter_.AnswerButton(idOK);
    // Saving repeats the same warning and stores nothing.
    Save();
    EXPECT_EQ(NewMessages(), QStringList({cases[0].Warning}));
    EXPECT_TRUE(StoredTime("E1").isEmpty());
}

TEST_P(TimesheetHoursKept, ADateTypedAfterACalendarPickLoadsItsWeek)
{
    AddTime("E1", kWeek.addDays(7), {"C1"}, 6);
    OpenE1Week();
    auto* picker = window_->findChild<QDateEdit*>("DateEdit1");
    picker->setFocus();
    // A key press puts the field into a typed state. The date is then set to one in the next week,
    // and leaving the field must load the week that holds it.
    QTest::keyClick(picker, Qt::Key_Up); // a key typed into the field
    picker->setDate(kWeek.addDays(8));
    Grid()->setFocus();
    QApplication::processEvents();

    EXPECT_EQ(window_->Timesheet().PeriodStart(), kWeek.addDays(7));
    EXPECT_EQ(Grid()->Cells(kMonday, 1), "6.00");
}

TEST_P(TimesheetHoursKept, ADateTypedAndLeftReloadsEvenWhenItEndsOnTheSameDay)
{
    OpenE1Week();
    // The record is added after the week was loaded, so only a reload can show it.
    AddTime("E1", kWeek, {"C1"}, 5); // saved meanwhile on another computer
    auto* picker = window_->findChild<QDateEdit*>("DateEdit1");
    picker->setFocus();
    // Up then Down leaves the date where it was, yet leaving a typed date must still reload the
    // week.
    QTest::keyClick(picker, Qt::Key_Up);
    QTest::keyClick(picker, Qt::Key_Down);
    ASSERT_EQ(picker->date(), kWeek);
    Grid()->setFocus();
    QApplication::processEvents();

    EXPECT_EQ(Grid()->Cells(kMonday, 1), "5.00");
}

TEST_P(TimesheetHoursKept, ASaveThatCannotReachTheDatabaseSaysSo)
{
    OpenE1Week();
    Type(kMonday, 1, "8");
    DM->Disconnect();
    // Yes answers the save question and OK answers the failure message; the close is refused, so
    // the window stays open.
    prompter_.AnswerButton(idYes).AnswerButton(idOK);
    window_->close();

    EXPECT_TRUE(window_->isVisible()) << "the hours typed are not lost";
    EXPECT_EQ(prompter_.MessageTexts(),
              QStringList({kSaveQuestion,
                           "The timesheet could not be saved: there is no connection to the database."}));
    // The connection and tables are restored before the second close, whose Yes then saves the 8
    // hours.
    ASSERT_TRUE(DM->Connect());
    ASSERT_TRUE(DM->CheckTables());
    prompter_.AnswerButton(idYes);
    Close();
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02      8  0"}));
}

TEST_P(TimesheetHoursKept, ASaveAfterTheServerDroppedTheConnectionReconnectsAndSaves)
{
    if (!CanEndConnectionOnServer())
        GTEST_SKIP() << "an embedded database has no server to drop the connection";
    OpenE1Week();
    // The loop runs twice, so the connection is dropped and restored twice. The second save
    // replaces 8 with 6, leaving one stored record.
    for (const char* hours : {"8", "6"}) {
        Type(kMonday, 1, hours);
        EndConnectionOnServer();
        Save();

        EXPECT_EQ(prompter_.MessageTexts(), QStringList()) << hours;
        EXPECT_EQ(window_->statusBar()->currentMessage(),
                  "The connection to the database was lost and has been restored.")
            << hours;
        EXPECT_FALSE(Grid()->Modified) << hours;
        EXPECT_EQ(StoredTime("E1"), QStringList({QStringLiteral("2026-11-02      %1  0").arg(hours)}));
    }
}

TEST_P(TimesheetHoursKept, ALogoutWhoseSaveFailsKeepsTheUserLoggedIn)
{
    OpenAsManagerShowingE1();
    Type(kMonday, 1, "3");
    // Three answers are queued: Yes to save, OK to the failure, and OK to the notice that the user
    // stays logged in.
    prompter_.AnswerButton(idYes).AnswerButton(idOK).AnswerButton(idOK);
    DM->Disconnect();
    Command("LogOut1")->trigger();

    EXPECT_EQ(Config->LoginID, "M1");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(NewMessages(), QStringList({kSaveQuestion,
                                          "The timesheet could not be saved: there is no connection to the "
                                          "database.",
                                          "You are still logged in: the timesheet could not be saved."}));
    EXPECT_TRUE(Grid()->Modified);
    // The connection is restored so later steps can use the database again.
    ASSERT_TRUE(DM->Connect());
    ASSERT_TRUE(DM->CheckTables());
}

TALLYHOUR_DATABASE_TESTS(TimesheetHoursKept);

} // namespace
