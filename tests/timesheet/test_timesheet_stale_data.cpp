// A timesheet shown on one desk while another desk, the data manager or a record window changes the
// rows under it: a save never replaces stored hours it did not load, never shows the database's
// own message for a record that is gone, and the hours typed are never lost on the way.

#include "support/main_window_test.h"

#include "data/time_archive.h"
#include "masterdata/record_window.h"
#include "timesheet/timesheet_store.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QStringList kWebsiteDesign = {"C1", "P1", "T1"};

class TimesheetStaleData : public MainWindowTest
{
public:
    // Runs a statement on a connection of its own, as another computer would.
    void OnAnotherDesk(const std::function<void(TDM&)>& change) const
    {
        std::unique_ptr<TDM> other = ConnectAnotherDataModule();
        ASSERT_TRUE(other && other->Connected());
        change(*other);
    }

    void OnAnotherDesk(const QString& sql, const TParams& params = {}) const
    {
        OnAnotherDesk([&](TDM& other) { Execute(other.qry1, sql, params); });
    }

protected:
    // The archive IDs of every archived record.
    static QList<QVariant> ArchivedIDs()
    {
        QList<QVariant> ids;
        TRows rows = ::Open(DM->qry3, "SELECT ID FROM EmployeeTimeArchive ORDER BY ID");
        while (rows.Next())
            ids << rows.Integer("ID");
        return ids;
    }

    // Saves and expects the refusal that names the records changed since the load.
    void ExpectSaveRefusedAsChanged()
    {
        prompter_.AnswerButton(idOK);
        Save();
        const QStringList messages = NewMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("changed on another computer or in the data manager"))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("the hours you typed are still in the grid"))
            << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("Statement")) << "no SQL in front of the user";
        EXPECT_TRUE(Grid()->Modified);
    }
};

struct TChangeCase
{
    const char* Name;
    // The week's records before the window loads it; the archived case moves them to the archive.
    bool Stored;
    bool Archived;
    std::function<void(TimesheetStaleData&)> Change;
};

TEST_P(TimesheetStaleData, ASaveOverRecordsChangedSinceTheLoadIsRefusedAndTheTypedHoursStay)
{
    const std::vector<TChangeCase> cases = {
        {"another desk saved the week", true, false,
         [](TimesheetStaleData& test) {
             test.OnAnotherDesk([](TDM& other) {
                 TTimesheetSave save;
                 save.Subject = {"EmployeeTime", "EmployeeID", "E1", false, {}};
                 save.From = kWeek;
                 save.To = kWeek.addDays(6);
                 save.Entries = {{{"C2", "P2", "T2"}, kWeek.addDays(2), 5, "desk B"}};
                 WriteTimesheet(other, save);
             });
         }},
        {"another desk saved hours into an empty week", false, false,
         [](TimesheetStaleData& test) {
             test.OnAnotherDesk("INSERT INTO EmployeeTime (EmployeeID, WorkDate, Hours, BillingType)"
                                " VALUES ('E1', :day, 5, 0)",
                                {{":day", kWeek.addDays(2)}});
         }},
        {"the data manager changed an hour", true, false,
         [](TimesheetStaleData& test) { test.OnAnotherDesk("UPDATE EmployeeTime SET Hours = 3"); }},
        {"a manager approved the week", true, false,
         [](TimesheetStaleData& test) { test.OnAnotherDesk("UPDATE EmployeeTime SET Approved = 1"); }},
        {"the archived week was unarchived", true, true,
         [](TimesheetStaleData& test) {
             test.OnAnotherDesk([](TDM& other) { UnarchiveTimeRecords(other, ArchivedIDs()); });
         }},
    };
    for (const TChangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec("DELETE FROM EmployeeTime");
        Exec("DELETE FROM EmployeeTimeArchive");
        if (c.Stored)
            AddTime("E1", kWeek, kWebsiteDesign, 6, "stored");
        if (c.Archived)
            ArchiveTimeRecords(*DM, kWeek.addDays(7));
        OpenE1Week();
        Type(kTuesday, 1, "7");
        c.Change(*this);
        const QStringList changed = StoredTime("E1");

        ExpectSaveRefusedAsChanged();
        EXPECT_EQ(StoredTime("E1"), changed) << "nothing of the other change is replaced";
        EXPECT_EQ(Grid()->Cells(kTuesday, 1), "7");
        // A second try is refused as well: the refusal does not take the changed records as loaded.
        ExpectSaveRefusedAsChanged();

        // The week loaded again (giving up the typed hours) shows the stored records and saves.
        prompter_.AnswerButton(idNo);
        ShowWeek(kWeek);
        EXPECT_EQ(NewMessages().size(), 1) << "the save was offered";
        EXPECT_FALSE(Grid()->Modified);
        Type(kThursday, 1, "2");
        Save();
        EXPECT_EQ(NewMessages(), QStringList());
        EXPECT_TRUE(StoredTime("E1").join('\n').contains("2026-11-05"))
            << StoredTime("E1").join('\n').toStdString();
        // The window's own save is no change by somebody else.
        Type(kFriday, 1, "1");
        Save();
        EXPECT_EQ(NewMessages(), QStringList());
        Close();
    }
}

TEST_P(TimesheetStaleData, DeleteTimesheetKeepsRecordsAnotherDeskSavedSinceTheLoad)
{
    AddTime("E1", kWeek, kWebsiteDesign, 6, "stored");
    OpenE1Week();
    OnAnotherDesk("UPDATE EmployeeTime SET Hours = 3");
    prompter_.AnswerButton(idOK);
    Command("Deletetimesheet1")->trigger();
    ASSERT_EQ(NewMessages().size(), 1);
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1 P1 T1   3 stored 0"}));
    EXPECT_EQ(Grid()->Cells(kMonday, 1), "6.00") << "the week shown stays as it was";
}

// A list filled before another desk renamed a record still offers the old ID.
struct TGoneCase
{
    const char* Name;
    const char* Rename;
    // What the message names, and the list that must offer the new ID after it.
    const char* Named;
    const char* ListName;
    const char* NewID;
    const char* OldID;
};

TEST_P(TimesheetStaleData, ASaveForARecordRenamedOnAnotherDeskSaysWhichOneAndKeepsTheHours)
{
    const std::vector<TGoneCase> cases = {
        {"client", "UPDATE Clients SET ClientID = 'C9' WHERE ClientID = 'C2'",
         "the Client \"Globex\" (C2) no longer exists", "cboClient", "C9", "C2"},
        {"project", "UPDATE Projects SET ProjectID = 'P9' WHERE ProjectID = 'P2'",
         "the Project \"Audit\" (P2) no longer exists", nullptr, nullptr, nullptr},
        {"task", "UPDATE Tasks SET TaskID = 'T9' WHERE TaskID = 'T2'",
         "the Task \"Review\" (T2) no longer exists", nullptr, nullptr, nullptr},
        {"employee", "UPDATE Employees SET EmployeeID = 'E9' WHERE EmployeeID = 'E1'",
         "the Employee \"E1\" no longer exists", "cboEmployee", "E9", "E1"},
    };
    for (const TGoneCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec("DELETE FROM EmployeeTime");
        Exec("UPDATE Clients SET ClientID = 'C2' WHERE ClientID = 'C9'");
        Exec("UPDATE Projects SET ProjectID = 'P2' WHERE ProjectID = 'P9'");
        Exec("UPDATE Tasks SET TaskID = 'T2' WHERE TaskID = 'T9'");
        Exec("UPDATE Employees SET EmployeeID = 'E1' WHERE EmployeeID = 'E9'");
        AddTime("E1", kWeek, kWebsiteDesign, 6, "stored");
        OpenE1Week();
        ChooseAccount(0, 2, "C2");
        ChooseAccount(1, 2, "P2");
        ChooseAccount(2, 2, "T2");
        Type(kTuesday, 2, "7");
        OnAnotherDesk(c.Rename);
        const QString subject = QString(c.Name) == "employee" ? "E9" : "E1";
        const QStringList before = StoredTime(subject);
        NewMessages();

        prompter_.AnswerButton(idOK);
        Save();
        const QStringList messages = NewMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(c.Named)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("The lists have been refreshed")) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("Statement")) << messages[0].toStdString();
        EXPECT_TRUE(Grid()->Modified);
        EXPECT_EQ(Grid()->Cells(kTuesday, 2), "7");
        EXPECT_EQ(StoredTime(subject), before) << "nothing written";
        if (c.ListName) {
            EXPECT_GE(List(c.ListName)->RowOfId(c.NewID), 0);
            EXPECT_LT(List(c.ListName)->RowOfId(c.OldID), 0);
        }
        prompter_.AnswerButton(idNo);
        Close();
    }
}

// Runs while the next modal window of the main window is open, then closes it.
void WhileNextWindowIsOpen(const std::function<void(QWidget*)>& work)
{
    QTimer::singleShot(0, [work] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        work(window);
        window->close();
    });
}

struct TDataManagerCase
{
    const char* Name;
    // Hours typed before the data manager opens, and the answer to the save question.
    bool Typed;
    // What the data manager does to the week shown.
    bool Unarchives;
    // Monday's and Tuesday's cells of the first row afterwards.
    const char* Monday;
    const char* Tuesday;
};

TEST_P(TimesheetStaleData, TheWeekShownFollowsWhatTheDataManagerChanged)
{
    const std::vector<TDataManagerCase> cases = {
        {"an archived week unarchived", false, true, "6.00", ""},
        {"typed hours not saved, the week unarchived", true, true, "6.00", ""},
        {"typed hours not saved, nothing changed", true, false, "", "7"},
    };
    for (const TDataManagerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec("DELETE FROM EmployeeTime");
        Exec("DELETE FROM EmployeeTimeArchive");
        AddTime("E1", kWeek, kWebsiteDesign, 6, "stored");
        ArchiveTimeRecords(*DM, kWeek.addDays(7));
        OpenE1Week();
        ASSERT_EQ(Grid()->Cells(kMonday, 1), "") << "the archived week shows empty";
        if (c.Typed) {
            Type(kTuesday, 1, "7");
            prompter_.AnswerButton(idNo);
        }
        WhileNextWindowIsOpen([&](QWidget*) {
            if (c.Unarchives)
                UnarchiveTimeRecords(*DM, ArchivedIDs());
        });
        Command("DataManager1")->trigger();
        QApplication::processEvents();

        EXPECT_EQ(Grid()->Cells(kMonday, 1), c.Monday);
        EXPECT_EQ(Grid()->Cells(kTuesday, 1), c.Tuesday);
        EXPECT_EQ(Grid()->Modified, c.Typed && !c.Unarchives);
        // Saving the week shown keeps the unarchived hours.
        Save();
        const QStringList monday = {"2026-11-02 C1 P1 T1   6 stored 0"};
        const QStringList tuesday = {"2026-11-03      7  0"};
        EXPECT_EQ(StoredTime("E1"), c.Unarchives ? monday : tuesday);
        Close();
    }
}

// Renames a record through its window, as the user does: choose it, Edit, type the new key, Save.
void RenameInWindow(QWidget* window, const QString& from, const QString& to)
{
    auto* records = qobject_cast<TRecordWindow*>(window);
    ASSERT_NE(records, nullptr);
    records->RecordList()->SetCurrentID(from);
    records->RecordListClick();
    records->btnEdit->click();
    records->KeyEdit()->setText(to);
    records->btnSave->click();
    ASSERT_EQ(records->RecordList()->CurrentID(), to);
}

TEST_P(TimesheetStaleData, ARecordRenamedOrAddedInItsWindowReachesTheListsAndTheWeekShown)
{
    AddTime("E1", kWeek, kWebsiteDesign, 6, "stored");
    OpenE1Week();

    // A new client is offered at once.
    WhileNextWindowIsOpen([](QWidget* window) {
        auto* records = qobject_cast<TRecordWindow*>(window);
        ASSERT_NE(records, nullptr);
        records->btnNew->click();
        records->KeyEdit()->setText("C5");
        records->KeyEditExit();
        records->FieldControl("Name")->setProperty("text", "Initech");
        records->btnSave->click();
        EXPECT_EQ(records->RecordList()->CurrentID(), "C5");
    });
    Command("ManageClients1")->trigger();
    EXPECT_EQ(NewMessages(), QStringList());
    EXPECT_TRUE(HasRows(DM->qry3, "SELECT Name FROM Clients WHERE ClientID = 'C5'"));
    EXPECT_GE(List("cboClient")->RowOfId("C5"), 0);

    // The client of the row shown is renamed: the row follows and the week saves without a word.
    WhileNextWindowIsOpen([](QWidget* window) { RenameInWindow(window, "C1", "C9"); });
    Command("ManageClients1")->trigger();
    EXPECT_EQ(Grid()->Record(0, 1)->Text, "C9");
    EXPECT_LT(List("cboClient")->RowOfId("C1"), 0);
    Type(kTuesday, 1, "2");
    Save();
    EXPECT_EQ(NewMessages(), QStringList());
    EXPECT_EQ(StoredTime("E1"),
              QStringList({"2026-11-02 C9 P1 T1   6 stored 0", "2026-11-03 C9 P1 T1   2 stored 0"}));
}

TALLYHOUR_DATABASE_TESTS(TimesheetStaleData);

} // namespace
