// The client window's own rules: no name required, the e-mail address checked instead, "Allow
// overtime" left unset by New, and a refused delete that is reported as an unexpected error.

#include "masterdata/manage_client_window.h"

#include "keyed_window_test.h"

namespace {

// Leaves the window in New mode with the key typed, ready for the other fields.
class ManageClient : public KeyedWindowTest
{
protected:
    TfrmManageClient* NewClient(const QString& key)
    {
        auto* window = OpenWindow<TfrmManageClient>();
        window->btnNew->click();
        TypeKey(key);
        return window;
    }
};

struct TEMailCase
{
    const char* Name;
    const char* Address;
    bool Accepted;
};

TEST_P(ManageClient, AnEMailAddressIsCheckedOnlyWhenGiven)
{
    // An empty address is accepted, while each rejected one breaks a different part of the form:
    // the at sign, a blank, or what follows the dot.
    const TEMailCase cases[] = {
        {"valid", "ann.lee@example.com", true},           {"empty", "", true},
        {"no at sign", "ann.example.com", false},         {"a blank inside", "ann lee@example.com", false},
        {"nothing after the dot", "ann@example.", false},
    };
    for (const TEMailCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        TRecordingPrompter prompter;
        TfrmManageClient* window = NewClient("C1");
        SetText("Name", "Lee & Co.");
        window->edtEMail->setText(QString::fromUtf8(entry.Address));
        // Only a rejected address raises a warning that needs an answer.
        if (!entry.Accepted)
            prompter.AnswerButton(idOK);
        window->btnSave->click();

        // The record exists exactly when the address was accepted.
        EXPECT_EQ(StoredExists("C1"), entry.Accepted);
        if (entry.Accepted) {
            EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('|').toStdString();
            EXPECT_EQ(window->Mode(), TRecordWindow::TMode::Browse);
            // Removes the saved client so the next pass can reuse the key C1.
            Exec("DELETE FROM Clients");
        } else {
            EXPECT_EQ(prompter.MessageTexts(), QStringList{"This is not a valid email address."});
            // The icon bits are masked out of the flags to check the warning icon alone.
            EXPECT_EQ(prompter.Messages().first().Flags & mbIconMask, mbIconWarning);
            EXPECT_EQ(window->Mode(), TRecordWindow::TMode::New);
            // The whole address is left selected, so the user can retype it straight away.
            EXPECT_EQ(window->edtEMail->selectedText(), window->edtEMail->text());
        }
        window->btnSave->setEnabled(false);
        window_.reset();
    }
}

TEST_P(ManageClient, NewTicksActiveLeavesOvertimeUnsetAndANamelessClientIsSaved)
{
    TRecordingPrompter prompter;
    TfrmManageClient* window = NewClient("NONAME");
    EXPECT_EQ(window->chkActive->checkState(), Qt::Checked);
    // PartiallyChecked is the unset state of the tri-state box, and it is stored as 0.
    EXPECT_EQ(window->chkAllowOvertime->checkState(), Qt::PartiallyChecked);

    // The refilled list warns about the client without a name, and still lists it.
    prompter.AnswerButton(idOK);
    // The client is saved without a name, and refilling the list raises the warning.
    window->btnSave->click();
    EXPECT_EQ(prompter.MessageTexts(), QStringList{"Client ID: NONAME has no associated name."});
    EXPECT_EQ(Stored("Name", "NONAME").toString(), "");
    EXPECT_EQ(Stored("Active", "NONAME").toInt(), 1);
    EXPECT_EQ(Stored("AllowOvertime", "NONAME").toInt(), 0);
    EXPECT_EQ(window->RecordList()->CurrentID(), "NONAME");
    EXPECT_TRUE(Config->ClientsChanged);
}

TEST_P(ManageClient, AClientInUseIsNotDeletedAndTheWarningSaysWhatUsesIt)
{
    // ACME is referenced by two projects and one time row, and those counts appear in the expected
    // warning.
    Exec("INSERT INTO Clients (ClientID,Name) VALUES('ACME','Acme')");
    Exec("INSERT INTO Projects (ProjectID,Description,ClientID) VALUES('P1','Roof','ACME')");
    Exec("INSERT INTO Projects (ProjectID,Description,ClientID) VALUES('P2','Wall','ACME')");
    Exec("INSERT INTO EmployeeTime (WorkDate,ClientID,Hours) VALUES(:day,'ACME',1)",
         {{":day", QDate(2026, 12, 14)}});
    TRecordingPrompter prompter;
    TfrmManageClient* window = OpenWindow<TfrmManageClient>();
    window->RecordList()->SetCurrentID("ACME");
    // Loads the chosen record into the fields; edtName is checked against it at the end.
    window->RecordListClick();
    // Cleared after loading, so the last check shows that the refused delete did not set it.
    Config->ClientsChanged = false;

    // The answers are used in order: Yes to the confirmation, then OK to the warning.
    prompter.AnswerButton(idYes).AnswerButton(idOK);
    window->btnDelete->click();
    EXPECT_EQ(prompter.MessageTexts(),
              (QStringList{"Are you sure you want to delete this client?",
                           "This record cannot be deleted due to links to other tables. You must delete all "
                           "records in the other tables that reference this ID field first.\r\n\r\n"
                           "Client ACME is used by 1 time record and 2 projects."}));
    EXPECT_EQ(prompter.Messages().last().Flags & mbIconMask, mbIconWarning);
    EXPECT_TRUE(StoredExists("ACME"));
    EXPECT_EQ(window->RecordList()->CurrentID(), "ACME");
    EXPECT_EQ(window->edtName->text(), "Acme");
    EXPECT_FALSE(Config->ClientsChanged);
}

} // namespace

TALLYHOUR_DATABASE_TESTS(ManageClient);
