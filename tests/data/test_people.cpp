/*
 * Tests, run once per database backend, how DM checks logins, replaces plain-text passwords with
 * argon2id hashes, changes passwords, keeps the Administrator account, takes holiday time and
 * writes the user and audit rows. The People fixture seeds Employees rows with Exec and reads
 * single columns back with Open on DM->qry1. Each test seeds its own rows, calls one DM method and
 * compares what it returns with what the table holds afterwards. ScopedLocale fixes the number
 * format that the holiday messages use.
 */
#include "config/config.h"
#include "data/data_module.h"
#include "data/password_hash.h"
#include "data/sql.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>

namespace {

// Sets the user's number format for the lifetime of the object.
class ScopedLocale
{
public:
    // The current default is captured before setDefault replaces it, so the destructor can put it
    // back and later tests see the old format.
    explicit ScopedLocale(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

class People : public DatabaseTest
{
protected:
    // The same id fills both EmployeeID and Name. The password is a QVariant so a test can store a
    // null, a plain text or a ready hash. Level, Active and HolidayTime default to an ordinary
    // active user with no balance.
    void AddEmployee(const QString& id, const QVariant& password, const QString& level = "U", int active = 1,
                     double holidayTime = 0.0) const
    {
        Exec("INSERT INTO Employees (EmployeeID, Name, Password, Level, Active, HolidayTime) "
             "VALUES (:id, :id2, :password, :level, :active, :holiday)",
             {{":id", id},
              {":id2", id},
              {":password", password},
              {":level", level},
              {":active", active},
              {":holiday", holidayTime}});
    }

    // The column name is spliced into the SQL, so only fixed column names from these tests are
    // passed. A missing row yields "<no row>" rather than an empty text, so it cannot pass for a
    // stored empty password.
    static QString Column(const QString& column, const QString& employee)
    {
        TRows rows =
            Open(DM->qry1, QStringLiteral("SELECT %1 FROM Employees WHERE EmployeeID = :id").arg(column),
                 {{":id", employee}});
        return rows.Next() ? rows.Text(column) : QStringLiteral("<no row>");
    }

    static QString StoredPassword(const QString& employee) { return Column("Password", employee); }

    static double HolidayBalance(const QString& employee)
    {
        return Column("HolidayTime", employee).toDouble();
    }

    // Found is CheckLogin's return value, Accepted and Level are its out parameters, and Level
    // starts as a null QChar.
    struct LoginResult
    {
        bool Found = false;
        bool Accepted = false;
        QChar Level;
    };

    static LoginResult Login(const QString& employee, const QString& password)
    {
        LoginResult result;
        result.Found = DM->CheckLogin(employee, password, result.Accepted, result.Level);
        return result;
    }
};

TEST_P(People, APlainTextPasswordIsAcceptedOnceAndReplacedByItsHash)
{
    // The quote, backslash, semicolon and dashes show that the id reaches the database as a bound
    // value and matches exactly.
    const QString id = "O'Brien\\;--";
    AddEmployee(id, "Tulip 7", "M");

    // The entry is trimmed before the compare, so the padded "Tulip 7" matches the plain text. The
    // accepted login then rewrites the stored value as a hash.
    const LoginResult first = Login(id, "  Tulip 7\t");
    EXPECT_TRUE(first.Found);
    EXPECT_TRUE(first.Accepted);
    EXPECT_EQ(first.Level, u'M');
    EXPECT_TRUE(StoredPassword(id).startsWith("$argon2id$")) << StoredPassword(id).toStdString();

    // After the rewrite the trimmed entry is checked against the hash, and the check stays
    // case-sensitive.
    EXPECT_TRUE(Login(id, "Tulip 7").Accepted) << "the hash verifies at the next login";
    const LoginResult wrongCase = Login(id, "tulip 7");
    EXPECT_TRUE(wrongCase.Found);
    EXPECT_FALSE(wrongCase.Accepted);
}

// Databases made by old creation scripts keep passwords in ten characters, too few for a hash.
TEST_P(People, APasswordColumnTooShortForTheHashStillLetsTheUserIn)
{
    // Only these two backends are shrunk to VARCHAR(10). A hash does not fit, so the rehash update
    // fails, yet the login is still accepted and the plain text stays stored.
    const std::map<std::string, QString> shorten = {
        {"postgresql", "ALTER TABLE Employees ALTER COLUMN Password TYPE VARCHAR(10)"},
        {"mariadb", "ALTER TABLE Employees MODIFY Password VARCHAR(10)"},
    };
    const auto statement = shorten.find(GetParam().Name);
    if (statement == shorten.end())
        GTEST_SKIP() << "SQLite does not enforce column lengths";
    ASSERT_TRUE(QSqlQuery(DM->Connection()).exec(statement->second));
    AddEmployee("jdoe", "short");

    const LoginResult result = Login("jdoe", "short");

    EXPECT_TRUE(result.Accepted);
    EXPECT_EQ(StoredPassword("jdoe"), "short");
    // The failed rehash leaves its trace as QvhErrors.log under Config->DataPath.
    QFile log(Config->DataPath + "QvhErrors.log");
    EXPECT_TRUE(log.exists()) << "the failed rehash is noted in the error log";
}

TEST_P(People, BlanksAroundTheEntryAreIgnoredButNeverAroundTheStoredPassword)
{
    struct Case
    {
        QVariant stored;
        QString entry;
        bool accepted;
    };
    // Only the entry is trimmed. A stored value with blanks, plain or hashed, can never be
    // matched. An empty or null stored password accepts an empty or all-blank entry. The euro and
    // umlaut survive hashing and verify after trimming.
    const Case cases[] = {
        {"secret", "  secret  ", true},
        {"secret", "secret\t", true},
        {" secret", " secret", false},
        {"secret ", "secret ", false},
        {"secret", "secrets", false},
        {"", "", true},
        {"", "   ", true},
        {"", "x", false},
        {NullText(), "", true},
        {HashPassword(" padded"), " padded", false},
        {HashPassword("Zürich€"), " Zürich€ ", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("E%1").arg(++n);
        AddEmployee(id, c.stored);
        const QString before = StoredPassword(id);
        const LoginResult result = Login(id, c.entry);
        EXPECT_TRUE(result.Found) << id.toStdString();
        EXPECT_EQ(result.Accepted, c.accepted)
            << id.toStdString() << " entry '" << c.entry.toStdString() << "'";
        // A refused entry, or an accepted one against an empty stored password, must leave the
        // column as it was. For example, E6 stores "" and is accepted without being rehashed.
        if (!c.accepted || before.isEmpty()) {
            EXPECT_EQ(StoredPassword(id), before) << id.toStdString() << ": nothing to rehash";
        }
    }
}

TEST_P(People, TheLevelIsTheFirstLetterOrUWhenEmpty)
{
    // An empty Level column reports 'U'. Otherwise only its first letter is returned.
    AddEmployee("NoLevel", "pw", "");
    AddEmployee("Second", "pw", "T");
    EXPECT_EQ(Login("NoLevel", "pw").Level, u'U');
    EXPECT_EQ(Login("Second", "pw").Level, u'T');

    // The out parameters start at '?' and true to show that a refusal sets accepted to false but
    // never writes the level.
    QChar level = u'?';
    bool accepted = true;
    EXPECT_TRUE(DM->CheckLogin("Second", "wrong", accepted, level));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(level, u'?') << "a refused password leaves the level alone";
}

TEST_P(People, InactiveAndUnknownEmployeesAreNotFound)
{
    // Active 0 makes CheckLogin report not found, exactly as for an id with no row, and nothing is
    // accepted.
    AddEmployee("Gone", "pw", "A", 0);
    for (const QString& id : {QString("Gone"), QString("Nobody")}) {
        const LoginResult result = Login(id, "pw");
        EXPECT_FALSE(result.Found) << id.toStdString();
        EXPECT_FALSE(result.Accepted) << id.toStdString();
    }
}

TEST_P(People, ChangingThePasswordStoresTheHashOfTheNewOne)
{
    AddEmployee("jdoe", "old");

    // The old password is trimmed before it is checked, so " old " matches the plain "old". The
    // new one is stored as its hash.
    EXPECT_TRUE(DM->ChangePassword("jdoe", " old ", "fresh"));
    const QString stored = StoredPassword("jdoe");
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
    EXPECT_FALSE(Login("jdoe", "old").Accepted);
    EXPECT_TRUE(Login("jdoe", "fresh").Accepted);

    // The second change checks the trimmed " fresh " against the hash written by the first.
    EXPECT_TRUE(DM->ChangePassword("jdoe", " fresh ", "other")) << "the old one is checked against its hash";
    EXPECT_TRUE(Login("jdoe", "other").Accepted);
}

TEST_P(People, ANewPasswordIsStoredAsTypedSoBlanksAroundItNeverMatch)
{
    AddEmployee("jdoe", "old");
    // The new password is hashed untrimmed. The login entry " new pw " is trimmed to "new pw" and
    // no longer matches, and a change that quotes it fails the same way.
    EXPECT_TRUE(DM->ChangePassword("jdoe", "old", " new pw "));
    EXPECT_FALSE(Login("jdoe", " new pw ").Accepted);
    EXPECT_FALSE(DM->ChangePassword("jdoe", " new pw ", "other"));
}

TEST_P(People, AWrongOldPasswordOrUnknownEmployeeChangesNothing)
{
    AddEmployee("jdoe", "old");
    // A wrong or differently cased old password returns false. The stored plain text is then
    // neither replaced nor rehashed.
    EXPECT_FALSE(DM->ChangePassword("jdoe", "olde", "new"));
    EXPECT_FALSE(DM->ChangePassword("jdoe", "OLD", "new"));
    EXPECT_EQ(StoredPassword("jdoe"), "old");
    EXPECT_FALSE(DM->ChangePassword("nobody", "", "new"));
}

TEST_P(People, AMissingAdministratorIsCreatedWithTheConfiguredPassword)
{
    // EmployeesChanged starts true so the test can see EnsureAdministrator clear it.
    Config->AdministratorPassword = "b3gonia";
    Config->EmployeesChanged = true;
    AddEmployee("zed", "pw");
    AddEmployee("amy", "pw", "U", 0);
    AddEmployee("bob", "pw");
    QStringList list{"stale"};

    DM->EnsureAdministrator(list);

    // The stale entry is dropped and the inactive employee is left out. The list holds the active
    // ids in order, with the new Administrator.
    EXPECT_EQ(list, QStringList({"Administrator", "bob", "zed"}));
    EXPECT_FALSE(Config->EmployeesChanged);
    EXPECT_TRUE(StoredPassword("Administrator").startsWith("$argon2id$"));
    const LoginResult admin = Login("Administrator", "b3gonia");
    EXPECT_TRUE(admin.Found) << "the new account is active by the column default";
    EXPECT_TRUE(admin.Accepted);
    EXPECT_EQ(admin.Level, u'A');
    // Only the configured password verifies against the new hash.
    EXPECT_FALSE(Login("Administrator", "tulip").Accepted);
}

TEST_P(People, AnAdministratorOfAnotherLevelIsSetBackToA)
{
    // An existing Administrator keeps its password and is only given level A.
    AddEmployee("Administrator", "kept", "M");
    QStringList list;
    DM->EnsureAdministrator(list);
    EXPECT_EQ(Column("Level", "Administrator"), "A");
    EXPECT_EQ(StoredPassword("Administrator"), "kept");
    EXPECT_EQ(list, QStringList({"Administrator"}));
}

TEST_P(People, ADatabaseErrorWhileEnsuringTheAdministratorIsShownAsAWarning)
{
    // The prompter is told in advance to answer OK, so the warning dialog is recorded instead of
    // blocking the test.
    TRecordingPrompter prompter;
    prompter.AnswerButton(idOK);
    Config->EmployeesChanged = true;
    // Closing the connection makes every query in EnsureAdministrator fail.
    DM->Connection().close();
    QStringList list{"stale"};

    DM->EnsureAdministrator(list);

    // On failure the list is still emptied, one warning is shown, and EmployeesChanged stays set.
    EXPECT_TRUE(list.isEmpty());
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0].Flags & mbIconMask, mbIconWarning);
    EXPECT_FALSE(prompter.Messages()[0].Text.isEmpty());
    EXPECT_TRUE(Config->EmployeesChanged);
}

TEST_P(People, HolidayTimeIsTakenOnlyWhenTheBalanceCoversIt)
{
    // German formatting makes the balance in the message read 12,5 instead of 12.5.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        double balance;
        double hours;
        const char* message;
        double remaining;
    };
    // When the hours exceed the balance, the message is "<id> has only <balance> available" and
    // nothing is taken. When they are covered, the message is cleared. In both cases the return
    // value is the balance before the call. Taking 1/3 from 10 reads back as 9.67.
    const Case cases[] = {
        {16.0, 16.0, "", 0.0},       {16.0, 17.0, "has only 16 available", 16.0},
        {12.5, 8.0, "", 4.5},        {12.5, 13.5, "has only 12,5 available", 12.5},
        {10.0, 1.0 / 3.0, "", 9.67},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("H%1").arg(++n);
        AddEmployee(id, "pw", "U", 1, c.balance);
        // The message starts non-empty to show that a covered request clears it rather than
        // leaving it untouched.
        QString message = "left over";
        EXPECT_DOUBLE_EQ(DM->UseHolidayTime(id, c.hours, message), c.balance) << id.toStdString();
        EXPECT_EQ(message, QString(c.message).isEmpty() ? QString() : id + " " + c.message);
        EXPECT_DOUBLE_EQ(HolidayBalance(id), c.remaining) << id.toStdString();
    }

    QString message;
    // An unknown employee counts as a balance of 0, so any request is refused with a message.
    EXPECT_EQ(DM->UseHolidayTime("ghost", 8.0, message), 0.0);
    EXPECT_EQ(message, "ghost has only 0 available");
}

TEST_P(People, ASecondStartOfTheSameUserUpdatesItsRow)
{
    const QString user = GetWindowsUserName();
    ASSERT_FALSE(user.isEmpty());
    ASSERT_LE(user.size(), 29);

    // The first call creates the row. The UPDATE then backdates it, so the second call must be
    // seen to overwrite LastIn.
    DM->RecordUserLogin();
    Exec("UPDATE Users SET LastIn = :old, LastOut = :old WHERE LoginID = :user",
         {{":old", QDateTime(QDate(2020, 1, 1), QTime(8, 0))}, {":user", user}});
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    DM->RecordUserLogin();

    TRows rows = Open(DM->qry1, "SELECT LoginID, LastIn, LastOut FROM Users");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Text("LoginID"), user);
    // The second start sets LastIn to the current time, clears LastOut, and adds no second row.
    EXPECT_GE(rows.DateTime("LastIn"), before);
    EXPECT_TRUE(rows.IsNull("LastOut"));
    EXPECT_FALSE(rows.Next()) << "one row per operating-system user";
}

TEST_P(People, TheAuditTrailKeepsAHostileStateTextAsItIs)
{
    const QString employee = "O'Brien";
    // The state holds quotes, backslashes, SQL keywords, non-Latin letters and CRLF. The text
    // reads back unchanged, so it was bound and stored as is.
    const QString state = QString::fromUtf8("x'); DROP TABLE Audit; -- \\' \\\\ Zürich 東京\r\nline");
    AddEmployee(employee, "pw");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    DM->AddAudit(employee, state, QDate(2024, 3, 4));

    TRows rows = Open(DM->qry1, "SELECT EmployeeID, LoginID, TimesheetDate, ModifyDate, State FROM Audit");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Text("EmployeeID"), employee);
    // The audit row names the operating-system user, the given timesheet date and a ModifyDate
    // within a second of the call.
    EXPECT_EQ(rows.Text("LoginID"), GetWindowsUserName());
    EXPECT_EQ(rows.Date("TimesheetDate"), QDate(2024, 3, 4));
    EXPECT_GE(rows.DateTime("ModifyDate"), before);
    EXPECT_LE(rows.DateTime("ModifyDate"), QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(rows.Text("State"), state);
    EXPECT_FALSE(rows.Next());
}

TALLYHOUR_DATABASE_TESTS(People);

} // namespace
