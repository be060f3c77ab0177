// Submitting, approving and rejecting weeks from the main window, and project approval.

#include "support/main_window_test.h"

#include "mail/mail.h"
#include "support/smtp_test_server.h"
#include "util/quor_time.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Accounts handed to AddTime: client, project and task for the website work, client and project
// only for the audit.
const QStringList kWebsite = {"C1", "P1", "T1"};
const QStringList kAudit = {"C2", "P2"};

class TimesheetApproval : public MainWindowTest
{
protected:
    // "submitted approved projectApproved" of every record of the employee, in date order.
    QStringList Flags(const QString& employee) const
    {
        QStringList flags;
        // Ordered by ProjectID within a date, so one employee's two records on the same day come
        // P1 before P2, as the project approval test relies on.
        TRows rows = ::Open(DM->qry3,
                            "SELECT WorkDate, Submitted, Approved, ProjectApproved FROM EmployeeTime"
                            " WHERE EmployeeID = :employee ORDER BY WorkDate, ProjectID",
                            {{":employee", employee}});
        while (rows.Next())
            flags << QStringLiteral("%1 %2 %3 %4")
                         .arg(rows.Date("WorkDate").toString("MM-dd"))
                         .arg(rows.Integer("Submitted"))
                         .arg(rows.Integer("Approved"))
                         .arg(rows.Integer("ProjectApproved"));
        return flags;
    }

    QStringList AuditTexts() const
    {
        QStringList texts;
        TRows rows = ::Open(DM->qry3, "SELECT EmployeeID, State FROM Audit ORDER BY ModifyDate");
        // An audit entry with no employee, as an equipment week writes, is shown as "-".
        while (rows.Next())
            texts << (rows.IsNull("EmployeeID") ? QString("-") : rows.Text("EmployeeID")) + ": " +
                         rows.Text("State");
        return texts;
    }

    double BankedTime(const QString& employee) const
    {
        TRows rows =
            ::Open(DM->qry3, "SELECT BankedTime FROM Employees WHERE EmployeeID = :id", {{":id", employee}});
        // Gives -1 when the employee row is missing, so a missing row differs from zero banked
        // time.
        return rows.Next() ? rows.Real("BankedTime") : -1;
    }

    void OpenAsUser(const std::function<void(TConfig&)>& options = {})
    {
        // The login account must exist as an employee of level "U" before the window opens as that
        // user.
        AddEmployee(SystemUser(), "U");
        OpenAsSystemUser(options);
        ShowWeek(kWeek);
    }

    void OpenAdministratorOnE1(const std::function<void(TConfig&)>& options = {})
    {
        Open(options);
        ChooseEmployee("E1");
        ShowWeek(kWeek);
    }
};

TEST_P(TimesheetApproval, AUserSubmitsAShortWeekAfterConfirmingIt)
{
    OpenAsUser([](TConfig& config) { config.HoursPerWeek = 40; });
    ChooseAccount(0, 1, "C1");
    Type(kMonday, 1, "8");
    Type(kTuesday, 1, "7.5");
    // Two Yes answers are queued in the order the questions come: first to save the modified grid,
    // then to submit a week of 15.5 hours against the normal 40.
    prompter_.AnswerButton(idYes).AnswerButton(idYes);
    Command("btnSubmit")->trigger();

    EXPECT_EQ(NewMessages(),
              QStringList({"Time sheet has been modified, save now?",
                           "You have entered less hours than are normal. Are you sure you want to "
                           "submit this timesheet?"}));
    EXPECT_EQ(Flags(SystemUser()), QStringList({"11-02 1 0 0", "11-03 1 0 0"}));
    EXPECT_EQ(AuditTexts(), QStringList({SystemUser() + ": submitted timesheet"}));
    EXPECT_EQ(Status(), "Submitted");
    EXPECT_FALSE(Grid()->isEnabled());
    EXPECT_FALSE(Command("btnSubmit")->isEnabled());
    EXPECT_FALSE(Command("btnRejectTimesheet")->isEnabled()) << "a user does not reject";
}

TEST_P(TimesheetApproval, TheLargestWeekIsEnforcedOrQuestioned)
{
    AddEmployee(SystemUser(), "U");
    // 20 + 20 + 12 = 52 hours, above the MaxHoursPerWeek of 50 set below.
    AddTime(SystemUser(), kWeek, kWebsite, 20);
    AddTime(SystemUser(), kWeek.addDays(1), kWebsite, 20);
    AddTime(SystemUser(), kWeek.addDays(2), kWebsite, 12);
    for (const bool enforce : {true, false}) {
        SCOPED_TRACE(enforce ? "enforced" : "questioned");
        OpenAsSystemUser([enforce](TConfig& config) {
            config.MaxHoursPerWeek = 50;
            config.EnforceMaxHoursPerWeek = enforce;
        });
        ShowWeek(kWeek);
        // When enforced, only OK is offered; when questioned, No declines. Either way the week
        // stays unsubmitted.
        prompter_.AnswerButton(enforce ? idOK : idNo);
        Command("btnSubmit")->trigger();
        EXPECT_EQ(NewMessages(),
                  QStringList({enforce ? "You have entered more hours than are allowed."
                                       : "You have entered more hours than are normal. Are you sure "
                                         "you want to submit this timesheet?"}));
        EXPECT_EQ(Flags(SystemUser()).first(), "11-02 0 0 0");
        // Closing between passes lets the next pass open a fresh window with the other setting.
        Close();
    }
}

TEST_P(TimesheetApproval, ALongerPeriodSubmitsItsFirstSevenDaysOnly)
{
    AddEmployee(SystemUser(), "U");
    AddTime(SystemUser(), kWeek, kWebsite, 8);
    AddTime(SystemUser(), kWeek.addDays(7), kWebsite, 8);
    OpenAsSystemUser([](TConfig& config) {
        // Two weeks are shown; HoursPerWeek is zero and no answer is queued for any question.
        config.TimesheetEntryPeriod = 2;
        config.HoursPerWeek = 0;
    });
    ShowWeek(kWeek);
    Command("btnSubmit")->trigger();

    // Only the first week's record is submitted; the record seven days later keeps Submitted 0.
    EXPECT_EQ(Flags(SystemUser()), QStringList({"11-02 1 0 0", "11-09 0 0 0"}));
}

TEST_P(TimesheetApproval, ApprovalBanksTheOvertimeOnceAndRejectionReturnsTheWeek)
{
    Exec("UPDATE Employees SET BankedTime = 2 WHERE EmployeeID = 'E1'");
    // Both records are stored already submitted; their 45 hours are 5 over the 40 normal hours.
    AddTime("E1", kWeek, kWebsite, 25, "", 0, 1);
    AddTime("E1", kWeek.addDays(1), kWebsite, 20, "", 0, 1);
    OpenAdministratorOnE1([](TConfig& config) { config.HoursPerWeek = 40; });
    ASSERT_TRUE(Command("btnApprove")->isEnabled());
    Command("btnApprove")->trigger();

    EXPECT_EQ(Flags("E1"), QStringList({"11-02 1 1 0", "11-03 1 1 0"}));
    // 2 hours banked before plus the 5 hours of overtime gives 7.
    EXPECT_EQ(BankedTime("E1"), 7.0);
    EXPECT_EQ(Status(), "Approved");
    EXPECT_TRUE(Grid()->isEnabled()) << "the administrator may still edit";
    // A second approval adds another audit entry but no more banked time.
    Command("btnApprove")->trigger();
    EXPECT_EQ(BankedTime("E1"), 7.0) << "a week approved again banks nothing more";

    // Rejection clears both Submitted and Approved and opens the week for submitting again.
    Command("btnRejectTimesheet")->trigger();
    EXPECT_EQ(Flags("E1"), QStringList({"11-02 0 0 0", "11-03 0 0 0"}));
    EXPECT_EQ(Status(), "Rejected");
    EXPECT_TRUE(Command("btnSubmit")->isEnabled());
    EXPECT_EQ(AuditTexts(),
              QStringList({"E1: approved timesheet", "E1: approved timesheet", "E1: rejected timesheet"}));
}

TEST_P(TimesheetApproval, TheEmployeeIsMailedWhenTheWeekIsApproved)
{
    TSmtpTestServer server;
    Exec("UPDATE Employees SET EMail = 'e1@example.com' WHERE EmployeeID = 'E1'");
    AddTime("E1", kWeek, kWebsite, 8, "", 0, 1);
    OpenAdministratorOnE1();
    // Mail settings are set after the window opens and point at the local test server's port.
    Config->EmailOnApproved = true;
    Config->Mail->HostAddress = "127.0.0.1";
    Config->Mail->SMTPPort = server.Port();
    Config->Mail->From = "office@example.com";
    Command("btnApprove")->trigger();

    // Exactly one recipient, the employee's address.
    EXPECT_EQ(server.CommandsStartingWith("RCPT"), QList<QByteArray>({"RCPT TO:<e1@example.com>"}));
    // The body is quoted-printable: its soft line breaks go.
    const QByteArray message = server.Only().Data.replace("=\r\n", "");
    EXPECT_TRUE(message.contains("Subject: Timesheet approved")) << message.toStdString();
    EXPECT_TRUE(message.contains(("This is a notification that your timesheet for the week starting " +
                                  ShortDateText(kWeek) + " has been approved.")
                                     .toUtf8()))
        << message.toStdString();
}

TEST_P(TimesheetApproval, UnusualHolidayHoursAreQuestionedBeforeApproval)
{
    // A submitted holiday record of 4 hours on Wednesday with no accounts, a value the approval
    // questions.
    AddTime("E1", kWeek.addDays(2), {}, 4, "", 1, 1);
    OpenAdministratorOnE1();
    // No declines, so the record stays submitted and unapproved.
    prompter_.AnswerButton(idNo);
    Command("btnApprove")->trigger();

    EXPECT_EQ(NewMessages(),
              QStringList({"At least one day has an unusual value for holiday hours. Are you sure "
                           "you want to approve this timesheet?"}));
    EXPECT_EQ(Flags("E1"), QStringList({"11-04 1 0 0"}));
}

TEST_P(TimesheetApproval, ARejectionMailThatCannotGoIsReportedAndTheRejectionStands)
{
    Exec("UPDATE Employees SET EMail = 'e1@example.com' WHERE EmployeeID = 'E1'");
    AddTime("E1", kWeek, kWebsite, 8, "", 0, 1);
    OpenAdministratorOnE1();
    // Switched on once the program runs, so that no reminder check at start-up mails first.
    Config->SendEmailReminders = true;
    Config->Mail->HostAddress = "127.0.0.1";
    Config->Mail->SMTPPort = 1; // nobody listens
    Config->Mail->From = "office@example.com";
    // OK dismisses the warning about the mail that could not be sent.
    prompter_.AnswerButton(idOK);
    Command("btnRejectTimesheet")->trigger();

    ASSERT_EQ(prompter_.Messages().size(), 1);
    EXPECT_EQ(prompter_.Messages()[0].Caption, "Warning");
    // The week is rejected even though the mail failed.
    EXPECT_EQ(Flags("E1"), QStringList({"11-02 0 0 0"}));
}

TEST_P(TimesheetApproval, AProjectIsApprovedAndRejectedOnItsOwnRecords)
{
    AddEmployee("E2", "U");
    // P1 holds E1's 3 hours and E2's 4 hours; E2's 5 hours go to P2.
    AddTime("E1", kWeek, kWebsite, 3);
    AddTime("E2", kWeek, kWebsite, 4);
    AddTime("E2", kWeek, kAudit, 5);
    Open();
    // The menu command switches the window to project approval; the second trigger below switches
    // it back.
    Command("Approveprojects1")->trigger();
    EXPECT_TRUE(List("cboApproveProject")->isVisible());
    EXPECT_FALSE(List("cboEmployee")->isVisible());
    EXPECT_EQ(window_->findChild<QLabel*>("lblEmployee")->text(), "Project:");
    EXPECT_FALSE(Command("btnSave")->isEnabled());

    ShowWeek(kWeek);
    TLookupCombo* projects = List("cboApproveProject");
    const int row = projects->RowOfId("P1");
    projects->setCurrentIndex(row);
    emit projects->activated(row);
    // 3 + 4 = 7 hours of both employees on one row; row 2 stays empty because P2 is not shown.
    EXPECT_EQ(RowTexts(1)[kMonday], "7.00") << "both employees' hours on the project";
    EXPECT_EQ(RowTexts(2)[0], "");

    Command("btnApprove")->trigger();
    EXPECT_EQ(Status(), "Project approved");
    // Only the P1 records gain ProjectApproved; E2's P2 record, second in ProjectID order, keeps
    // 0.
    EXPECT_EQ(Flags("E2"), QStringList({"11-02 0 0 1", "11-02 0 0 0"}));
    EXPECT_EQ(Flags("E1"), QStringList({"11-02 0 0 1"}));

    // P2 is approved directly so that rejecting P1 can be shown to leave P2's approval alone.
    Exec("UPDATE EmployeeTime SET ProjectApproved = 1 WHERE ProjectID = 'P2'");
    Command("btnRejectTimesheet")->trigger();
    EXPECT_EQ(Flags("E2"), QStringList({"11-02 0 0 0", "11-02 0 0 1"}))
        << "another project keeps its approval";

    Command("Approveprojects1")->trigger();
    EXPECT_FALSE(List("cboApproveProject")->isVisible());
    EXPECT_EQ(window_->findChild<QLabel*>("lblEmployee")->text(), "Employee:");
}

TEST_P(TimesheetApproval, AnEquipmentWeekIsAuditedWithoutAnEmployee)
{
    Exec("INSERT INTO Equipment (EquipmentID, Description, Active) VALUES ('X1', 'Excavator', 1)");
    // Three regular hours for the excavator on the week's Monday.
    Exec("INSERT INTO EquipmentTime (EquipmentID, WorkDate, Hours, BillingType) VALUES ('X1', :day, 3, 0)",
         {{":day", kWeek}});
    Open([](TConfig& config) {
        config.HideEquipment = false;
        config.HoursPerWeek = 40;
    });
    TLookupCombo* equipment = List("cboEquipment");
    const int row = equipment->RowOfId("X1");
    equipment->setCurrentIndex(row);
    emit equipment->activated(row);
    ShowWeek(kWeek);
    Command("btnSubmit")->trigger();

    // Despite HoursPerWeek 40, three hours bring no short-week question.
    EXPECT_TRUE(NewMessages().isEmpty()) << "equipment has no normal week";
    // The null employee shows as "-" and the equipment ID follows the state in parentheses.
    EXPECT_EQ(AuditTexts(), QStringList({"-: submitted timesheet (X1)"}));
    EXPECT_TRUE(HasRows(DM->qry3, "SELECT Submitted FROM EquipmentTime WHERE Submitted = 1"));
}

TALLYHOUR_DATABASE_TESTS(TimesheetApproval);

} // namespace
