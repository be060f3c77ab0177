// The employee window's own checks: passwords kept as hashes, the security level, the e-mail
// warning, the manager list, what New shows, renaming a manager and refusing to delete an employee
// with time records. What every keyed window shares is tested in test_keyed_windows.cpp.

#include "masterdata/manage_employee_window.h"

#include "data/leave_requests_store.h"
#include "data/password_hash.h"
#include "platform/number_edit.h"
#include "util/numbers.h"

#include "keyed_window_test.h"
#include "support/scoped_locale.h"

#include <QComboBox>

namespace {

// Fixture for the employee window's tests. The helpers write rows straight into the database,
// drive the window the way a user would, and check logins through the data module.
class ManageEmployeeWindow : public KeyedWindowTest
{
protected:
    void AddEmployee(const QString& id, const QString& level, const QString& manager = QString()) const
    {
        // The level column's name comes from the dialect, so the statement is built with arg. An
        // empty manager goes through OptionalRef before it is bound.
        Exec(QStringLiteral("INSERT INTO Employees (EmployeeID,Name,%1,Manager,Active) "
                            "VALUES(:id,:name,:level,:manager,1)")
                 .arg(DM->Dialect().LevelColumn),
             {{":id", id}, {":name", id + " name"}, {":level", level}, {":manager", OptionalRef(manager)}});
    }

    void AddTimeRecord(const QString& employee) const
    {
        Exec("INSERT INTO EmployeeTime (EmployeeID,WorkDate,Hours) VALUES(:employee,:day,:hours)",
             {{":employee", employee}, {":day", QDate(2024, 3, 4)}, {":hours", 7.5}});
    }

    int TimeRecordsOf(const QString& employee) const
    {
        // Counts by stepping through the rows rather than with COUNT, so the count starts at zero
        // and rises by one for each time record.
        TRows rows = ::Open(DM->qry1, "SELECT Hours FROM EmployeeTime WHERE EmployeeID=:employee",
                            {{":employee", employee}});
        int count = 0;
        while (rows.Next())
            ++count;
        return count;
    }

    // Valid only after OpenWindow<TfrmManageEmployee>() has run, because Window() hands back the
    // shared record window that the cast narrows.
    TfrmManageEmployee& Employees() const { return static_cast<TfrmManageEmployee&>(Window()); }

    // New, the key, a name, then whatever fill sets, and Save.
    void CreateEmployee(const QString& key, const std::function<void(TfrmManageEmployee&)>& fill = {})
    {
        // New comes first: TypeKey and the edits only take effect once the window is in New mode.
        Window().btnNew->click();
        TypeKey(key);
        Employees().edtName->setText(key + " name");
        // An empty fill leaves every field at the value New gave it, so Save stores the defaults
        // plus key and name.
        if (fill)
            fill(Employees());
        Window().btnSave->click();
    }

    // Types into an edit and leaves it with Tab, as a user does.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        // Focus and select-all make the typed text replace the old text. The closing Tab is what
        // fires the checks and reformatting that run when the edit is left.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // Found says whether CheckLogin knew the employee. Accepted says whether the password matched.
    struct TLogin
    {
        bool Found = false;
        bool Accepted = false;
    };

    static TLogin LogIn(const QString& employee, const QString& password)
    {
        TLogin login;
        QChar level;
        // CheckLogin hands back Found and fills Accepted and level through its reference
        // arguments. The level is not used here.
        login.Found = DM->CheckLogin(employee, password, login.Accepted, level);
        return login;
    }

    static bool LogsIn(const QString& employee, const QString& password)
    {
        const TLogin login = LogIn(employee, password);
        // Needs both flags, so an unknown employee never counts as logged in, whatever the
        // password.
        return login.Found && login.Accepted;
    }
};

TEST_P(ManageEmployeeWindow, PasswordsAreStoredAsHashesAndAnEmptyEditKeepsTheStoredOne)
{
    OpenWindow<TfrmManageEmployee>();
    Employees().btnNew->click();
    // Before the first save, the placeholder tells the user that an empty edit means no password
    // at all.
    EXPECT_EQ(Employees().edtPassword->placeholderText(), "empty: no password");
    EXPECT_EQ(Employees().edtPassword->echoMode(), QLineEdit::Password);
    // The quote and semicolon check that the password reaches the hash as typed.
    CreateEmployee("P1", [](TfrmManageEmployee& window) { window.edtPassword->setText("s3cret;'"); });
    const QString hash = Stored("Password", "P1").toString();
    EXPECT_TRUE(IsPasswordHash(hash)) << hash.toStdString();
    EXPECT_TRUE(LogsIn("P1", "s3cret;'"));
    EXPECT_FALSE(LogsIn("P1", "wrong"));
    // After the save the edit is emptied and the placeholder changes, so an empty edit now means
    // keep the stored hash.
    EXPECT_TRUE(Employees().edtPassword->text().isEmpty());
    EXPECT_EQ(Employees().edtPassword->placeholderText(), "empty: unchanged");

    // Editing anything else leaves the password alone.
    Window().btnEdit->click();
    Employees().edtName->setText("Renamed");
    Window().btnSave->click();
    EXPECT_EQ(Stored("Password", "P1").toString(), hash);
    EXPECT_TRUE(LogsIn("P1", "s3cret;'"));

    // A typed password replaces it; surrounding blanks are dropped as the login drops them.
    Window().btnEdit->click();
    // Stored trimmed: "other" logs in, and the old password no longer does.
    Employees().edtPassword->setText(" other ");
    Window().btnSave->click();
    EXPECT_TRUE(LogsIn("P1", "other"));
    EXPECT_FALSE(LogsIn("P1", "s3cret;'"));

    // A new employee whose edit stays empty has no password: an empty entry logs him in.
    CreateEmployee("P2");
    // An employee who never got a password logs in with an empty entry only.
    EXPECT_TRUE(LogsIn("P2", ""));
    EXPECT_FALSE(LogsIn("P2", "anything"));

    // Loading a record never shows a password.
    Employees().edtPassword->setText("typed");
    // Text typed before the record loads must be cleared rather than kept.
    Window().RecordList()->SetCurrentID("P1");
    Window().RecordListClick();
    EXPECT_TRUE(Employees().edtPassword->text().isEmpty());
    // prompter_ is the fixture's own prompter. No message of any kind may have appeared during the
    // whole test.
    EXPECT_TRUE(prompter_.MessageTexts().isEmpty()) << prompter_.MessageTexts().join('|').toStdString();
}

TEST_P(ManageEmployeeWindow, TheLevelIsOneOfTheListedLettersInAnyCaseAndIsStoredAsTyped)
{
    struct TCase
    {
        const char* Key;
        const char* Typed;
        bool Valid;
    };
    // Empty, a, M and t are accepted, and lower case passes. X and U are refused. The stored text
    // keeps its case, so "a" is stored as "a", not "A".
    const TCase cases[] = {
        {"L0", "", true},  {"L1", "a", true},  {"L2", "M", true},
        {"L3", "t", true}, {"L4", "X", false}, {"L5", "U", false},
    };
    OpenWindow<TfrmManageEmployee>();
    for (const TCase& level : cases) {
        SCOPED_TRACE(level.Key);
        // A prompter per case, so each case checks only its own messages.
        TRecordingPrompter prompter;
        Window().btnNew->click();
        TypeKey(level.Key);
        Employees().edtName->setText("Name");
        QTest::keyClicks(Employees().edtLevel->lineEdit(), level.Typed);
        // Only a refused level shows a message, so only then is an OK answer queued for it.
        if (!level.Valid)
            prompter.AnswerButton(idOK);
        Window().btnSave->click();
        if (level.Valid) {
            EXPECT_TRUE(prompter.MessageTexts().isEmpty());
            EXPECT_EQ(Stored("Level", level.Key).toString(), level.Typed);
            continue;
        }
        EXPECT_EQ(prompter.MessageTexts(), QStringList{"The security level entered is not valid."});
        // A refused level leaves the window in New with the level selected, so the user can retype
        // it. No row is written.
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::New);
        EXPECT_EQ(Employees().edtLevel->lineEdit()->selectedText(), level.Typed);
        EXPECT_FALSE(StoredExists(level.Key));
    }
    Window().btnSave->setEnabled(false);
}

TEST_P(ManageEmployeeWindow, LeavingTheEMailEditWarnsOfAnAddressThatIsPlainlyWrongOnly)
{
    struct TCase
    {
        const char* Typed;
        bool Warns;
    };
    // Only text that is plainly not an address warns, such as one without @ or with two. A usual
    // address passes quietly.
    const TCase cases[] = {
        {"no address", true},
        {"two@at@example.org", true},
        {"someone@example.org", false},
    };
    OpenWindow<TfrmManageEmployee>();
    CreateEmployee("MAIL");
    for (const TCase& address : cases) {
        SCOPED_TRACE(address.Typed);
        TRecordingPrompter prompter;
        Window().btnEdit->click();
        // The warning appears when Tab leaves the edit, so its answer has to be queued before
        // typing.
        if (address.Warns)
            prompter.AnswerButton(idOK);
        TypeInto(Employees().edtEMail, address.Typed);
        EXPECT_EQ(prompter.MessageTexts(),
                  address.Warns ? QStringList{"This is not a valid email address."} : QStringList{});
        // The text stays, and Save does not ask again.
        Window().btnSave->click();
        // Still the single warning from leaving the edit: Save stores the text without asking a
        // second time.
        EXPECT_EQ(prompter.Messages().size(), address.Warns ? 1 : 0);
        EXPECT_EQ(Stored("EMail", "MAIL").toString(), address.Typed);
    }

    // Clearing the address is no wrong address.
    TRecordingPrompter prompter;
    Window().btnEdit->click();
    Employees().edtEMail->setFocus();
    Employees().edtEMail->selectAll();
    // Backspace over the selection empties the edit, and the Tab afterwards must not warn about an
    // empty address.
    QTest::keyClick(Employees().edtEMail, Qt::Key_Backspace);
    QTest::keyClick(Employees().edtEMail, Qt::Key_Tab);
    EXPECT_TRUE(prompter.MessageTexts().isEmpty());
    EXPECT_TRUE(Employees().edtEMail->text().isEmpty());
    Window().btnSave->setEnabled(false);
}

TEST_P(ManageEmployeeWindow, SavingAManagerLevelRefillsTheManagerList)
{
    OpenWindow<TfrmManageEmployee>();
    TLookupCombo* managers = Employees().cboManager;
    // Written by another computer after the window opened: shows up only when the list is refilled.
    AddEmployee("ELSEWHERE", "M");

    // An empty level is no manager level: the list is not refilled and ELSEWHERE stays missing.
    CreateEmployee("PLAIN");
    EXPECT_LT(managers->RowOfId("ELSEWHERE"), 0);

    // Saving level T refills the list. LEAD and ELSEWHERE both appear, and PLAIN, whose level is
    // empty, is still absent.
    CreateEmployee("LEAD", [](TfrmManageEmployee& window) { window.edtLevel->setEditText("T"); });
    EXPECT_GE(managers->RowOfId("LEAD"), 0);
    EXPECT_GE(managers->RowOfId("ELSEWHERE"), 0);
    EXPECT_LT(managers->RowOfId("PLAIN"), 0);
}

// One locale's expected text, for the row inserted with Rate 1500, BankedTime 1000.5 and
// HolidayTime 1250, and for the values typed over them.
struct TFigureCase
{
    const char* Locale;
    QString RateShown;    // 1500
    QString BankedShown;  // 1000.50
    QString HolidayShown; // 1250
    // RateTyped is entered in the locale's own format. RateStored is the value expected in the
    // database, rounded to two places, and RateShownAfter is the text after Tab. For en_US,
    // "1234567.891" is stored as 1234567.89 and shown as "1,234,567.89".
    QString RateTyped;
    double RateStored;
    QString RateShownAfter;
    QString BankedTyped; // -1000.50, as a keyboard types it
};

// Every rate and balance of 1,000 or more was stored as 1.00 by a save that changed nothing.
TEST_P(ManageEmployeeWindow, FiguresOfAThousandAndMoreStayWhatTheyAreInEveryLocale)
{
    // The group separators the fr_FR and de_CH cases expect in the shown text.
    const QString narrow(QChar(0x202F));
    const QString swiss(QChar(0x2019));
    // The typed balances differ from the shown ones. de_DE types "-1000,5" with no grouping, and
    // fr_FR types a plain space, which the edit must accept in place of the narrow one.
    const TFigureCase cases[] = {
        {"en_US", "1,500.00", "1,000.50", "1,250.00", "1234567.891", 1234567.89, "1,234,567.89", "-1,000.50"},
        {"de_DE", "1.500,00", "1.000,50", "1.250,00", "1.234.567,89", 1234567.89, "1.234.567,89", "-1000,5"},
        {"fr_FR", "1" + narrow + "500,00", "1" + narrow + "000,50", "1" + narrow + "250,00", "999,99", 999.99,
         "999,99", "-1 000,50"},
        {"de_CH", "1" + swiss + "500.00", "1" + swiss + "000.50", "1" + swiss + "250.00", "0.5", 0.5, "0.50", "-1'000.50"},
    };
    for (const TFigureCase& entry : cases) {
        SCOPED_TRACE(entry.Locale);
        const TScopedLocale locale(entry.Locale);
        // Starts each locale from one fresh row E1, so nothing saved under one locale carries into
        // the next.
        Exec("DELETE FROM Employees");
        Exec("INSERT INTO Employees (EmployeeID,Name,Rate,BankedTime,HolidayTime,Active) "
             "VALUES('E1','Eve',1500,1000.5,1250,1)");
        OpenWindow<TfrmManageEmployee>();
        EXPECT_EQ(Employees().edtRate->text(), entry.RateShown);
        EXPECT_EQ(Employees().edtBankedTime->text(), entry.BankedShown);
        EXPECT_EQ(Employees().edtHolidayTime->text(), entry.HolidayShown);

        // Edit and Save with nothing changed must store the three figures unchanged, each 1,000 or
        // more.
        Window().btnEdit->click();
        Window().btnSave->click();
        EXPECT_DOUBLE_EQ(Stored("Rate", "E1").toDouble(), 1500);
        EXPECT_DOUBLE_EQ(Stored("BankedTime", "E1").toDouble(), 1000.5);
        EXPECT_DOUBLE_EQ(Stored("HolidayTime", "E1").toDouble(), 1250);

        // Typed in the user's format, left with Tab, saved and loaded again.
        Window().btnEdit->click();
        TypeInto(Employees().edtRate, entry.RateTyped);
        // Leaving the rate with Tab rewrites it in the locale's format at two places, before any
        // save.
        EXPECT_EQ(Employees().edtRate->text(), entry.RateShownAfter);
        TypeInto(Employees().edtBankedTime, entry.BankedTyped);
        Window().btnSave->click();
        ASSERT_TRUE(prompter_.MessageTexts().isEmpty()) << prompter_.MessageTexts().join('|').toStdString();
        EXPECT_DOUBLE_EQ(Stored("Rate", "E1").toDouble(), entry.RateStored);
        EXPECT_DOUBLE_EQ(Stored("BankedTime", "E1").toDouble(), -1000.5) << "owed hours may be typed";
        // HolidayTime was not typed over, so it stays 1250.
        EXPECT_DOUBLE_EQ(Stored("HolidayTime", "E1").toDouble(), 1250);
        EXPECT_EQ(Employees().edtRate->text(), entry.RateShownAfter);
    }
}

TEST_P(ManageEmployeeWindow, ARateThatIsNoNumberOrBelowZeroIsRefusedWithTheFieldNamed)
{
    // de_DE makes "12.5" no number, because the dot is read as a group mark there. The warning's
    // example and range are in German format.
    const TScopedLocale locale("de_DE");
    AddEmployee("E1", "U");
    OpenWindow<TfrmManageEmployee>();
    const struct
    {
        QString Typed, Warning;
    } cases[] = {
        {"12.5", "The Rate \"12.5\" is not a number. Type it as in 1.234,50."},
        {"12,5 pro Stunde", "The Rate \"12,5 pro Stunde\" is not a number. Type it as in 1.234,50."},
        {"-1", "The Rate must be between 0,00 and 9.999.999.999.999,99."},
    };
    Window().btnEdit->click();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.Typed.toStdString());
        TRecordingPrompter prompter;
        // Each case ends in one warning, and OK is queued as its answer.
        prompter.AnswerButton(idOK);
        TypeInto(Employees().edtRate, entry.Typed);
        Window().btnSave->click();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{entry.Warning});
        // A refused rate keeps the window in Edit, leaves the stored Rate empty as AddEmployee
        // wrote it, and puts focus back on the rate.
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::Edit);
        EXPECT_TRUE(Stored("Rate", "E1").isNull());
        EXPECT_EQ(QApplication::focusWidget(), Employees().edtRate);
    }
}

// A manager approves leave at another desk while the administrator has the employee open to change
// an address: the hours drawn stay drawn.
TEST_P(ManageEmployeeWindow, ASaveWritesOnlyWhatTheUserChangedSoABalanceChangedElsewhereStays)
{
    Exec("INSERT INTO Employees (EmployeeID,Name,HolidayTime,BankedTime,Active) VALUES('E1','Eve',40,5,1)");
    OpenWindow<TfrmManageEmployee>();
    Window().btnEdit->click();
    // The window now holds 40 hours of holiday time, read before the other desk changes it.
    EXPECT_EQ(Employees().edtHolidayTime->text(), NumberText(40));

    // A second data module stands for another computer. Its approval of an 8-hour day lowers
    // HolidayTime from 40 to 32 after the window loaded 40.
    const std::unique_ptr<TDM> otherDesk = ConnectAnotherDataModule();
    TLeaveRequest request;
    request.EmployeeID = "E1";
    request.DateFrom = QDate(2026, 12, 14); // a Monday
    request.DateTo = QDate(2026, 12, 14);
    request.ID = SaveLeaveRequest(*otherDesk, request, 8);
    // The approval is dated before the leave day.
    ASSERT_TRUE(ApproveLeaveRequest(*otherDesk, request, 8, QDate(2026, 12, 1)).Approved);

    Employees().edtEMail->setText("eve@example.org");
    Window().btnSave->click();
    EXPECT_EQ(Stored("EMail", "E1").toString(), "eve@example.org");
    // Only the e-mail was changed, so the save leaves HolidayTime at the 32 from the other desk,
    // not the 40 still shown, and BankedTime stays 5.
    EXPECT_DOUBLE_EQ(Stored("HolidayTime", "E1").toDouble(), 32);
    EXPECT_DOUBLE_EQ(Stored("BankedTime", "E1").toDouble(), 5);
    EXPECT_EQ(Employees().edtHolidayTime->text(), NumberText(32)) << "the window shows what is stored now";
}

TEST_P(ManageEmployeeWindow, EveryFieldIsStoredAndLoadedAndNewStartsFromTheDefaults)
{
    Exec("INSERT INTO Divisions (DivisionID,Description) VALUES('WEST','West')");
    AddEmployee("BOSS", "M");
    OpenWindow<TfrmManageEmployee>();
    // Sets every field at once, to show that each one reaches its own column.
    CreateEmployee("E1", [](TfrmManageEmployee& window) {
        window.cboDivision->SetCurrentID("WEST");
        window.edtShift->setText("Night");
        window.edtRate->setText("12.5");
        window.edtLevel->setEditText("m");
        window.edtEMail->setText("e1@example.org");
        window.cboManager->SetCurrentID("BOSS");
        window.cboType->setCurrentIndex(1);
        window.edtBankedTime->setText("3");
        // Stored rounded to two places: 7.256 becomes 7.26, hence the tolerance.
        window.edtHolidayTime->setText("7.256");
        window.edtDeptNo->setText("D-7");
        window.chkActive->setCheckState(Qt::Unchecked);
    });
    ASSERT_TRUE(prompter_.MessageTexts().isEmpty()) << prompter_.MessageTexts().join('|').toStdString();
    EXPECT_EQ(Stored("DivisionID", "E1").toString(), "WEST");
    EXPECT_EQ(Stored("ShiftID", "E1").toString(), "Night");
    EXPECT_DOUBLE_EQ(Stored("Rate", "E1").toDouble(), 12.5);
    EXPECT_EQ(Stored("Level", "E1").toString(), "m");
    EXPECT_EQ(Stored("Manager", "E1").toString(), "BOSS");
    EXPECT_EQ(Stored("Type", "E1").toInt(), 1);
    EXPECT_DOUBLE_EQ(Stored("BankedTime", "E1").toDouble(), 3.0);
    EXPECT_NEAR(Stored("HolidayTime", "E1").toDouble(), 7.26, 0.001);
    EXPECT_EQ(Stored("DeptNo", "E1").toString(), "D-7");
    EXPECT_FALSE(FlagOf(Stored("Active", "E1")));
    // The rate is shown again in the current locale at two places, so 12.5 appears with two
    // decimals.
    EXPECT_EQ(Employees().edtRate->text(), QLocale().toString(12.5, 'f', 2));

    // Loading reads everything back.
    Window().RecordList()->SetCurrentID("BOSS");
    Window().RecordListClick();
    Window().RecordList()->SetCurrentID("E1");
    Window().RecordListClick();
    EXPECT_EQ(Employees().cboDivision->CurrentID(), "WEST");
    EXPECT_EQ(Employees().edtLevel->currentText(), "m");
    EXPECT_EQ(Employees().cboManager->CurrentID(), "BOSS");
    EXPECT_EQ(Employees().cboType->currentText(), "Hourly");
    EXPECT_EQ(Employees().edtBankedTime->text(), QLocale().toString(3.0, 'f', 2));
    EXPECT_EQ(Employees().chkActive->checkState(), Qt::Unchecked);

    // After New: the empty level, "Regular", Active ticked, nothing left of the record shown.
    Window().btnNew->click();
    // New resets the level to the empty first item, the type to Regular, Active to ticked, and
    // clears the manager.
    EXPECT_EQ(Employees().edtLevel->currentText(), "");
    EXPECT_EQ(Employees().cboType->currentText(), "Regular");
    EXPECT_EQ(Employees().chkActive->checkState(), Qt::Checked);
    EXPECT_TRUE(Employees().cboManager->CurrentID().isEmpty());
    // A level typed over the empty first item is cleared too.
    Employees().edtLevel->setEditText("X");
    Window().btnNew->click();
    EXPECT_EQ(Employees().edtLevel->currentText(), "");
    Window().btnSave->setEnabled(false);
}

TEST_P(ManageEmployeeWindow, RenamingAManagerKeepsHisEmployeesAndTimeRecordsWithHim)
{
    AddEmployee("BOSS", "M");
    // W1 and W2 report to BOSS. OTHER has no manager and must not gain one from the rename.
    AddEmployee("W1", "", "BOSS");
    AddEmployee("W2", "", "BOSS");
    AddEmployee("OTHER", "");
    AddTimeRecord("BOSS");
    AddTimeRecord("W1");
    // Config->EmployeeID picks the record the window opens on.
    Config->EmployeeID = "BOSS";
    OpenWindow<TfrmManageEmployee>();
    EXPECT_EQ(Window().RecordList()->CurrentID(), "BOSS");
    EXPECT_EQ(Employees().edtName->text(), "BOSS name");

    Window().btnEdit->click();
    // Changing the key and saving renames the employee. References to the old key follow the new
    // one.
    Window().KeyEdit()->setText("CHIEF");
    Window().btnSave->click();
    ASSERT_TRUE(prompter_.MessageTexts().isEmpty()) << prompter_.MessageTexts().join('|').toStdString();
    EXPECT_FALSE(StoredExists("BOSS"));
    EXPECT_EQ(Stored("Manager", "W1").toString(), "CHIEF");
    EXPECT_EQ(Stored("Manager", "W2").toString(), "CHIEF");
    // An employee added without a manager may hold either null or an empty string, so both are
    // accepted.
    EXPECT_TRUE(Stored("Manager", "OTHER").isNull() || Stored("Manager", "OTHER").toString().isEmpty());
    // BOSS's single time record now belongs to CHIEF, and W1's record stays with W1.
    EXPECT_EQ(TimeRecordsOf("CHIEF"), 1);
    EXPECT_EQ(TimeRecordsOf("BOSS"), 0);
    EXPECT_EQ(TimeRecordsOf("W1"), 1);
    // The manager list is refilled under the new key, and the old key is gone from it.
    EXPECT_GE(Employees().cboManager->RowOfId("CHIEF"), 0);
    EXPECT_LT(Employees().cboManager->RowOfId("BOSS"), 0);
}

TEST_P(ManageEmployeeWindow, AnEmployeeWithTimeRecordsIsNotDeleted)
{
    AddEmployee("BUSY", "");
    AddTimeRecord("BUSY");
    Config->EmployeeID = "BUSY";
    OpenWindow<TfrmManageEmployee>();
    // Yes answers the delete question, and OK answers the refusal that follows it.
    prompter_.AnswerButton(idYes).AnswerButton(idOK);
    Window().btnDelete->click();
    EXPECT_EQ(prompter_.MessageTexts(),
              (QStringList{"Are you sure you want to delete this employee?",
                           "This record cannot be deleted due to links to other tables. You must delete all "
                           "records in the other tables that reference this ID field first.\r\n\r\n"
                           "Employee BUSY is used by 1 time record."}));
    // The refused delete keeps the row and its time record, and the window still shows BUSY.
    EXPECT_TRUE(StoredExists("BUSY"));
    EXPECT_EQ(Window().RecordList()->CurrentID(), "BUSY");
    EXPECT_EQ(Employees().edtName->text(), "BUSY name");
    EXPECT_EQ(TimeRecordsOf("BUSY"), 1);
}

} // namespace

// Instantiates the TEST_P cases above with the parameters this macro supplies.
TALLYHOUR_DATABASE_TESTS(ManageEmployeeWindow);
