/*
 * Tests the weekly timesheet reminders: first PreviousTimesheetPeriod on its own, then
 * CheckForUnsubmittedTimesheets against a test database. The ReminderCheck fixture puts a
 * recording fake in place of the mail's SMTP client. Each test then inserts employees and time
 * rows, publishes the shared LastCheck and Lock options, and runs the check for a fixed day. It
 * then reads back the sent messages, the options as stored in the database and the log files. The
 * tests expect the run to take the lock in the shared options while mails go out and to release it
 * even after a failure. They expect LastCheck to move to today only when reminders were sent and
 * none of them failed.
 */
#include "mail/reminders.h"

#include "config/config.h"
#include "config/shared_options.h"
#include "data/data_module.h"
#include "data/sql.h"
#include "mail/mail.h"
#include "mail/smtp_client.h"
#include "platform/ini_file.h"
#include "util/errors.h"
#include "util/log_file.h"
#include "util/quor_time.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

// ---- the previous period ----

struct PeriodCase
{
    // The instance name shown in test output.
    const char* Name;
    TPeriodKind Kind;
    // 0 for Sunday and 1 for Monday, as kSunday and kMonday below.
    int StartOfWeek;
    QDate Today;
    // From and To are both inclusive days of the expected period.
    QDate From;
    QDate To;
};

class PreviousPeriod : public testing::TestWithParam<PeriodCase>
{
};

TEST_P(PreviousPeriod, CoversThePeriodBeforeTheCurrentOne)
{
    const PeriodCase& c = GetParam();
    const TDateRange period = PreviousTimesheetPeriod(c.Kind, c.StartOfWeek, c.Today);
    EXPECT_EQ(period.First, c.From);
    EXPECT_EQ(period.Last, c.To);
}

constexpr int kSunday = 0;
constexpr int kMonday = 1;

// 12 February 2014 is a Wednesday. With weeks from Monday, the current week starts on the 10th, so
// the previous one is 3 to 9 February, and on the 10th itself the answer is the same. From Sunday,
// the current week starts on the 9th, giving 2 to 8. BiWeekly gives the two weeks before the
// current one, 27 January to 9 February. Monthly gives the whole previous calendar month, 29 days
// after a leap February and December of the year before in January.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PreviousPeriod,
    testing::Values(PeriodCase{"WeeklyFromMonday", TPeriodKind::Weekly, kMonday, QDate(2014, 2, 12),
                               QDate(2014, 2, 3), QDate(2014, 2, 9)},
                    PeriodCase{"WeeklyOnTheFirstDayOfTheWeek", TPeriodKind::Weekly, kMonday,
                               QDate(2014, 2, 10), QDate(2014, 2, 3), QDate(2014, 2, 9)},
                    PeriodCase{"WeeklyFromSunday", TPeriodKind::Weekly, kSunday, QDate(2014, 2, 12),
                               QDate(2014, 2, 2), QDate(2014, 2, 8)},
                    PeriodCase{"WeeklyAcrossTheYear", TPeriodKind::Weekly, kMonday, QDate(2014, 1, 2),
                               QDate(2013, 12, 23), QDate(2013, 12, 29)},
                    PeriodCase{"Daily", TPeriodKind::Daily, kMonday, QDate(2014, 2, 12), QDate(2014, 2, 11),
                               QDate(2014, 2, 11)},
                    PeriodCase{"DailyOnTheFirstOfTheMonth", TPeriodKind::Daily, kMonday, QDate(2014, 3, 1),
                               QDate(2014, 2, 28), QDate(2014, 2, 28)},
                    PeriodCase{"BiWeekly", TPeriodKind::BiWeekly, kMonday, QDate(2014, 2, 12),
                               QDate(2014, 1, 27), QDate(2014, 2, 9)},
                    PeriodCase{"Monthly", TPeriodKind::Monthly, kMonday, QDate(2014, 2, 12),
                               QDate(2014, 1, 1), QDate(2014, 1, 31)},
                    PeriodCase{"MonthlyAfterALeapFebruary", TPeriodKind::Monthly, kMonday, QDate(2016, 3, 31),
                               QDate(2016, 2, 1), QDate(2016, 2, 29)},
                    PeriodCase{"MonthlyInJanuary", TPeriodKind::Monthly, kMonday, QDate(2014, 1, 1),
                               QDate(2013, 12, 1), QDate(2013, 12, 31)}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.Name); });

// ---- the check on a database ----

// Records every message instead of talking to a server; refuses or throws for chosen addresses.
class TFakeSmtpClient : public TSmtpClient
{
public:
    // DuringSend runs first, so a test can look at shared state while a send is under way. The
    // message is recorded before any address check, so refused and throwing sends still appear in
    // Messages. Each To entry is reduced to its bare address, and Throwing is checked before
    // Refused.
    bool Send(const TSmtpServer&, const TMailMessage& message, QString& error) override
    {
        if (DuringSend)
            DuringSend();
        Messages.append(message);
        for (const QString& entry : message.To) {
            const QString address = BareAddress(entry);
            if (Throwing.contains(address))
                throw TError(QStringLiteral("connection to the mail server lost"));
            if (Refused.contains(address)) {
                error = QStringLiteral("550 mailbox unavailable");
                return false;
            }
        }
        return true;
    }

    QList<TMailMessage> Messages;
    QSet<QString> Refused;
    QSet<QString> Throwing;
    // Runs at the start of each Send. Tests use it to read the stored lock or to start a second
    // check.
    std::function<void()> DuringSend;
};

// Wednesday 12 February 2014; with weekly periods from Monday the check looks at 3 to 9 February.
const QDate kToday(2014, 2, 12);
// 10:30 on kToday. The lock ages in the timing cases count back from this time.
const QDateTime kNow(kToday, QTime(10, 30));
// A Wednesday inside the checked period of 3 to 9 February.
const QDate kInPeriod(2014, 2, 5);

const QString kReminderSubject = QStringLiteral("Missing timesheet");
const QString kReminderBody =
    QStringLiteral("This is a reminder that you have not yet submitted a timesheet for last week.");
const QString kNoticeSubject = QStringLiteral("Unapproved timesheets");
// Ends with a blank line. The notice body then lists one employee ID per line, each ended by CR
// LF.
const QString kNoticeIntro = QStringLiteral("This is a reminder that timesheets for the following people "
                                            "have not yet been approved for last week.\r\n\r\n");

// The default of neither submitted nor approved stands for time that was only entered.
struct TTime
{
    bool Submitted = false;
    bool Approved = false;
};

class ReminderCheck : public DatabaseTest
{
protected:
    // Returns early when the base set-up failed or skipped. The fake is moved into the mail
    // settings, which own it, and smtp_ keeps a raw pointer to it for the checks.
    // ManagersApproveTimesheets is off, so only reminders go out unless a test turns it on.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto smtp = std::make_unique<TFakeSmtpClient>();
        smtp_ = smtp.get();
        TMail& mail = *Config->Mail;
        mail.SMTP = std::move(smtp);
        mail.HostAddress = QStringLiteral("mail.example.org");
        mail.From = QStringLiteral("office@example.org");
        Config->TimesheetEntryPeriod = 1;
        Config->StartOfWeek = kMonday;
        Config->ManagersApproveTimesheets = false;
    }

    // An employee; an empty manager or a missing address is stored as NULL.
    void AddEmployee(const QString& id, const std::optional<QString>& email,
                     const QString& manager = {}) const
    {
        Exec("INSERT INTO Employees (EmployeeID, Name, EMail, Manager) VALUES (:id, :name, :email, :manager)",
             {{":id", id},
              {":name", id},
              {":email", email ? QVariant(*email) : NullText()},
              {":manager", OptionalRef(manager)}});
    }

    void AddTime(const QString& employee, const QDate& day, TTime state = {}) const
    {
        // Every row is 8 hours of billing type 0; only the day and the two flags differ.
        Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, Hours, BillingType, Submitted, Approved) "
             "VALUES (:employee, :day, 8, 0, :submitted, :approved)",
             {{":employee", employee},
              {":day", day},
              {":submitted", state.Submitted ? 1 : 0},
              {":approved", state.Approved ? 1 : 0}});
    }

    // Stores the options as another computer would have left them.
    static void PublishOptions(const QDateTime& lastCheck = {}, const QDateTime& lock = {})
    {
        // Sets both values on the running configuration and saves them, so the check reads them
        // from the shared options. A default, invalid QDateTime stands for "never checked" and "no
        // lock", as the timing cases use it.
        Config->Mail->dteLastCheck = lastCheck;
        Config->Mail->tsLock = lock;
        Config->SaveOptions();
    }

    static void RunCheck() { CheckForUnsubmittedTimesheets(*DM, *Config, kToday, kNow); }

    // Reads this division's options as saved in the database, not from Config, so the tests see
    // what another computer would read. Values are stored as a day count, and a missing key reads
    // as 0.0.
    static QDateTime StoredMailOption(const QString& key)
    {
        TIniFile ini;
        ini.SetText(ReadSharedOptions(Config->DivisionID).Text);
        return DaysToDateTime(ini.ReadFloat(QStringLiteral("MailOptions"), key, 0.0));
    }
    static QDateTime StoredLastCheck() { return StoredMailOption(QStringLiteral("LastCheck")); }
    static QDateTime StoredLock() { return StoredMailOption(QStringLiteral("Lock")); }

    // One string per message: its To entries joined with ", ".
    QStringList Recipients() const
    {
        QStringList recipients;
        for (const TMailMessage& message : smtp_->Messages)
            recipients.append(message.To.join(QStringLiteral(", ")));
        return recipients;
    }

    QList<TMailMessage> MessagesWithSubject(const QString& subject) const
    {
        QList<TMailMessage> found;
        for (const TMailMessage& message : smtp_->Messages)
            if (message.Subject == subject)
                found.append(message);
        return found;
    }

    // The lines of a log file (UTF-16 little-endian after a byte-order mark, CR LF line ends).
    static QStringList LogLines(const QString& fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringDecoder decoder(QStringConverter::Utf16LE);
        // mid(2) skips the two bytes of the byte-order mark.
        const QString text = decoder(file.readAll().mid(2)); // after the byte-order mark
        // SkipEmptyParts drops the empty piece after the final CR LF.
        return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Reminds ANN, BOB and CID after failBob has arranged BOB's failure; returns the LastCheck
    // published before.
    QDateTime RemindThreeOfWhomBobFails(const std::function<void()>& failBob)
    {
        // Thirty days back lets the run go ahead, and it keeps a LastCheck that did not move apart
        // from today's.
        const QDateTime lastCheck = kToday.addDays(-30).startOfDay();
        AddEmployee("ANN", "ann@example.org");
        AddEmployee("BOB", "bob@example.org");
        AddEmployee("CID", "cid@example.org");
        PublishOptions(lastCheck);
        failBob();

        EXPECT_NO_THROW(RunCheck());

        // BOB's mail is recorded too, because the fake records before it fails. The lock is
        // released despite the failure.
        EXPECT_THAT(Recipients(),
                    UnorderedElementsAre("ann@example.org", "bob@example.org", "cid@example.org"));
        EXPECT_FALSE(StoredLock().isValid());
        return lastCheck;
    }

    TFakeSmtpClient* smtp_ = nullptr;
    TRecordingPrompter prompter_;
};

TEST_P(ReminderCheck, RemindsEveryoneWithoutSubmittedOrApprovedTimeInThePeriod)
{
    // ENTERED has time that was only entered, and NOTIME has no time at all, so both are reminded;
    // NOTIME's address is trimmed. SUBMITTED is covered, and so is the approved day on 3 February,
    // the period's first day. OUTSIDE's submitted days fall just outside 3 to 9 February, so
    // OUTSIDE is reminded. The 9th still counts for LASTDAY. A NULL, empty or blank address gets
    // no mail. The ID with a quote, semicolon and dashes must match its time row like any other.
    AddEmployee("ENTERED", "entered@example.org");
    AddTime("ENTERED", kInPeriod);
    AddEmployee("NOTIME", " notime@example.org ");
    AddEmployee("SUBMITTED", "submitted@example.org");
    AddTime("SUBMITTED", kInPeriod, {.Submitted = true});
    AddEmployee("O'Hara; --", "approved@example.org");
    AddTime("O'Hara; --", QDate(2014, 2, 3), {.Approved = true});
    AddEmployee("OUTSIDE", "outside@example.org");
    AddTime("OUTSIDE", QDate(2014, 2, 2), {.Submitted = true});
    AddTime("OUTSIDE", QDate(2014, 2, 10), {.Submitted = true});
    AddEmployee("LASTDAY", "lastday@example.org");
    AddTime("LASTDAY", QDate(2014, 2, 9), {.Submitted = true});
    AddEmployee("NULLMAIL", std::nullopt);
    AddEmployee("EMPTYMAIL", QString(""));
    AddEmployee("BLANKMAIL", QString("   "));
    PublishOptions();

    RunCheck();

    EXPECT_THAT(Recipients(),
                UnorderedElementsAre("entered@example.org", "notime@example.org", "outside@example.org"));
    for (const TMailMessage& message : smtp_->Messages) {
        EXPECT_EQ(message.Subject, kReminderSubject);
        EXPECT_EQ(message.Body, kReminderBody);
    }
    // LastCheck becomes midnight of today.
    EXPECT_EQ(StoredLastCheck(), kToday.startOfDay());
    EXPECT_FALSE(StoredLock().isValid()) << "the lock is released";
}

TEST_P(ReminderCheck, EachReminderGoesToItsEmployeeAloneWithNothingLeftFromAnEarlierMail)
{
    AddEmployee("ANN", "ann@example.org");
    AddEmployee("BOB", "bob@example.org");
    AddEmployee("BOB2", "BOB@example.org"); // one mailbox shared by two employees gets one reminder
    PublishOptions();
    TMail& mail = *Config->Mail;
    // CC, BCC and attachments left on the shared mail settings must not reach any reminder. Each
    // reminder carries a single To and nothing else.
    mail.CC = QStringLiteral("boss@example.org");
    mail.BCC = QStringLiteral("audit@example.org");
    mail.Attachment = QStringLiteral("/tmp/salaries.pdf");
    mail.HTMLAttachments = QStringList{QStringLiteral("/tmp/logo.png")};

    RunCheck();

    // Two mails for three employees: bob@ and BOB@ count as one mailbox.
    ASSERT_EQ(smtp_->Messages.size(), 2);
    EXPECT_THAT(Recipients(), UnorderedElementsAre("ann@example.org", "bob@example.org"));
    for (const TMailMessage& message : smtp_->Messages) {
        EXPECT_THAT(message.To, testing::SizeIs(1));
        EXPECT_THAT(message.CC, IsEmpty());
        EXPECT_THAT(message.BCC, IsEmpty());
        EXPECT_TRUE(message.AttachmentFile.isEmpty());
    }
}

TEST_P(ReminderCheck, NobodyToRemindSendsNothingAndLeavesLastCheck)
{
    AddEmployee("DONE", "done@example.org");
    AddTime("DONE", kInPeriod, {.Submitted = true});
    AddEmployee("NOMAIL", std::nullopt);
    PublishOptions();

    RunCheck();

    EXPECT_THAT(smtp_->Messages, IsEmpty());
    // Without any message sent, LastCheck stays unset, so the next run tries again.
    EXPECT_FALSE(StoredLastCheck().isValid());
    EXPECT_FALSE(StoredLock().isValid());
}

TEST_P(ReminderCheck, RunsWithNobodyToRemindKeepTheKeysTheyDoNotWrite)
{
    // A Config row for division '' with options and a lock entry that the check does not write.
    // The runs save their mail options into this row and must keep these keys.
    Exec("INSERT INTO Config (ini, DivisionID, LastUpdate) VALUES (:ini, '', :lastUpdate)",
         {{":ini",
           "[Options]\r\nSecurity=1\r\nArchiveDays=30\r\n[Locks]\r\nConfig=ANN;2014-02-01 08:00:00.000\r\n"},
          {":lastUpdate", kNow.addDays(-30)}});
    AddEmployee("DONE", "done@example.org");
    AddTime("DONE", kInPeriod, {.Submitted = true});

    // Nobody was reminded, so LastCheck stays and the next run fetches and saves again.
    RunCheck();
    RunCheck();

    TIniFile stored;
    stored.SetText(ReadSharedOptions(QString()).Text);
    EXPECT_TRUE(stored.ReadBool("Options", "Security", false)) << stored.Text().toStdString();
    EXPECT_EQ(stored.ReadString("Options", "ArchiveDays", ""), "30");
    EXPECT_EQ(stored.ReadString("Locks", "Config", ""), "ANN;2014-02-01 08:00:00.000");
    EXPECT_FALSE(StoredLock().isValid());
}

TEST_P(ReminderCheck, TheLockIsPublishedWhileMailsGoOut)
{
    AddEmployee("ANN", "ann@example.org");
    PublishOptions();
    std::optional<QDateTime> lockDuringSend;
    // The hook reads the stored lock at the moment the mail goes out.
    smtp_->DuringSend = [&] { lockDuringSend = StoredLock(); };

    RunCheck();

    ASSERT_TRUE(lockDuringSend.has_value());
    // The stored lock must equal kNow within 1 ms, which allows for rounding through the stored
    // day count.
    EXPECT_LE(qAbs(lockDuringSend->msecsTo(kNow)), 1) << lockDuringSend->toString().toStdString();
    EXPECT_FALSE(StoredLock().isValid());
}

TEST_P(ReminderCheck, ARefusedReminderLeavesLastCheckAndTheOthersStillGoOut)
{
    // A refused send puts the server's reply in the mail log and keeps the old LastCheck.
    const QDateTime lastCheck = RemindThreeOfWhomBobFails([&] { smtp_->Refused.insert("bob@example.org"); });
    EXPECT_EQ(StoredLastCheck(), lastCheck);
    EXPECT_THAT(LogLines(Config->Mail->MailLogFile()), testing::Contains("550 mailbox unavailable"));
}

TEST_P(ReminderCheck, AnErrorWhileSendingIsLoggedAndTheOthersStillGoOut)
{
    // A thrown error goes to the error log as its only line. The run carries on with CID, and
    // LastCheck stays.
    const QDateTime lastCheck = RemindThreeOfWhomBobFails([&] { smtp_->Throwing.insert("bob@example.org"); });
    EXPECT_EQ(StoredLastCheck(), lastCheck);
    EXPECT_THAT(LogLines(ErrorLogFile()), ElementsAre("connection to the mail server lost"));
}

TEST_P(ReminderCheck, ADatabaseErrorEndsTheRunAfterTheLockIsReleased)
{
    const QDateTime lastCheck = kToday.addDays(-30).startOfDay();
    AddEmployee("ANN", "ann@example.org");
    PublishOptions(lastCheck);
    // Without EmployeeTime, the check's query fails after the lock has been taken.
    Exec("DROP TABLE EmployeeTime");

    EXPECT_THROW(RunCheck(), EDatabaseError);

    EXPECT_THAT(smtp_->Messages, IsEmpty());
    // Both the stored lock and the in-memory tsLock are cleared, LastCheck is untouched and the
    // error still reaches the caller.
    EXPECT_FALSE(StoredLock().isValid());
    EXPECT_FALSE(Config->Mail->tsLock.isValid());
    EXPECT_EQ(StoredLastCheck(), lastCheck);
}

TEST_P(ReminderCheck, ManagersHearOfTheirEmployeesWithUnapprovedTime)
{
    // Only BOSS should get a notice. It lists A1, whose time is submitted but not approved, and
    // A3, whose time on the 9th is not even submitted. A2 has no time, A4's time is after the
    // period, QUIET has no address and H1's time is approved. BOSS, QUIET and HAPPY have no time
    // themselves, so they get reminders, which is why only notices are selected below.
    AddEmployee("BOSS", "boss@example.org");
    AddEmployee("QUIET", std::nullopt); // a manager without an address is never told
    AddEmployee("HAPPY", "happy@example.org");
    AddEmployee("A1", std::nullopt, "BOSS");
    AddTime("A1", kInPeriod, {.Submitted = true});
    AddEmployee("A2", std::nullopt, "BOSS"); // no time: nothing to approve
    AddEmployee("A3", std::nullopt, "BOSS");
    AddTime("A3", QDate(2014, 2, 9));
    AddEmployee("A4", std::nullopt, "BOSS");
    AddTime("A4", QDate(2014, 2, 10)); // after the period
    AddEmployee("Q1", std::nullopt, "QUIET");
    AddTime("Q1", kInPeriod);
    AddEmployee("H1", std::nullopt, "HAPPY");
    AddTime("H1", kInPeriod, {.Submitted = true, .Approved = true});
    Config->ManagersApproveTimesheets = true;
    PublishOptions();

    RunCheck();

    const QList<TMailMessage> notices = MessagesWithSubject(kNoticeSubject);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_THAT(notices[0].To, ElementsAre("boss@example.org"));
    // The employees in the order the database gives them to the check.
    QString expected = kNoticeIntro;
    // The notice lists employees in the order the database returns rows sorted only by Manager.
    // The expected body is therefore built from the same query instead of a fixed order.
    TRows rows = Open(DM->qry1, "SELECT EmployeeID,Manager FROM Employees WHERE Manager IS NOT NULL AND "
                                "Manager <> '' ORDER BY Manager");
    while (rows.Next())
        if (const QString id = rows.Text("EmployeeID"); id == "A1" || id == "A3")
            expected += id + "\r\n";
    EXPECT_EQ(notices[0].Body, expected);
}

TEST_P(ReminderCheck, ManagersHearNothingUnlessTheyApproveTimesheets)
{
    // ManagersApproveTimesheets stays off from SetUp, so A1's unapproved time brings no notice.
    // BOSS has submitted time and A1 has no address, so no reminder goes out either.
    AddEmployee("BOSS", "boss@example.org");
    AddTime("BOSS", kInPeriod, {.Submitted = true});
    AddEmployee("A1", std::nullopt, "BOSS");
    AddTime("A1", kInPeriod);
    PublishOptions();

    RunCheck();

    EXPECT_THAT(smtp_->Messages, IsEmpty());
}

TEST_P(ReminderCheck, TheProgramsCheckWaitsForAReadyDatabase)
{
    AddEmployee("ANN", "ann@example.org");
    PublishOptions();
    DM->Disconnect();

    // The overload without arguments is expected to return without throwing and without sending
    // while the database is disconnected.
    EXPECT_NO_THROW(CheckForUnsubmittedTimesheets());

    EXPECT_THAT(smtp_->Messages, IsEmpty());
}

struct TimingCase
{
    const char* Name;
    std::optional<int> LastCheckDaysAgo; // none: never checked
    std::optional<int> LockMinutesAgo;   // none: no lock
    bool Runs;
};

// The run goes ahead when LastCheck is unset or eight days old, but not when it is seven days old
// or from today. A lock 59 minutes old blocks it, and one 61 minutes old does not.
const TimingCase kTimingCases[] = {
    {"never checked", std::nullopt, std::nullopt, true},
    {"checked today", 0, std::nullopt, false},
    {"checked seven days ago", 7, std::nullopt, false},
    {"checked eight days ago", 8, std::nullopt, true},
    {"locked 59 minutes ago", 8, 59, false},
    {"locked 61 minutes ago", 8, 61, true},
};

TEST_P(ReminderCheck, RunsOnlyAfterAWeekAndWithoutAFreshLock)
{
    AddEmployee("ANN", "ann@example.org");
    // The cases share one database in order. Each publishes its own options first, so nothing left
    // by the case before carries over.
    for (const TimingCase& c : kTimingCases) {
        SCOPED_TRACE(c.Name);
        smtp_->Messages.clear();
        const QDateTime lastCheck =
            c.LastCheckDaysAgo ? kToday.addDays(-*c.LastCheckDaysAgo).startOfDay() : QDateTime();
        const QDateTime lock = c.LockMinutesAgo ? kNow.addSecs(-60 * *c.LockMinutesAgo) : QDateTime();
        PublishOptions(lastCheck, lock);

        RunCheck();

        EXPECT_EQ(smtp_->Messages.size(), c.Runs ? 1 : 0);
        EXPECT_EQ(StoredLastCheck(), c.Runs ? kToday.startOfDay() : lastCheck);
        if (c.Runs) {
            EXPECT_FALSE(StoredLock().isValid());
        } else if (lock.isValid()) {
            // A skipped run leaves the other computer's stored lock as it was.
            EXPECT_LE(qAbs(StoredLock().msecsTo(lock)), 1) << "another copy's lock is left alone";
        }
    }
}

} // namespace

// Two computers on one database: the second one's check, made while the first one is sending, finds
// the lock and sends nothing; made afterwards, it finds the check done for the week.
TEST_P(ReminderCheck, OfTwoComputersOnlyTheOneHoldingTheLockSends)
{
    AddEmployee("ANN", "ann@example.org");
    PublishOptions(kToday.addDays(-30).startOfDay());
    // A second data module and a separate configuration with its own recording client and the same
    // settings stand for the other computer.
    const std::unique_ptr<TDM> otherDM = ConnectAnotherDataModule();
    TConfig other;
    other.Initialize();
    auto otherSmtp = std::make_unique<TFakeSmtpClient>();
    TFakeSmtpClient& otherSent = *otherSmtp;
    other.Mail->SMTP = std::move(otherSmtp);
    other.Mail->HostAddress = QStringLiteral("mail.example.org");
    other.Mail->From = QStringLiteral("office@example.org");
    other.TimesheetEntryPeriod = 1;
    other.StartOfWeek = kMonday;
    // The other check runs one minute later, inside the first check's Send, while the lock is
    // stored.
    smtp_->DuringSend = [&] { CheckForUnsubmittedTimesheets(*otherDM, other, kToday, kNow.addSecs(60)); };

    RunCheck();
    // Cleared so the second call, two minutes later, runs after the first check has finished and
    // saved today's LastCheck.
    smtp_->DuringSend = {};
    CheckForUnsubmittedTimesheets(*otherDM, other, kToday, kNow.addSecs(120));

    EXPECT_THAT(Recipients(), ElementsAre("ann@example.org"));
    EXPECT_THAT(otherSent.Messages, IsEmpty());
    EXPECT_EQ(StoredLastCheck().date(), kToday);
}

// Every TEST_P of ReminderCheck above runs once for each parameter this macro supplies.
TALLYHOUR_DATABASE_TESTS(ReminderCheck);
