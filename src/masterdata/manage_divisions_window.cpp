/*
 * Builds the divisions window on the shared record window from a descriptor and two fields. The
 * descriptor makes the description required and fills the record list from the data module's
 * division list. The constructor adds a description edit of fixed length and an administrator
 * pick, whose list is filled by its own callback.
 */
#include "masterdata/manage_divisions_window.h"

#include "data/data_module.h"
#include "platform/lookup_combo.h"

namespace {

TRecordWindowDescriptor DivisionsDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManageDivisions");
    window.Caption = QStringLiteral("Manage Divisions");
    window.Table = {QStringLiteral("Divisions"), QStringLiteral("DivisionID"), QStringLiteral("DivisionID")};
    window.ListName = QStringLiteral("cboDivision");
    window.KeyEditName = QStringLiteral("edtDivisionID");
    window.KeyLabelName = QStringLiteral("lblDivisionID");
    window.KeyCaption = QStringLiteral("Division ID:");
    window.Noun = QStringLiteral("division");
    window.RequiredColumn = QStringLiteral("Description");
    // This message is shown when the required Description column is left empty.
    window.RequiredMessage = QStringLiteral("You must enter a description.");
    window.DeleteGuarded = false;
    window.HelpContext = 170;
    window.FillRecordList = [](TLookupList& list) { DM->FillDivisionCombo(list, false); };
    return window;
}

} // namespace

TfrmManageDivisions::TfrmManageDivisions(QWidget* parent) : TRecordWindow(DivisionsDescriptor(), parent)
{
    // The length limit is the fixed 25 given here, not one read from the table.
    edtDescription = AddText(QStringLiteral("Description"), QStringLiteral("edtDescription"),
                             QStringLiteral("Description:"), 25);
    // The admin pick is filled by its own lambda, apart from the record list that the descriptor
    // fills.
    cboAdmin = AddPick(QStringLiteral("AdminID"), QStringLiteral("cboAdmin"), QStringLiteral("Admin ID:"),
                       [](TLookupList& list) { DM->FillAdminCombo(list, true); });
}
