// The lists over the grid's account cells as a user works them, with the mouse or with the
// keyboard alone: a pick books the row on what the user chose and nothing else, and whatever is
// typed on an account cell goes through its list.

#include "support/main_window_test.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kClientCol = 0;
constexpr int kProjectCol = 1;
constexpr int kTaskCol = 2;

// A client whose two projects each have a task named as a task of Acme's project: the names alone
// cannot tell the three apart.
class TimesheetAccountLists : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        Exec("INSERT INTO Clients (ClientID, Name, Active, AllowOvertime) VALUES ('C3', 'Nordlys Energi AS', "
             "1, 0)");
        Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Active) VALUES ('P3', 'Wind farm', "
             "'C3', 1)");
        Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Active) VALUES ('P4', 'Grid upgrade', "
             "'C3', 1)");
        Exec("INSERT INTO Tasks (TaskID, Description, ProjectID, Active) VALUES ('T3', 'Design', 'P3', 1)");
        Exec("INSERT INTO Tasks (TaskID, Description, ProjectID, Active) VALUES ('T4', 'Design', 'P4', 1)");
        Exec("INSERT INTO Tasks (TaskID, Description, Active) VALUES ('T5', 'Training', 1)");
    }

    // The key goes where the keyboard focus is, as a real key press does.
    static void Press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    static void TypeKeys(const QString& text)
    {
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, c.toLatin1());
            QApplication::processEvents();
        }
    }

    // Opens the task list of a row with a click, as the mouse path does.
    TLookupCombo* OpenTaskList(int row)
    {
        Grid()->setFocus();
        const QRect cell = Grid()->visualRect(Grid()->model()->index(row - 1, kTaskCol));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        TLookupCombo* tasks = List("cboTask");
        EXPECT_TRUE(tasks->isVisible());
        return tasks;
    }

    // The IDs the list offers, the blank entry left out.
    static QStringList Offered(TLookupCombo* list)
    {
        QStringList ids;
        for (int row = 0; row < list->List()->Count(); ++row)
            if (!list->List()->IdAt(row).isEmpty())
                ids << list->List()->IdAt(row);
        ids.sort();
        return ids;
    }

    QStringList RowAccounts(int row) const
    {
        return {Grid()->Record(kClientCol, row)->Text, Grid()->Record(kProjectCol, row)->Text,
                Grid()->Record(kTaskCol, row)->Text};
    }
};

struct TTaskListCase
{
    const char* Name;
    // The client and project chosen in the row before the task list opens; empty for none.
    const char* Client;
    const char* Project;
    QStringList Offered;
};

TEST_P(TimesheetAccountLists, TheTaskListOffersOnlyTasksThatKeepTheRowsClientAndProject)
{
    const std::vector<TTaskListCase> cases = {
        {"client chosen, project empty", "C3", "", {"T3", "T4", "T5"}},
        {"project chosen", "C3", "P4", {"T4", "T5"}},
        {"nothing chosen", "", "", {"T1", "T2", "T3", "T4", "T5"}},
    };
    OpenE1Week();
    int row = 0;
    for (const TTaskListCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ++row;
        if (*c.Client)
            ChooseAccount(kClientCol, row, c.Client);
        if (*c.Project)
            ChooseAccount(kProjectCol, row, c.Project);
        TLookupCombo* tasks = OpenTaskList(row);
        EXPECT_EQ(Offered(tasks), c.Offered);

        // Equal names are told apart by their project, and the ID column is shown in full.
        if (!*c.Project) {
            const TLookupList& items = *tasks->List();
            EXPECT_EQ(items.NameAt(items.RowOfId("T3")), "Design (Wind farm)");
            EXPECT_EQ(items.NameAt(items.RowOfId("T4")), "Design (Grid upgrade)");
            EXPECT_EQ(items.NameAt(items.RowOfId("T5")), "Training");
            Press(Qt::Key_F4);
            QTableView* view = tasks->ListView();
            ASSERT_TRUE(view->isVisible());
            const int idColumn = items.IdColumn();
            EXPECT_FALSE(view->isColumnHidden(idColumn));
            EXPECT_GE(view->columnWidth(idColumn), view->fontMetrics().horizontalAdvance("T4"));
            EXPECT_LE(view->columnViewportPosition(idColumn) + view->columnWidth(idColumn),
                      view->viewport()->width())
                << "the ID column is not cut off";
            tasks->hidePopup();
            QApplication::processEvents();
        }

        // Picking the first "Design" keeps the client the user chose.
        const int design = tasks->FindRowStartingWith("Design");
        ASSERT_GE(design, 0);
        const QString task = tasks->List()->IdAt(design);
        tasks->setCurrentIndex(design);
        emit tasks->activated(design);
        Grid()->setFocus();
        QApplication::processEvents();
        if (*c.Client) {
            EXPECT_EQ(Grid()->Record(kClientCol, row)->Text, c.Client);
        }
        if (*c.Project) {
            EXPECT_EQ(Grid()->Record(kProjectCol, row)->Text, c.Project);
        }
        EXPECT_EQ(Grid()->Record(kTaskCol, row)->Text, task);
        EXPECT_EQ(Grid()->Cells(kTaskCol, row), "Design") << "the cell shows the task's own name";
    }
    // What the rows show is what is saved.
    for (int r = 1; r <= row; ++r)
        Type(kMonday, r, "1");
    Save();
    EXPECT_EQ(NewMessages(), QStringList());
    const QStringList stored = StoredTime("E1");
    ASSERT_EQ(stored.size(), 3);
    for (const QString& record : stored)
        EXPECT_FALSE(record.contains(" C1 ") && record.contains(" T3 ")) << record.toStdString();
}

TEST_P(TimesheetAccountLists, TheKeyboardAloneBooksARowAsTheMouseDoes)
{
    OpenE1Week();
    // A comment ends the first row; Tab goes on to the second row's client.
    QLineEdit* comment = TypeWithoutLeaving(kComment, 1, "first row");
    ASSERT_NE(comment, nullptr);
    QTest::keyClick(comment, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(Grid()->Row(), 2);
    ASSERT_EQ(Grid()->Col(), kClientCol);

    TypeKeys("Nord");
    EXPECT_EQ(QApplication::focusWidget(), List("cboClient")) << "typing goes through the client list";
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    TypeKeys("Des");
    Press(Qt::Key_Tab);

    EXPECT_EQ(Grid()->Cells(kClientCol, 2), "Nordlys Energi AS");
    EXPECT_EQ(Grid()->Record(kClientCol, 2)->Text, "C3");
    EXPECT_EQ(Grid()->Cells(kTaskCol, 2), "Design");
    const QString task = Grid()->Record(kTaskCol, 2)->Text;
    EXPECT_TRUE(task == "T3" || task == "T4") << task.toStdString() << ": a task of the client typed";
    EXPECT_EQ(Grid()->Record(kProjectCol, 2)->Text, task == "T3" ? "P3" : "P4");

    // The same way into the third row: Alt+Down opens the client list's drop-down.
    comment = TypeWithoutLeaving(kComment, 2, "second row");
    ASSERT_NE(comment, nullptr);
    QTest::keyClick(comment, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(Grid()->Row(), 3);
    Press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(List("cboClient")->isVisible());
    EXPECT_TRUE(List("cboClient")->view()->isVisible()) << "Alt+Down opens the drop-down";
    List("cboClient")->hidePopup();
    QApplication::processEvents();

    // A text editor never opens on a cell with a list.
    Grid()->setFocus();
    Grid()->SetCurrentCell(kMonday, 4);
    Grid()->SetCurrentCell(kClientCol, 4);
    Grid()->editItem(Grid()->item(3, kClientCol));
    EXPECT_EQ(Grid()->indexWidget(Grid()->model()->index(3, kClientCol)), nullptr);
}

TEST_P(TimesheetAccountLists, APhaseOfAnotherClientsTaskChangesTheRowOnlyWhenTheUserAgrees)
{
    OpenE1Week();
    // A row with a task offers that task's phases only.
    ChooseAccount(kTaskCol, 1, "T2");
    Grid()->SetCurrentCell(kPhaseColumn, 1);
    EXPECT_LT(List("cboPhases")->RowOfId("PH1"), 0) << "Draft is a phase of another task";

    for (const TMsgResult answer : {idNo, idYes}) {
        SCOPED_TRACE(answer == idYes ? "Yes" : "No");
        const int row = answer == idYes ? 3 : 2;
        ChooseAccount(kClientCol, row, "C2");
        NewMessages();
        prompter_.AnswerButton(answer);
        ChooseAccount(kPhaseColumn, row, "PH1");
        const QStringList asked = NewMessages();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains("Client \"Acme\"")) << asked[0].toStdString();
        const QStringList expected =
            answer == idYes ? QStringList{"C1", "P1", "T1", "PH1"} : QStringList{"C2", "", "", ""};
        EXPECT_EQ(RowAccounts(row) << Grid()->Record(kPhaseColumn, row)->Text, expected);
    }
}

TALLYHOUR_DATABASE_TESTS(TimesheetAccountLists);

} // namespace
