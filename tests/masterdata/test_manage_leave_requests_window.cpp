// The leave-request window: approval through its button draws the days from the balance once and
// only with the approval stored, managers alone approve, the employee list chooses whose requests
// the grid lists, and typed values are never dropped without the question.

#include "masterdata/manage_leave_requests_window.h"

#include "grid_window_test.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>

namespace {

const QDate kMonday(2024, 3, 4);
// Both days fall in the same week, so Monday through Friday is five working days.
const QDate kFriday(2024, 3, 8);

class ManageLeaveRequests : public GridWindowTest
{
protected:
    // Writes a leave request straight to the table; leaving approved invalid stores a NULL
    // ApproveDate.
    void AddRequest(const QString& employee, const QDate& from, const QDate& to, const QString& reason,
                    const QDate& approved = QDate()) const
    {
        Exec(
            "INSERT INTO LeaveRequests (EmployeeID,DateFrom,DateTo,Reason,ApproveDate)"
            " VALUES(:employee,:from,:to,:reason,:approved)",
            {{":employee", employee},
             {":from", from},
             {":to", to},
             {":reason", reason},
             {":approved", approved.isValid() ? QVariant(approved) : QVariant(QMetaType(QMetaType::QDate))}});
    }

    // Returns -1 when the employee row is missing, a value no case expects, so a missing row shows
    // up as a failure.
    double Balance(const QString& employee) const
    {
        TRows rows =
            ::Open(DM->qry1, "SELECT HolidayTime FROM Employees WHERE EmployeeID=:id", {{":id", employee}});
        return rows.Next() ? rows.Real("HolidayTime") : -1;
    }

    QVariant StoredOfShown(const QString& column) const { return Stored(column, window_->ShownKey()); }

    // Imitates a user's choice in the list. For an empty id, index 0 (the empty entry) is set
    // explicitly. activated is then emitted by hand, because QComboBox only emits it on user
    // interaction.
    static void Choose(TLookupCombo& list, const QString& id)
    {
        list.SetCurrentID(id);
        if (id.isEmpty())
            list.setCurrentIndex(0);
        emit list.activated(list.currentIndex());
    }
};

// ApprovedBefore, when valid, marks the request as already approved on that date. Approved says
// whether an approval date must be stored after the click.
struct TApprovalCase
{
    const char* Name;
    const char* Locale;
    double Balance;
    QDate From;
    QDate To;
    QDate ApprovedBefore;
    bool Approved;
    double BalanceAfter;
    // The message the approval shows; none for nullptr.
    const char* Message;
};

TEST_P(ManageLeaveRequests, ApprovingDrawsTheDaysFromTheBalanceOnceAndOnlyWithTheApproval)
{
    const QDate before(2024, 2, 1);
    // The message after an approval gives the hours drawn and the new balance in the user's format.
    const TApprovalCase cases[] = {
        {"Monday to Friday is five days; the balance is exactly enough",
         "en_US",
         40,
         kMonday,
         kFriday,
         {},
         true,
         0,
         "Approved: 40.00 hours drawn from the holiday balance of E1, which is now 0.00 hours."},
        {"a balance one hour short",
         "en_US",
         39,
         kMonday,
         kFriday,
         {},
         false,
         39,
         "E1 has only 39 available"},
        {"one day counts one day",
         "en_US",
         10,
         kMonday,
         kMonday,
         {},
         true,
         2,
         "Approved: 8.00 hours drawn from the holiday balance of E1, which is now 2.00 hours."},
        {"Friday to Monday is two working days",
         "de_DE",
         1250.5,
         kFriday,
         kFriday.addDays(3),
         {},
         true,
         1234.5,
         "Approved: 16,00 hours drawn from the holiday balance of E1, which is now 1.234,50 hours."},
        {"a weekend draws nothing and says nothing",
         "en_US",
         10,
         kFriday.addDays(1),
         kFriday.addDays(2),
         {},
         true,
         10,
         nullptr},
        {"approved before draws nothing", "en_US", 10, kMonday, kFriday, before, true, 10, nullptr},
    };
    AddEmployee("E1", "U");
    for (const TApprovalCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        // Every case starts from an empty request table and its own balance.
        Exec("DELETE FROM LeaveRequests");
        Exec("UPDATE Employees SET HolidayTime=:balance WHERE EmployeeID='E1'",
             {{":balance", entry.Balance}});
        AddRequest("E1", entry.From, entry.To, "Holiday", entry.ApprovedBefore);
        TRecordingPrompter prompter;
        if (entry.Message)
            prompter.AnswerButton(idOK);
        // A default-constructed QLocale copies the current default locale. That copy is restored
        // once the approval has formatted its message in the case's locale.
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(entry.Locale)));
        auto* window = OpenWindow<TfrmManageLeaveRequests>("E1");
        ASSERT_TRUE(window->btnApprove->isEnabled());
        window->btnApprove->click();
        QLocale::setDefault(previous);

        EXPECT_DOUBLE_EQ(Balance("E1"), entry.BalanceAfter);
        EXPECT_EQ(prompter.MessageTexts(), entry.Message ? QStringList{entry.Message} : QStringList());
        // A new approval is stamped with today's date, while an earlier approval keeps its own
        // date.
        const QDate approvedOn = entry.ApprovedBefore.isValid() ? entry.ApprovedBefore : QDate::currentDate();
        if (entry.Approved) {
            EXPECT_EQ(StoredOfShown("ApproveDate").toDate(), approvedOn);
            EXPECT_EQ(window->dtpApproveDate->date(), approvedOn);
        } else {
            EXPECT_TRUE(StoredOfShown("ApproveDate").isNull());
            // An empty approval date shows in the date control as the text "no date".
            EXPECT_EQ(window->dtpApproveDate->text(), "no date");
        }
        // Approval writes the row itself, so no unsaved change is left behind.
        EXPECT_FALSE(window->btnSave->isEnabled());
    }
}

TEST_P(ManageLeaveRequests, ReversedDatesChangeNothing)
{
    AddEmployee("E1", "U", 40);
    const QString warning = "Your leave start date cannot be sooner that the leave end date.";
    {
        SCOPED_TRACE("saving a request edited to reversed dates");
        AddRequest("E1", kMonday, kFriday, "Holiday");
        TRecordingPrompter prompter;
        prompter.AnswerButton(idOK);
        auto* window = OpenWindow<TfrmManageLeaveRequests>("E1");
        window->btnEdit->click();
        // The start moves to the day after the stored end date, reversing the pair.
        window->dtpFromDate->setDate(kFriday.addDays(1));
        window->btnSave->click();

        EXPECT_EQ(prompter.MessageTexts(), QStringList{warning});
        // The refused save leaves the stored start date unchanged.
        EXPECT_EQ(StoredOfShown("DateFrom").toDate(), kMonday);
        EXPECT_EQ(window->Mode(), TGridRecordWindow::TMode::Edit);
        // Clears the unsaved-change state, which the enabled Save button stands for here, before
        // this window is left behind.
        window->btnSave->setEnabled(false);
    }
    {
        SCOPED_TRACE("approving a request stored with reversed dates");
        Exec("DELETE FROM LeaveRequests");
        // This request is stored already reversed, bypassing the window's check.
        AddRequest("E1", kFriday, kMonday, "Holiday");
        TRecordingPrompter prompter;
        prompter.AnswerButton(idOK);
        auto* window = OpenWindow<TfrmManageLeaveRequests>("E1");
        window->btnApprove->click();

        EXPECT_EQ(prompter.MessageTexts(), QStringList{warning});
        // The refused approval leaves the balance and the approval date untouched.
        EXPECT_DOUBLE_EQ(Balance("E1"), 40);
        EXPECT_TRUE(StoredOfShown("ApproveDate").isNull());
    }
}

// MayApprove says whether Approve is enabled for a security level. EmptyEntryFirst says whether
// the employee list begins with the empty entry. PreselectedByNew is the employee that New fills
// in.
struct TLevelCase
{
    QChar Level;
    bool MayApprove;
    bool EmptyEntryFirst;
    QString PreselectedByNew;
};

TEST_P(ManageLeaveRequests, AdministratorsAndManagersApproveTheOthersAskForTheirOwnLeave)
{
    AddEmployee("MGR", "M");
    AddEmployee("TL", "T");
    AddEmployee("USR", "U");
    // Administrators and managers may approve, get the empty entry and have nobody preselected.
    // Team leads and users get their own login preselected.
    const TLevelCase cases[] = {{u'A', true, true, ""},
                                {u'M', true, true, ""},
                                {u'T', false, false, "TL"},
                                {u'U', false, false, "USR"}};
    // No Employees row is added for BOSS; the administrator case still reads its own request.
    const QHash<QChar, QString> logins = {{u'A', "BOSS"}, {u'M', "MGR"}, {u'T', "TL"}, {u'U', "USR"}};
    for (const TLevelCase& entry : cases) {
        SCOPED_TRACE(QString(entry.Level).toStdString());
        const QString login = logins[entry.Level];
        Exec("DELETE FROM LeaveRequests");
        AddRequest(login, kMonday, kMonday, "Dentist");
        Config->LoginID = login;
        Config->SecurityLevel = entry.Level;
        auto* window = OpenWindow<TfrmManageLeaveRequests>(login);

        EXPECT_EQ(window->btnApprove->isEnabled(), entry.MayApprove);
        EXPECT_EQ(ListedIDs(*window->cboEmployee).value(0).isEmpty(), entry.EmptyEntryFirst);
        window->btnNew->click();
        EXPECT_EQ(window->cboEmployee->CurrentID(), entry.PreselectedByNew);
        // A new, unsaved request cannot be approved, and Save waits for a first change.
        EXPECT_FALSE(window->btnApprove->isEnabled());
        EXPECT_FALSE(window->btnSave->isEnabled());
        // Setting a date counts as that change.
        window->dtpToDate->setDate(QDate::currentDate().addDays(1));
        EXPECT_TRUE(window->btnSave->isEnabled());
        EXPECT_TRUE(window->cboEmployee->isEnabled());
        // Clears the unsaved state before the next case.
        window->btnSave->setEnabled(false);
    }
}

// Approved leave was drawn from the balance: below manager level it is read-only, by button and by
// the grid's menu; a request not yet approved stays the employee's to change.
TEST_P(ManageLeaveRequests, ApprovedLeaveIsReadOnlyBelowManagerLevel)
{
    // The balance is 24 after the approved Monday and Tuesday, and the Friday request is still
    // pending.
    AddEmployee("USR", "U", 24);
    AddRequest("USR", kMonday, kMonday.addDays(1), "approved", kMonday.addDays(-7));
    AddRequest("USR", kFriday, kFriday, "asked");
    Config->LoginID = "USR";
    Config->SecurityLevel = u'U';
    auto* window = OpenWindow<TfrmManageLeaveRequests>("USR");
    ASSERT_EQ(window->DBGrid1->RowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        // Rows are loaded the way a user would load them, and each one is identified by its reason
        // rather than by its position.
        window->DBGrid1->SetCurrentRow(row);
        window->LoadAction->trigger();
        const bool approved = window->edtReason->text() == "approved";
        SCOPED_TRACE(window->edtReason->text().toStdString());
        EXPECT_EQ(window->btnEdit->isEnabled(), !approved);
        EXPECT_EQ(window->btnDelete->isEnabled(), !approved);
        if (!approved)
            continue;
        // The grid menu's delete must do nothing for approved leave, not even ask.
        window->DeleteAction->trigger();
        EXPECT_TRUE(prompter_.MessageTexts().isEmpty());
        EXPECT_EQ(window->DBGrid1->RowCount(), 2);
    }
    // Neither row gave hours back.
    EXPECT_DOUBLE_EQ(Balance("USR"), 24);
}

// A manager moves approved leave (Monday and Tuesday, 16 h) to Monday alone, then deletes it: the
// balance follows each step.
TEST_P(ManageLeaveRequests, AManagersChangeToApprovedLeaveMovesTheBalance)
{
    // The 24-hour balance already reflects the 16 hours drawn for Monday and Tuesday.
    AddEmployee("E1", "U", 24);
    AddRequest("E1", kMonday, kMonday.addDays(1), "approved", kMonday.addDays(-7));
    auto* window = OpenWindow<TfrmManageLeaveRequests>("E1");
    ASSERT_EQ(window->edtReason->text(), "approved");
    window->btnEdit->click();
    window->dtpToDate->setDate(kMonday);
    window->btnSave->click();
    EXPECT_TRUE(prompter_.MessageTexts().isEmpty()) << prompter_.MessageTexts().join('|').toStdString();
    // Shortening the leave to Monday returns 8 hours: 24 + 8 = 32.
    EXPECT_DOUBLE_EQ(Balance("E1"), 32);
    // The approval date is kept through the change.
    EXPECT_EQ(StoredOfShown("ApproveDate").toDate(), kMonday.addDays(-7));

    // Four days more than the balance holds: refused, and nothing changes.
    window->btnEdit->click();
    // Moves the end two weeks further out, needing more hours than the 32 left.
    window->dtpToDate->setDate(kMonday.addDays(7 * 2));
    prompter_.AnswerButton(idOK);
    window->btnSave->click();
    EXPECT_EQ(prompter_.MessageTexts().size(), 1);
    EXPECT_TRUE(prompter_.MessageTexts().value(0).contains("E1 has only 32 available"))
        << prompter_.MessageTexts().value(0).toStdString();
    // The refused save leaves both the balance and the stored end date as they were.
    EXPECT_DOUBLE_EQ(Balance("E1"), 32);
    EXPECT_EQ(StoredOfShown("DateTo").toDate(), kMonday);
    // Drops the refused edit and reloads the stored Monday-only row before deleting.
    window->btnSave->setEnabled(false);
    window->LoadAction->trigger();

    prompter_.AnswerButton(idYes);
    window->btnDelete->click();
    // Deleting returns the last 8 hours, 32 + 8 = 40, and empties the grid.
    EXPECT_DOUBLE_EQ(Balance("E1"), 40);
    EXPECT_EQ(window->DBGrid1->RowCount(), 0);
}

TEST_P(ManageLeaveRequests, TheEmployeeListChoosesWhoseRequestsTheGridLists)
{
    AddEmployee("E1", "U");
    AddEmployee("E2", "U");
    AddRequest("E1", kMonday, kMonday, "one");
    AddRequest("E2", kFriday, kFriday, "two");
    auto* window = OpenWindow<TfrmManageLeaveRequests>("E1");
    // Opened for E1, the grid lists only E1's request.
    EXPECT_EQ(window->DBGrid1->RowCount(), 1);

    // The empty entry lists every employee's requests.
    Choose(*window->cboEmployee, "");
    EXPECT_EQ(window->DBGrid1->RowCount(), 2);

    Choose(*window->cboEmployee, "E2");
    EXPECT_EQ(window->DBGrid1->RowCount(), 1);
    // The request shown is one the grid lists, so Approve acts on its own employee.
    EXPECT_EQ(window->edtReason->text(), "two");
    EXPECT_EQ(window->cboEmployee->CurrentID(), "E2");
}

// Saved without a reason, the new request must be stored with a NULL Reason and NULL ApproveDate,
// then selected in the grid.
TEST_P(ManageLeaveRequests, ANewRequestWithoutReasonIsStoredWithNullAndSelected)
{
    AddEmployee("E1", "U");
    AddRequest("E1", kMonday, kMonday, "one");
    auto* window = OpenWindow<TfrmManageLeaveRequests>("E1");
    window->btnNew->click();
    Choose(*window->cboEmployee, "E1");
    window->dtpFromDate->setDate(kMonday);
    window->dtpToDate->setDate(kFriday);
    window->btnSave->click();

    ASSERT_TRUE(window->ShownKey().isValid());
    EXPECT_TRUE(StoredOfShown("Reason").isNull());
    EXPECT_TRUE(StoredOfShown("ApproveDate").isNull());
    EXPECT_EQ(StoredOfShown("DateTo").toDate(), kFriday);
    EXPECT_EQ(CurrentKey(), window->ShownKey().toString());
    EXPECT_EQ(window->Mode(), TGridRecordWindow::TMode::Browse);
    // Once the request is stored and not yet approved, Approve becomes available.
    EXPECT_TRUE(window->btnApprove->isEnabled());
    SavePicture();
}

TEST_P(ManageLeaveRequests, ARefusedInsertKeepsTheModeAndTheTypedValues)
{
    AddEmployee("E1", "U");
    TRecordingPrompter prompter;
    prompter.AnswerButton(idOK);
    auto* window = OpenWindow<TfrmManageLeaveRequests>();
    window->btnNew->click();
    Choose(*window->cboEmployee, "E1");
    window->edtReason->setText("typed");
    // Another user removed the employee meanwhile: the reference refuses the request.
    Exec("DELETE FROM Employees WHERE EmployeeID='E1'");
    window->btnSave->click();

    // One message reporting the database refusal, and no row stored.
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_TRUE(prompter.MessageTexts().value(0).startsWith("The record could not be saved:"));
    EXPECT_EQ(StoredCount(), 0);
    // The window keeps New mode, the typed reason and an enabled Save, so the user can retry.
    EXPECT_EQ(window->Mode(), TGridRecordWindow::TMode::New);
    EXPECT_EQ(window->edtReason->text(), "typed");
    EXPECT_TRUE(window->btnSave->isEnabled());
}

// Answer is the reply to "Save changes?". Saved says whether the edited reason reaches the table.
// ClosedOrLoaded says whether the window moved on.
struct TQuestionCase
{
    const char* Name;
    TMsgResult Answer;
    bool Saved;
    bool ClosedOrLoaded;
};

TEST_P(ManageLeaveRequests, LoadingAnotherRequestAsksToSaveChanges)
{
    AddEmployee("E1", "U");
    // When loading another request, all three answers load it; Cancel drops the change, just like
    // No.
    const TQuestionCase cases[] = {{"yes saves", idYes, true, true},
                                   {"no drops", idNo, false, true},
                                   {"cancel drops", idCancel, false, true}};
    for (const TQuestionCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        Exec("DELETE FROM LeaveRequests");
        AddRequest("E1", kMonday, kMonday, "first");
        AddRequest("E1", kFriday, kFriday, "second");
        TRecordingPrompter prompter;
        prompter.AnswerButton(entry.Answer);
        auto* window = OpenWindow<TfrmManageLeaveRequests>("E1");
        const QVariant first = window->ShownKey();
        window->btnEdit->click();
        window->edtReason->setText("changed");
        // Selecting another row and loading it with unsaved edits is what raises the question.
        window->DBGrid1->SetCurrentRow(1);
        window->LoadAction->trigger();

        EXPECT_EQ(prompter.MessageTexts(), QStringList{"Save changes?"});
        EXPECT_EQ(Stored("Reason", first).toString(), entry.Saved ? "changed" : "first");
        EXPECT_EQ(window->edtReason->text(), "second");
        EXPECT_EQ(window->Mode(), TGridRecordWindow::TMode::Browse);
    }
}

TEST_P(ManageLeaveRequests, ClosingAsksToSaveChanges)
{
    AddEmployee("E1", "U");
    AddRequest("E1", kMonday, kMonday, "first");
    // When closing, unlike loading, Cancel keeps the window open with its data set.
    const TQuestionCase cases[] = {{"yes saves and closes", idYes, true, true},
                                   {"no closes", idNo, false, true},
                                   {"cancel stays open", idCancel, false, false}};
    for (const TQuestionCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        // Restores the reason each round, because the Yes case stores "changed".
        Exec("UPDATE LeaveRequests SET Reason='first'");
        TRecordingPrompter prompter;
        prompter.AnswerButton(entry.Answer);
        auto* window = OpenWindow<TfrmManageLeaveRequests>("E1");
        const QVariant key = window->ShownKey();
        window->btnEdit->click();
        window->edtReason->setText("changed");
        // reject() is the close path tested here.
        window->reject();

        EXPECT_EQ(prompter.MessageTexts(), QStringList{"Save changes?"});
        EXPECT_EQ(Stored("Reason", key).toString(), entry.Saved ? "changed" : "first");
        // A closed window is hidden and its grid's data set is closed; after Cancel both stay
        // open.
        EXPECT_EQ(window->isVisible(), !entry.ClosedOrLoaded);
        EXPECT_EQ(window->DBGrid1->IsOpen(), !entry.ClosedOrLoaded);
        // Clears the unsaved state, so the still-open Cancel window does not ask again.
        window->btnSave->setEnabled(false);
    }
}

} // namespace

TALLYHOUR_DATABASE_TESTS(ManageLeaveRequests);
