/*
 * Tests of the change-password dialog against a real database. `SetUp` adds employee jdoe with
 * password "secret" and logs in as jdoe. `Submit` opens a fresh dialog, fills its three edits and
 * clicks OK. `PasswordAccepted` asks the data module's `CheckLogin` whether a password works now.
 * Message boxes go to the recording prompter, which answers with the buttons queued beforehand.
 */
#include "config/config.h"
#include "data/data_module.h"
#include "masterdata/change_password_window.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ChangePasswordWindow : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // If the base setup failed fatally there is no database to insert into, so the test stops
        // here.
        if (HasFatalFailure())
            return;
        Exec("INSERT INTO Employees (EmployeeID, Name, Password, Level, Active) "
             "VALUES ('jdoe', 'John Doe', 'secret', 'U', 1)");
        Config->LoginID = "jdoe";
    }

    void Submit(const QString& oldPassword, const QString& newPassword, const QString& newPassword2)
    {
        // A new dialog per submit, so each case starts from empty edits; the previous dialog is
        // destroyed.
        dialog_ = std::make_unique<TfrmChangePassword>();
        dialog_->show();
        dialog_->findChild<QLineEdit*>("edtOldPassword")->setText(oldPassword);
        dialog_->findChild<QLineEdit*>("edtNewPassword")->setText(newPassword);
        dialog_->findChild<QLineEdit*>("edtNewPassword2")->setText(newPassword2);
        dialog_->findChild<QPushButton*>("OKBtn")->click();
    }

    static bool PasswordAccepted(const QString& password)
    {
        bool accepted = false;
        QChar level;
        // Both the call's result and `accepted` must be true; `level` is filled but not checked.
        return DM->CheckLogin("jdoe", password, accepted, level) && accepted;
    }

    TRecordingPrompter prompter_;
    std::unique_ptr<TfrmChangePassword> dialog_;
};

TEST_P(ChangePasswordWindow, RefusedChangeWarnsStaysOpenAndKeepsTheStoredPassword)
{
    struct TCase
    {
        const char* Name;
        QString Old;
        QString New;
        QString New2;
        QString Message;
    };
    // A new password differing only in case, a blank pair, and an old password differing only in
    // case: all three comparisons are case-sensitive.
    const TCase cases[] = {
        {"mismatch", "secret", "tulip", "Tulip", "Passwords do not match."},
        {"blank", "secret", "", "", "Passwords cannot be blank."},
        {"wrong old password", "Secret", "tulip", "tulip", "Invalid password."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        prompter_.AnswerButton(idOK);
        Submit(c.Old, c.New, c.New2);

        // Messages pile up across the cases in one prompter, so only the last one belongs to this
        // case.
        EXPECT_EQ(prompter_.MessageTexts().last(), c.Message);
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_TRUE(PasswordAccepted("secret"));
        EXPECT_FALSE(PasswordAccepted("tulip"));
    }
}

TEST_P(ChangePasswordWindow, AcceptedChangeIsAnnouncedAndTheNewPasswordLogsIn)
{
    prompter_.AnswerButton(idOK);
    // The old password with spaces around it is still accepted, so the dialog trims it before
    // checking.
    Submit(" secret ", "tulip", "tulip");

    EXPECT_EQ(prompter_.MessageTexts(), QStringList{"Password changed."});
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_TRUE(PasswordAccepted("tulip"));
    EXPECT_FALSE(PasswordAccepted("secret"));
}

TALLYHOUR_DATABASE_TESTS(ChangePasswordWindow);

} // namespace
