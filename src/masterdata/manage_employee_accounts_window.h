#pragma once
// "Manage Employee Projects" / "Manage Employee Tasks": which projects or tasks each employee is
// assigned. The tree holds the active employees with their assignments beneath them, the list the
// active projects or tasks. Dragging list items onto an employee assigns them; dragging an
// assignment from the tree onto the list, or "Delete" in the tree's pop-up menu, removes it.
// Every change is written at once: the window has no modes and no Save button.

#include "data/employee_accounts_store.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmManageEmployeeAccounts : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmManageEmployeeAccounts(QWidget* parent = nullptr);

    // Which assignments the window edits; set before it is shown.
    TAccountType AccountType = atProject;

    void FormShow();
    // Assigns the accounts to the employee of node, in the given order, skipping those he has.
    // A node that is no employee (none, or an assignment) takes nothing.
    void AssignAccounts(QTreeWidgetItem* node, const QStringList& accounts);
    // Removes the selected assignment node of the tree and its row, without asking.
    void ListBox1DragDrop();
    // Asks, then removes the selected assignment node and its row.
    void Delete1Click();
    // Offers the pop-up menu at pos of the tree when an assignment node is there.
    void TreeView1ContextMenu(const QPoint& pos);

    QLabel* lblEmployees = nullptr;
    QLabel* lblAccount = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Delete1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void SetTexts();
    void FillTree();
    void FillList();
    void AddAssignmentNodes();
    QTreeWidgetItem* EmployeeNode(const QString& employee) const;
    QTreeWidgetItem* SelectedAssignment() const;
    void RemoveAssignmentNode(QTreeWidgetItem* node);
    // The selected items of the list, in list order.
    QStringList SelectedAccounts() const;

    bool shown_ = false;
};
