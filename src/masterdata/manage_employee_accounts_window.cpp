/*
 * Lets the user assign projects or tasks to employees by dragging between a tree of employees and
 * a list of accounts, and writes each change to the database straight away. Two small view
 * subclasses mark their own drags with a private MIME format, accept drops only from the other
 * view, and call back into the dialog. On its first show the dialog fills the tree, then the list,
 * then hangs the stored assignments under their employee nodes. After that, each drop or Delete
 * writes or removes one row and then adds or deletes the matching node.
 */
#include "masterdata/manage_employee_accounts_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "platform/error_handler.h"
#include "platform/form_kit.h"
#include "util/messages.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

// What each control puts into its drags, so that each accepts drops from the other alone.
const QString kFromList = QStringLiteral("application/x-tallyhour-account-list");
const QString kFromTree = QStringLiteral("application/x-tallyhour-account-tree");

// A drop is always a copy: a move would make the dragging view remove its own items afterwards.
bool AcceptFrom(QDropEvent* event, const QString& format)
{
    // Drags without the other view's marker are refused, so neither view takes its own items or
    // data dragged from other applications.
    if (!event->mimeData()->hasFormat(format)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

class TAccountTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // Receives the item under the drop point, which may be null or an assignment node;
    // AssignAccounts decides what to do with either.
    std::function<void(QTreeWidgetItem*)> DroppedFromList;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        QMimeData* data = QTreeWidget::mimeData(items);
        // An empty entry in the tree's format is added to the standard drag data, so the list can
        // tell that the drag came from the tree.
        data->setData(kFromTree, QByteArray());
        return data;
    }
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptFrom(event, kFromList); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptFrom(event, kFromList); }
    void dropEvent(QDropEvent* event) override
    {
        if (AcceptFrom(event, kFromList))
            DroppedFromList(itemAt(event->position().toPoint()));
    }
};

class TAccountList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    // Takes no argument: the dialog removes the tree's selected assignment and does not read the
    // dragged data.
    std::function<void()> DroppedFromTree;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        QMimeData* data = QListWidget::mimeData(items);
        data->setData(kFromList, QByteArray());
        return data;
    }
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptFrom(event, kFromTree); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptFrom(event, kFromTree); }
    void dropEvent(QDropEvent* event) override
    {
        if (AcceptFrom(event, kFromTree))
            DroppedFromTree();
    }
};

QString TermOf(TAccountType type)
{
    // Any account type other than atTask is named with the project term.
    return type == atTask ? Config->TaskTerm : Config->ProjectTerm;
}

int HelpContextOf(TAccountType type)
{
    // Tasks and projects each have their own help context.
    return type == atTask ? 160 : 150;
}

bool HasChildNamed(const QTreeWidgetItem& node, const QString& text)
{
    for (int i = 0; i < node.childCount(); ++i) {
        // The comparison ignores case, so "abc" counts as already assigned when "ABC" is there.
        if (node.child(i)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

TfrmManageEmployeeAccounts::TfrmManageEmployeeAccounts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmManageEmployeeAccounts"));
    setWindowTitle(QStringLiteral("Manage Employee Accounts"));
    setModal(true);
    CreateControls();
}

void TfrmManageEmployeeAccounts::CreateControls()
{
    lblEmployees = new QLabel(QStringLiteral("Employees"), this);
    lblEmployees->setObjectName(QStringLiteral("lblEmployees"));
    lblAccount = new QLabel(QStringLiteral("Projects"), this);
    lblAccount->setObjectName(QStringLiteral("lblAccount"));

    auto* tree = new TAccountTree(this);
    // A drop on the tree assigns the list's current selection; the dragged data itself is not
    // read.
    tree->DroppedFromList = [this](QTreeWidgetItem* node) { AssignAccounts(node, SelectedAccounts()); };
    TreeView1 = tree;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setDragEnabled(true);
    TreeView1->setAcceptDrops(true);
    TreeView1->setDragDropMode(QAbstractItemView::DragDrop);
    // Both views default to copy so that the source view keeps its items after a drop.
    TreeView1->setDefaultDropAction(Qt::CopyAction);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { TreeView1ContextMenu(pos); });

    auto* list = new TAccountList(this);
    // A tree drag dropped on the list becomes a removal.
    list->DroppedFromTree = [this] { ListBox1DragDrop(); };
    ListBox1 = list;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setDragEnabled(true);
    ListBox1->setAcceptDrops(true);
    ListBox1->setDragDropMode(QAbstractItemView::DragDrop);
    ListBox1->setDefaultDropAction(Qt::CopyAction);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Delete1 = PopupMenu1->addAction(QStringLiteral("&Delete"));
    Delete1->setObjectName(QStringLiteral("Delete1"));
    connect(Delete1, &QAction::triggered, this, [this] { Delete1Click(); });

    // Labels go on the top row, with the tree under the employee label on the left and the list on
    // the right.
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblEmployees, 0, 0);
    layout->addWidget(lblAccount, 0, 1);
    layout->addWidget(TreeView1, 1, 0);
    layout->addWidget(ListBox1, 1, 1);
}

void TfrmManageEmployeeAccounts::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // shown_ makes FormShow run only on the first show, so hiding and showing the dialog again
    // does not refill it. AccountType has to be set before then.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmManageEmployeeAccounts::FormShow()
{
    // The help context depends on AccountType, which is one reason it must be set before the
    // dialog is shown.
    PrepareForm(this, {.HelpContext = HelpContextOf(AccountType)});
    SetTexts();
    try {
        // The tree must be filled before AddAssignmentNodes, which looks up employee nodes in it.
        // If any step throws, the later steps are skipped and the error goes to the handler.
        FillTree();
        FillList();
        AddAssignmentNodes();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

void TfrmManageEmployeeAccounts::SetTexts()
{
    const QString space = QStringLiteral(" ");
    const QString plural = QStringLiteral("s");
    const QString term = TermOf(AccountType);
    lblEmployees->setText(Config->EmployeeTerm + plural);
    lblAccount->setText(term + plural);
    // For example, with employee term "Employee" and project term "Project" the title reads
    // "Manage Employee Projects", each word passed through TranslateMsg.
    setWindowTitle(TranslateMsg(QStringLiteral("Manage")) + space + Config->EmployeeTerm + space + term +
                   plural);
    const QString hint = TranslateMsg(QStringLiteral("Drag")) + space + term + space +
                         TranslateMsg(QStringLiteral("to an")) + space + Config->EmployeeTerm;
    ListBox1->setToolTip(hint);
    TreeView1->setToolTip(hint);
}

// A manager sees the employees he manages; every other level sees all of them.
void TfrmManageEmployeeAccounts::FillTree()
{
    TreeView1->clear();
    // The employee filter is the login ID only at security level M.
    const QString managedBy = Config->SecurityLevel == u'M' ? Config->LoginID : QString();
    for (const QString& employee : ActiveEmployeeIDs(*DM, managedBy))
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{employee}));
}

void TfrmManageEmployeeAccounts::FillList()
{
    ListBox1->clear();
    ListBox1->addItems(ActiveAccountIDs(*DM, AccountType));
}

// Assignments of employees the tree does not show are left out.
void TfrmManageEmployeeAccounts::AddAssignmentNodes()
{
    QString employee;
    QTreeWidgetItem* node = nullptr;
    // A node is looked up only when the employee changes, so rows grouped by employee cost one
    // search per employee. For rows (A,p1), (A,p2), (B,p3), A and B are each looked up once. An
    // employee missing from the tree gives a null node, and his rows are skipped, although the
    // lookup is repeated for each of them.
    for (const TAccountAssignment& assignment : ReadAssignments(*DM, AccountType)) {
        if (!node || assignment.EmployeeID != employee) {
            employee = assignment.EmployeeID;
            node = EmployeeNode(employee);
        }
        if (node)
            node->addChild(new QTreeWidgetItem(QStringList{assignment.AccountID}));
    }
}

QTreeWidgetItem* TfrmManageEmployeeAccounts::EmployeeNode(const QString& employee) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        // The match is exact and case-sensitive, unlike HasChildNamed.
        if (TreeView1->topLevelItem(i)->text(0) == employee)
            return TreeView1->topLevelItem(i);
    }
    return nullptr;
}

QStringList TfrmManageEmployeeAccounts::SelectedAccounts() const
{
    QStringList accounts;
    // The whole list is scanned in row order, so accounts are assigned in list order, whatever
    // order they were clicked in.
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->isSelected())
            accounts << ListBox1->item(i)->text();
    }
    return accounts;
}

// A node is added once its row is written, so the tree never shows an assignment the database
// refused.
void TfrmManageEmployeeAccounts::AssignAccounts(QTreeWidgetItem* node, const QStringList& accounts)
{
    // A drop on empty space gives a null node, and a drop on an assignment gives a node with a
    // parent; neither takes anything.
    if (!node || node->parent())
        return;
    const QString employee = node->text(0);
    try {
        for (const QString& account : accounts) {
            if (HasChildNamed(*node, account))
                continue;
            // If writing one account throws, the loop stops there. Accounts written before it keep
            // their nodes, and the rest are not tried.
            AddAssignment(*DM, AccountType, employee, account);
            auto* child = new QTreeWidgetItem(QStringList{account});
            node->addChild(child);
            TreeView1->scrollToItem(child);
        }
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // The node is expanded even after an error, so whatever was added is shown.
    node->setExpanded(true);
}

QTreeWidgetItem* TfrmManageEmployeeAccounts::SelectedAssignment() const
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    // The current item must also be selected and have a parent, so an employee node is never
    // treated as an assignment.
    return node && node->isSelected() && node->parent() ? node : nullptr;
}

void TfrmManageEmployeeAccounts::RemoveAssignmentNode(QTreeWidgetItem* node)
{
    try {
        // The row is removed first; the node is deleted, which takes it out of the tree, only if
        // that succeeds.
        RemoveAssignment(*DM, AccountType, node->parent()->text(0), node->text(0));
        delete node;
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

void TfrmManageEmployeeAccounts::ListBox1DragDrop()
{
    // Nothing is asked before removing. With no assignment selected, nothing happens.
    if (QTreeWidgetItem* node = SelectedAssignment())
        RemoveAssignmentNode(node);
}

void TfrmManageEmployeeAccounts::Delete1Click()
{
    QTreeWidgetItem* node = SelectedAssignment();
    if (!node)
        return;
    // Only a Yes answer removes the assignment.
    if (ConfirmMsg(TranslateMsg(QStringLiteral("Are you sure you wish to delete this item?")), mbYesNo) ==
        idYes)
        RemoveAssignmentNode(node);
}

void TfrmManageEmployeeAccounts::TreeView1ContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* node = TreeView1->itemAt(pos);
    if (!node)
        return;
    // Right-clicking makes the node current, and the tree's single selection also selects it, so
    // SelectedAssignment returns it when Delete is chosen.
    TreeView1->setCurrentItem(node);
    // Only assignment nodes get the menu; right-clicking an employee just selects him.
    if (node->parent())
        PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos));
}
