/*
 * Builds the expense-type window entirely from a descriptor handed to TRecordWindow, which names
 * the table, the key list and edit, captions, the required Description column and how the record
 * list is filled. The constructor then adds one Description text field.
 */
#include "masterdata/manage_expense_types_window.h"

#include "data/data_module.h"

namespace {

TRecordWindowDescriptor ExpenseTypesDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManageExpenseTypes");
    window.Caption = QStringLiteral("Manage Expense Types");
    // The third entry is ExpenseType again, where the phase, project and task windows give Active
    // here.
    window.Table = {QStringLiteral("ExpenseTypes"), QStringLiteral("ExpenseType"),
                    QStringLiteral("ExpenseType")};
    window.ListName = QStringLiteral("cboExpenseType");
    window.KeyEditName = QStringLiteral("edtExpenseType");
    window.KeyLabelName = QStringLiteral("lblExpenseType");
    window.KeyCaption = QStringLiteral("Expense Type:");
    window.Noun = QStringLiteral("ExpenseType");
    window.RequiredColumn = QStringLiteral("Description");
    window.RequiredMessage = QStringLiteral("You must enter a description.");
    window.HelpContext = 177;
    window.FillRecordList = [](TLookupList& list) { DM->FillExpenseTypeCombo(list); };
    return window;
}

} // namespace

TfrmManageExpenseTypes::TfrmManageExpenseTypes(QWidget* parent)
    : TRecordWindow(ExpenseTypesDescriptor(), parent)
{
    // A fixed 30 is passed as the length, where the other windows pass TextColumnLength of the
    // column.
    edtDescription = AddText(QStringLiteral("Description"), QStringLiteral("edtDescription"),
                             QStringLiteral("Description:"), 30);
}
