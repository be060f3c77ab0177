/*
 * Drives the login dialog through its combo box, password field and OK button, then reads the
 * outcome from the dialog's result and visibility, from the shared Config values it fills in, and
 * from the message boxes the recording prompter captured. Each test seeds Employees rows before
 * Open, and the looped tests open a fresh dialog after each new row. Any answer a warning needs is
 * queued on the prompter before the click that raises it.
 */
#include "config/config.h"
#include "data/data_module.h"
#include "masterdata/login_window.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The password the Administrator account is created with when the database has none.
const QString kAdministratorPassword = "tulip";

// The fixture owns the dialog under test and a prompter that records the message boxes raised
// while the fixture lives.
class LoginWindow : public DatabaseTest
{
protected:
    // The ID doubles as the name, and the defaults make an active ordinary user, so a plain call
    // is enough for most cases.
    void AddEmployee(const QString& id, const QString& password, const QString& level = "U",
                     int active = 1) const
    {
        Exec("INSERT INTO Employees (EmployeeID, Name, Password, Level, Active) "
             "VALUES (:id, :name, :password, :level, :active)",
             {{":id", id}, {":name", id}, {":password", password}, {":level", level}, {":active", active}});
    }

    void Open()
    {
        // Replacing the pointer destroys the dialog from an earlier loop pass, so each case starts
        // from a fresh dialog.
        dialog_ = std::make_unique<TfrmLogin>();
        dialog_->show();
    }

    // A missing child is reported as a non-fatal failure that names the object, and the null is
    // still handed back to the caller.
    template <class TControl> TControl* Control(const char* name) const
    {
        auto* control = dialog_->findChild<TControl*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QComboBox* LoginList() const { return Control<QComboBox>("LoginID"); }
    QLineEdit* PasswordEdit() const { return Control<QLineEdit>("edtPassword"); }

    void TryLogin(const QString& id, const QString& password) const
    {
        // setEditText types into the editable combo instead of picking an item, which is how an ID
        // spelled in a different case reaches the dialog.
        LoginList()->setEditText(id);
        PasswordEdit()->setText(password);
        Control<QPushButton>("OKBtn")->click();
    }

    // Both checks are needed, so a dialog that has a result but is still open does not count as a
    // login.
    bool LoggedIn() const { return dialog_->result() == QDialog::Accepted && !dialog_->isVisible(); }

    TRecordingPrompter prompter_;
    std::unique_ptr<TfrmLogin> dialog_;
};

// No employee is added here, so the Administrator account is the only one in the list.
TEST_P(LoginWindow, AdministratorTypedInLowerCaseLogsInUnderTheListSpellingWithLevelA)
{
    Open();
    TryLogin("administrator", kAdministratorPassword);

    ASSERT_TRUE(LoggedIn()) << prompter_.MessageTexts().join(" | ").toStdString();
    EXPECT_EQ(LoginList()->currentText(), "Administrator");
    EXPECT_EQ(Config->LoginID, "Administrator");
    EXPECT_EQ(Config->EmployeeID, "Administrator");
    EXPECT_EQ(Config->SecurityLevel, QChar(u'A'));
}

TEST_P(LoginWindow, UserGetsTheLevelStoredForHim)
{
    struct TCase
    {
        QString Id;
        QString StoredLevel;
        QString TypedPassword;
        QChar ExpectedLevel;
    };
    // "nolevel" stores an empty level and is expected to fall back to U.
    const TCase cases[] = {
        {"jdoe", "U", "  secret\t", u'U'}, // blanks around the typed password do not count
        {"boss", "M", "secret", u'M'},
        {"nolevel", "", "secret", u'U'},
        {"Manager", "U", "secret", u'U'}, // the ID alone grants no right
    };
    // Rows pile up across passes, so by the last pass the dialog lists four employees and must
    // find the typed one among them.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id.toStdString());
        AddEmployee(c.Id, "secret", c.StoredLevel);
        Open();
        TryLogin(c.Id, c.TypedPassword);

        // On failure the captured message texts, joined with " | ", show why the login was
        // refused.
        ASSERT_TRUE(LoggedIn()) << prompter_.MessageTexts().join(" | ").toStdString();
        EXPECT_EQ(Config->LoginID, c.Id);
        EXPECT_EQ(Config->EmployeeID, c.Id);
        EXPECT_EQ(Config->SecurityLevel, c.ExpectedLevel);
    }
}

TEST_P(LoginWindow, WrongPasswordWarnsEmptiesThePasswordAndStaysOpen)
{
    AddEmployee("jdoe", "secret");
    prompter_.AnswerButton(idOK);
    Open();
    // The typed password differs from the stored one only in the case of its first letter, so case
    // counts in the comparison.
    TryLogin("jdoe", "Secret");

    EXPECT_EQ(prompter_.MessageTexts(), QStringList{"Password incorrect."});
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_TRUE(PasswordEdit()->text().isEmpty());
    // A refused login leaves Config without an identity.
    EXPECT_TRUE(Config->LoginID.isEmpty());
    EXPECT_TRUE(Config->EmployeeID.isEmpty());
}

TEST_P(LoginWindow, PasswordIsShownAsStars)
{
    Open();
    PasswordEdit()->setText("abc");
    EXPECT_EQ(PasswordEdit()->displayText(), "***");
}

TEST_P(LoginWindow, UnknownOrInactiveIDIsRefusedAndTheDialogStaysOpen)
{
    AddEmployee("gone", "secret", "M", 0);
    // "nobody" has no row and "gone" has a row with Active 0, and both must give the same refusal.
    for (const QString id : {"nobody", "gone"}) {
        SCOPED_TRACE(id.toStdString());
        prompter_.AnswerButton(idOK);
        Open();
        TryLogin(id, "secret");

        // last() is used because the message from the first pass is still recorded in the second.
        EXPECT_EQ(prompter_.MessageTexts().last(), "Invalid LoginID.");
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_TRUE(Config->LoginID.isEmpty());
    }
}

TEST_P(LoginWindow, LastLoginIsPreselectedWithoutRegardToCase)
{
    AddEmployee("jdoe", "secret");
    // Set before Open because the preselection is made as the dialog opens; the stored spelling is
    // "jdoe".
    Config->LastLogin = "JDOE";
    Open();

    EXPECT_EQ(LoginList()->currentText(), "jdoe");
    // The matching index shows that a real list item was chosen and not just edit text.
    EXPECT_EQ(LoginList()->findText("jdoe"), LoginList()->currentIndex());
    EXPECT_TRUE(PasswordEdit()->text().isEmpty());
}

TEST_P(LoginWindow, UnknownLastLoginLeavesTheLoginEmpty)
{
    Config->LastLogin = "nobody";
    Open();

    // An index of -1 means no item is chosen, and the unknown name is not copied into the edit
    // text either.
    EXPECT_EQ(LoginList()->currentIndex(), -1);
    EXPECT_TRUE(LoginList()->currentText().isEmpty());
    EXPECT_EQ(LoginList()->findText("Administrator"), 0); // the list still holds the accounts
}

TEST_P(LoginWindow, StatusBarFollowsTheCapsLockState)
{
    bool capsLock = true;
    // Built by hand instead of through Open so the caps lock hook is replaced before show sets the
    // first status message.
    dialog_ = std::make_unique<TfrmLogin>();
    dialog_->IsCapsLockOn = [&capsLock] { return capsLock; };
    dialog_->show();
    EXPECT_EQ(Control<QStatusBar>("StatusBar1")->currentMessage(), "Caps lock on");

    capsLock = false;
    // The key press makes the dialog ask the hook again; the lambda captures capsLock by
    // reference, so it sees the change.
    QTest::keyClick(dialog_.get(), Qt::Key_A);
    EXPECT_TRUE(Control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
}

TEST_P(LoginWindow, OtherLanguageTranslatesTheDialogAndItsWarningsButNotTheLoginIDs)
{
    // Writes a language file under DataPath; its LoginID.Items entry checks that account IDs in
    // the list stay untranslated, leaving Administrator at index 0.
    ASSERT_TRUE(QDir().mkpath(Config->DataPath + "Languages"));
    QFile file(Config->DataPath + "Languages/Deutsch.lng");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Translations]\nfrmLogin.Caption=Anmeldung\nfrmLogin.LoginID.Items=Verwalter\n"
               "[Messages]\nInvalid LoginID.=Unbekannte Kennung.\n");
    file.close();
    Config->Language = "Deutsch";
    prompter_.AnswerButton(idOK);
    Open();
    TryLogin("nobody", "secret");

    EXPECT_EQ(dialog_->windowTitle(), "Anmeldung");
    EXPECT_EQ(LoginList()->findText("Administrator"), 0);
    EXPECT_EQ(prompter_.MessageTexts(), QStringList{"Unbekannte Kennung."});
}

TALLYHOUR_DATABASE_TESTS(LoginWindow);

} // namespace
