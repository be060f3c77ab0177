// The employee accounts window: the tree of active employees with their assignments, the list of
// active projects or tasks, assigning by dropping list items on an employee and removing by
// dropping an assignment on the list or through the tree's pop-up menu.

#include "masterdata/manage_employee_accounts_window.h"

#include "config/config.h"
#include "data/data_module.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"
#include "support/window_picture.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <memory>

namespace {

// One kind of account: the enum value the window takes, the account table with its key column, and
// the table linking employees to accounts. Both kinds share this layout, so a test can loop over
// them.
struct TAccountKind
{
    TAccountType Type;
    const char* Table;
    const char* Key;
    const char* Assignments;
};

const TAccountKind kProjects = {atProject, "Projects", "ProjectID", "EmployeeProjects"};
const TAccountKind kTasks = {atTask, "Tasks", "TaskID", "EmployeeTasks"};

class ManageEmployeeAccountsWindow : public DatabaseTest
{
protected:
    // Seeds an Administrator session at level A with renamed terms. BOSS manages W1, W2 and the
    // inactive GONE, and OTHER has no manager. Each kind gets the active accounts A1 to A3 and the
    // inactive OLD.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Config->LoginID = QStringLiteral("Administrator");
        Config->SecurityLevel = u'A';
        Config->EmployeeTerm = QStringLiteral("Worker");
        Config->ProjectTerm = QStringLiteral("Job");
        Config->TaskTerm = QStringLiteral("Chore");
        AddEmployee("BOSS", "");
        AddEmployee("W1", "BOSS");
        AddEmployee("W2", "BOSS");
        AddEmployee("OTHER", "");
        AddEmployee("GONE", "BOSS", false);
        for (const TAccountKind& kind : {kProjects, kTasks}) {
            for (const char* account : {"A1", "A2", "A3"})
                AddAccount(kind, account, true);
            AddAccount(kind, "OLD", false);
        }
    }

    // The window goes before the base class tears the database fixture down.
    void TearDown() override
    {
        window_.reset();
        DatabaseTest::TearDown();
    }

    void AddEmployee(const QString& id, const QString& manager, bool active = true) const
    {
        Exec("INSERT INTO Employees (EmployeeID,Name,Manager,Active) VALUES(:id,:name,:manager,:active)",
             {{":id", id}, {":name", id}, {":manager", OptionalRef(manager)}, {":active", active ? 1 : 0}});
    }

    void AddAccount(const TAccountKind& kind, const QString& id, bool active) const
    {
        // Table and column names cannot be bound, so they are formatted into the SQL; :id is used
        // twice, making the description equal to the ID.
        Exec(QStringLiteral("INSERT INTO %1 (%2,Description,Active) VALUES(:id,:id,:active)")
                 .arg(kind.Table, kind.Key),
             {{":id", id}, {":active", active ? 1 : 0}});
    }

    void Assign(const TAccountKind& kind, const QString& employee, const QString& account) const
    {
        Exec(QStringLiteral("INSERT INTO %1 (EmployeeID,%2) VALUES(:employee,:account)")
                 .arg(kind.Assignments, kind.Key),
             {{":employee", employee}, {":account", account}});
    }

    // The stored assignments of the employee, in account order.
    QStringList Stored(const TAccountKind& kind, const QString& employee) const
    {
        // The :: reaches the free Open function, which the fixture's own Open member would
        // otherwise hide.
        TRows rows = ::Open(DM->qry1,
                            QStringLiteral("SELECT %1 FROM %2 WHERE EmployeeID=:employee ORDER BY %1")
                                .arg(kind.Key, kind.Assignments),
                            {{":employee", employee}});
        QStringList accounts;
        while (rows.Next())
            accounts << rows.Text(kind.Key);
        return accounts;
    }

    TfrmManageEmployeeAccounts& Open(const TAccountKind& kind)
    {
        window_ = std::make_unique<TfrmManageEmployeeAccounts>();
        // Set before show, because the tests expect the captions and lists for that kind as soon
        // as the window is open.
        window_->AccountType = kind.Type;
        window_->show();
        QApplication::setActiveWindow(window_.get());
        return *window_;
    }

    QStringList TopLevelTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window_->TreeView1->topLevelItemCount(); ++i)
            texts << window_->TreeView1->topLevelItem(i)->text(0);
        return texts;
    }

    QTreeWidgetItem* Node(const QString& employee) const
    {
        // Without Qt::MatchRecursive, findItems searches only top-level items, so an employee is
        // found and never an assignment with the same text.
        const auto found = window_->TreeView1->findItems(employee, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    static QStringList ChildTexts(const QTreeWidgetItem* node)
    {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }

    void Select(QTreeWidgetItem* node) const
    {
        window_->TreeView1->setCurrentItem(node);
        // Sets both the current item and the selection, so code that reads either one sees the
        // node.
        node->setSelected(true);
    }

    void SelectInList(const QStringList& accounts) const
    {
        window_->ListBox1->clearSelection();
        for (const QString& account : accounts)
            window_->ListBox1->findItems(account, Qt::MatchExactly).first()->setSelected(true);
    }

    // A drag of what view would drag, entering target's viewport and dropped there at pos, as the
    // platform delivers it (a drop reaches only a widget the drag entered).
    static void Drop(QAbstractItemView* view, QAbstractItemView* target, const QPoint& pos)
    {
        // The mime data comes from the source view's own model, as in a real drag; it is owned
        // here and freed after both events.
        std::unique_ptr<QMimeData> data(view->model()->mimeData(view->selectionModel()->selectedIndexes()));
        QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        // Both events go to the viewport, where an item view handles drags.
        QApplication::sendEvent(target->viewport(), &enter);
        QApplication::sendEvent(target->viewport(), &drop);
    }

    // Coordinates are in the tree's viewport, the same widget the drops are sent to.
    QPoint CentreOf(QTreeWidgetItem* node) const { return window_->TreeView1->visualItemRect(node).center(); }

    TRecordingPrompter prompter_;
    std::unique_ptr<TfrmManageEmployeeAccounts> window_;
};

TEST_P(ManageEmployeeAccountsWindow, OpensWithActiveEmployeesTheirAssignmentsAndTheActiveAccounts)
{
    struct TCase
    {
        TAccountKind Kind;
        const char* Caption;
        const char* Account;
    };
    // The caption and labels are built from the terms. chopped(1) drops the plural s, so "Jobs"
    // gives the hint "Drag Job to an Worker".
    const TCase cases[] = {{kProjects, "Manage Worker Jobs", "Jobs"},
                           {kTasks, "Manage Worker Chores", "Chores"}};
    for (const TCase& window : cases) {
        SCOPED_TRACE(window.Caption);
        // A2 is assigned before A1, yet the children come out as A1, A2. GONE's assignment is not
        // shown because GONE is inactive.
        Assign(window.Kind, "W1", "A2");
        Assign(window.Kind, "W1", "A1");
        Assign(window.Kind, "GONE", "A1");
        TfrmManageEmployeeAccounts& accounts = Open(window.Kind);
        EXPECT_EQ(accounts.windowTitle(), window.Caption);
        EXPECT_EQ(accounts.lblEmployees->text(), "Workers");
        EXPECT_EQ(accounts.lblAccount->text(), window.Account);
        const QString hint = QStringLiteral("Drag %1 to an Worker").arg(QString(window.Account).chopped(1));
        EXPECT_EQ(accounts.ListBox1->toolTip(), hint);
        EXPECT_EQ(accounts.TreeView1->toolTip(), hint);

        // The inactive GONE is left out of the tree.
        EXPECT_EQ(TopLevelTexts(), (QStringList{"BOSS", "OTHER", "W1", "W2"}));
        EXPECT_EQ(ChildTexts(Node("W1")), (QStringList{"A1", "A2"}));
        // Three items: OLD is inactive and is not listed.
        EXPECT_EQ(accounts.ListBox1->count(), 3);
        EXPECT_TRUE(accounts.ListBox1->findItems("OLD", Qt::MatchExactly).isEmpty());
        // The second pass writes to the task tables, so the rows inserted for projects do not
        // collide.
        window_.reset();
    }
    // Saves a picture of a freshly opened projects window.
    SaveWindowPicture(Open(kProjects));
}

TEST_P(ManageEmployeeAccountsWindow, AManagerSeesOnlyTheActiveEmployeesHeManages)
{
    struct TCase
    {
        char16_t Level;
        QStringList Employees;
    };
    // At level M BOSS sees only the active employees whose manager is BOSS; at level T every
    // active employee appears.
    const TCase cases[] = {{u'M', {"W1", "W2"}}, {u'T', {"BOSS", "OTHER", "W1", "W2"}}};
    for (const TCase& level : cases) {
        SCOPED_TRACE(QString(level.Level).toStdString());
        Config->LoginID = QStringLiteral("BOSS");
        Config->SecurityLevel = level.Level;
        Open(kProjects);
        EXPECT_EQ(TopLevelTexts(), level.Employees);
        window_.reset();
    }
}

TEST_P(ManageEmployeeAccountsWindow, DroppingOnAnEmployeeAssignsEachAccountOnce)
{
    for (const TAccountKind& kind : {kProjects, kTasks}) {
        SCOPED_TRACE(kind.Table);
        TfrmManageEmployeeAccounts& accounts = Open(kind);
        QTreeWidgetItem* employee = Node("W1");
        accounts.AssignAccounts(employee, {"A1", "A3"});
        // "a3" is expected to be skipped as a case-only duplicate of A3. The children keep the
        // order of the drops, while Stored returns them sorted.
        accounts.AssignAccounts(employee, {"A1", "a3", "A2"});
        EXPECT_EQ(ChildTexts(employee), (QStringList{"A1", "A3", "A2"}));
        EXPECT_TRUE(employee->isExpanded());
        EXPECT_EQ(Stored(kind, "W1"), (QStringList{"A1", "A2", "A3"}));

        // An assignment node, or no node at all, takes nothing.
        accounts.AssignAccounts(employee->child(0), {"A2"});
        accounts.AssignAccounts(nullptr, {"A2"});
        EXPECT_EQ(employee->child(0)->childCount(), 0);
        EXPECT_EQ(Stored(kind, "W1"), (QStringList{"A1", "A2", "A3"}));
        EXPECT_TRUE(prompter_.Messages().isEmpty());
        window_.reset();
    }
}

TEST_P(ManageEmployeeAccountsWindow, RemovingAnAssignmentByMenuAsksAndByDropDoesNot)
{
    Assign(kProjects, "W1", "A1");
    Assign(kProjects, "W1", "A2");
    TfrmManageEmployeeAccounts& accounts = Open(kProjects);
    QTreeWidgetItem* employee = Node("W1");

    Select(employee->child(0));
    // Answering No leaves both assignments in place.
    prompter_.AnswerButton(idNo);
    accounts.Delete1->trigger();
    EXPECT_EQ(prompter_.MessageTexts(), QStringList{"Are you sure you wish to delete this item?"});
    EXPECT_EQ(Stored(kProjects, "W1"), (QStringList{"A1", "A2"}));

    prompter_.AnswerButton(idYes);
    accounts.Delete1->trigger();
    EXPECT_EQ(ChildTexts(employee), QStringList{"A2"});
    EXPECT_EQ(Stored(kProjects, "W1"), QStringList{"A2"});

    // The list takes an assignment without a question; an employee node stays.
    Select(employee);
    // With the employee node selected, neither the list drop nor the menu removes anything, and
    // the menu asks nothing; the two recorded messages are the two earlier questions.
    accounts.ListBox1DragDrop();
    accounts.Delete1->trigger();
    EXPECT_EQ(TopLevelTexts().size(), 4);
    Select(employee->child(0));
    // child(0) is now A2, the last remaining assignment.
    accounts.ListBox1DragDrop();
    EXPECT_EQ(employee->childCount(), 0);
    EXPECT_TRUE(Stored(kProjects, "W1").isEmpty());
    EXPECT_EQ(prompter_.Messages().size(), 2);
}

TEST_P(ManageEmployeeAccountsWindow, ThePopUpMenuIsOfferedOnAssignmentsOnly)
{
    Assign(kProjects, "W1", "A1");
    TfrmManageEmployeeAccounts& accounts = Open(kProjects);
    QTreeWidgetItem* employee = Node("W1");
    employee->setExpanded(true);

    // Right-clicking an employee moves the current item there but shows no menu.
    accounts.TreeView1ContextMenu(CentreOf(employee));
    EXPECT_FALSE(accounts.PopupMenu1->isVisible());
    EXPECT_EQ(accounts.TreeView1->currentItem(), employee);

    accounts.TreeView1ContextMenu(CentreOf(employee->child(0)));
    EXPECT_TRUE(accounts.PopupMenu1->isVisible());
    EXPECT_EQ(accounts.TreeView1->currentItem(), employee->child(0));
    // Hidden so no open menu outlives the test.
    accounts.PopupMenu1->hide();
}

TEST_P(ManageEmployeeAccountsWindow, RealDropsAssignFromTheListAndRemoveFromTheTreeOnly)
{
    TfrmManageEmployeeAccounts& accounts = Open(kProjects);
    QTreeWidgetItem* employee = Node("W2");

    SelectInList({"A1", "A3"});
    // Assigning copies the accounts: the list keeps all three items.
    Drop(accounts.ListBox1, accounts.TreeView1, CentreOf(employee));
    EXPECT_EQ(ChildTexts(employee), (QStringList{"A1", "A3"}));
    EXPECT_EQ(Stored(kProjects, "W2"), (QStringList{"A1", "A3"}));
    EXPECT_EQ(accounts.ListBox1->count(), 3);

    // The tree takes nothing from itself, the list nothing from itself.
    Select(Node("OTHER"));
    Drop(accounts.TreeView1, accounts.TreeView1, CentreOf(employee));
    Drop(accounts.ListBox1, accounts.ListBox1, QPoint(5, 5));
    EXPECT_EQ(ChildTexts(employee), (QStringList{"A1", "A3"}));
    EXPECT_EQ(TopLevelTexts().size(), 4);
    EXPECT_EQ(accounts.ListBox1->count(), 3);

    // Select adds to the selection, so it is cleared first to drag the single assignment A3.
    accounts.TreeView1->clearSelection();
    Select(employee->child(1));
    // Dropping an assignment on the list removes it, and the list still holds three items because
    // A3 never left it.
    Drop(accounts.TreeView1, accounts.ListBox1, QPoint(5, 5));
    EXPECT_EQ(ChildTexts(employee), QStringList{"A1"});
    EXPECT_EQ(Stored(kProjects, "W2"), QStringList{"A1"});
    EXPECT_EQ(accounts.ListBox1->count(), 3);
    EXPECT_TRUE(prompter_.Messages().isEmpty());
}

} // namespace

TALLYHOUR_DATABASE_TESTS(ManageEmployeeAccountsWindow);
