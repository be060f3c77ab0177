// The timesheet view on its own, without the main window: what it loads and submits reaches the
// window around it through its signals only, so a signal it forgets leaves the status bar and the
// commands behind.

#include "config/config.h"
#include "platform/mf_string_grid.h"
#include "timesheet/timesheet_view.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QDateEdit>
#include <QSignalSpy>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The week that is loaded, and the work date of the single seeded row of three hours.
const QDate kWeek(2026, 11, 2);
// The grid column that holds the seeded day's hours in the load test.
constexpr int kMonday = 5;

class TimesheetView : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // One client, one active employee and one unsubmitted, unapproved three-hour row make up
        // the week the tests load.
        Exec("INSERT INTO Clients (ClientID, Name, Active, AllowOvertime) VALUES ('C1', 'Acme', 1, 0)");
        Exec("INSERT INTO Employees (EmployeeID, Name, Level, Type, Active) VALUES ('E1', 'E one', 'U', 0, "
             "1)");
        Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, ClientID, Hours, Comments, BillingType,"
             " Submitted, Approved) VALUES ('E1', :day, 'C1', 3, '', 0, 0, 0)",
             {{":day", kWeek}});
        // The login is set before the view is built, since the view reads the configuration from
        // then on.
        Config->LoginID = QStringLiteral("E1");
        Config->EmployeeID = QStringLiteral("E1");
        Config->SecurityLevel = u'U';
        view_ = std::make_unique<TTimesheetView>();
        view_->ShapeGrid();
        view_->PrepareForFirstLogin();
        // The date is set last, after the view is prepared, so LoadTimeSheet picks the seeded
        // week.
        view_->findChild<QDateEdit*>("DateEdit1")->setDate(kWeek);
    }

    // The view reads the configuration until it goes.
    void TearDown() override
    {
        view_.reset();
        DatabaseTest::TearDown();
    }

    // Declared before view_, so it is destroyed after the view even without TearDown.
    TRecordingPrompter prompter_;
    std::unique_ptr<TTimesheetView> view_;
};

TEST_P(TimesheetView, ALoadReportsTheStatusTheTotalAndTheEvent)
{
    // The spies exist before the load, so they record every signal it sends.
    QSignalSpy status(view_.get(), &TTimesheetView::StatusChanged);
    QSignalSpy total(view_.get(), &TTimesheetView::GrandTotalChanged);
    QSignalSpy events(view_.get(), &TTimesheetView::CommandsMayChange);

    ASSERT_TRUE(view_->LoadTimeSheet(kRegularHours));

    EXPECT_EQ(view_->findChild<TMFStringGrid*>("sgTimeSheet")->Cells(kMonday, 1), "3.00");
    // Each load sends exactly one status and one command event. The total may be sent more than
    // once, so only its last value is checked.
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), "UnSubmitted");
    ASSERT_FALSE(total.isEmpty());
    EXPECT_EQ(total.last().at(0).toString(), "Grand Total Hours: 3.00");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0).at(0).value<TCommandEvent>(), TCommandEvent::TimesheetLoaded);
}

TEST_P(TimesheetView, ASubmissionReportsTheNewStatusAndTheEvent)
{
    ASSERT_TRUE(view_->LoadTimeSheet(kRegularHours));
    // These spies start after the load, so they hold only what the submission sends.
    QSignalSpy status(view_.get(), &TTimesheetView::StatusChanged);
    QSignalSpy events(view_.get(), &TTimesheetView::CommandsMayChange);
    prompter_.AnswerButton(idYes); // three hours are fewer than normal: submitted all the same

    view_->btnSubmitClick();

    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), "Submitted");
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().at(0).value<TCommandEvent>(), TCommandEvent::TimesheetSubmitted);
    EXPECT_TRUE(view_->Timesheet().Lock().Submitted);
    // The answer queued above was consumed, which shows the submission did ask.
    EXPECT_EQ(prompter_.UnusedAnswers(), 0);
}

TALLYHOUR_DATABASE_TESTS(TimesheetView);

} // namespace
