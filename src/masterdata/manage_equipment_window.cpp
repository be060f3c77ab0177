/*
 * Builds the equipment window on the shared record window. A descriptor names the Equipment table
 * with its key and active columns, makes the description required, and opens on the configured
 * equipment ID. The constructor adds the fields one by one, with text lengths fixed here rather
 * than read from the table. It relabels the employee pick so that its caption follows the
 * configured employee term.
 */
#include "masterdata/manage_equipment_window.h"

#include "data/data_module.h"
#include "masterdata/record_terms.h"
#include "platform/lookup_combo.h"

namespace {

TRecordWindowDescriptor EquipmentDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManageEquipment");
    window.Caption = QStringLiteral("Manage Equipment");
    window.Table = {QStringLiteral("Equipment"), QStringLiteral("EquipmentID"), QStringLiteral("Active")};
    window.ListName = QStringLiteral("cboEquipment");
    window.KeyEditName = QStringLiteral("edtEquipmentID");
    window.KeyLabelName = QStringLiteral("lblEquipmentID");
    window.KeyCaption = QStringLiteral("Equipment ID:");
    window.Noun = QStringLiteral("Equipment");
    window.RequiredColumn = QStringLiteral("Description");
    window.RequiredMessage = QStringLiteral("You must enter a description.");
    // This member of TConfig is the change flag passed on to the base window.
    window.ChangeFlag = &TConfig::EquipmentChanged;
    window.HelpContext = 165;
    window.FillRecordList = [](TLookupList& list) { DM->FillEquipmentCombo(list, false, false); };
    // A new window starts on the configured equipment ID.
    window.InitialKey = [] { return Config->EquipmentID; };
    return window;
}

} // namespace

TfrmManageEquipment::TfrmManageEquipment(QWidget* parent) : TRecordWindow(EquipmentDescriptor(), parent)
{
    // The description, short description, reference, licence, serial number and location limits
    // are constants given here.
    edtDescription = AddText(QStringLiteral("Description"), QStringLiteral("edtDescription"),
                             QStringLiteral("Description:"), 40);
    edtShortDescription = AddText(QStringLiteral("ShortDescription"), QStringLiteral("edtShortDescription"),
                                  QStringLiteral("Short description:"), 20);
    // Type is entered as a whole number, and the helper returns a plain line edit.
    edtType = AddWholeNumber(QStringLiteral("Type"), QStringLiteral("edtType"), QStringLiteral("Type:"));
    edtReference =
        AddText(QStringLiteral("Reference"), QStringLiteral("edtReference"), QStringLiteral("Reference:"), 6);
    edtRate = AddRate(QStringLiteral("Rate"), QStringLiteral("edtRate"), QStringLiteral("Rate:"));
    edtLicenseNumber = AddText(QStringLiteral("LicenseNumber"), QStringLiteral("edtLicenseNumber"),
                               QStringLiteral("License number:"), 7);
    // This pick is filled by its own lambda, with arguments that differ from those of the
    // descriptor's equipment list.
    cboEmployee =
        AddPick(QStringLiteral("EmployeeID"), QStringLiteral("cboEmployee"), QStringLiteral("Employee ID:"),
                [](TLookupList& list) { DM->FillEmployeeCombo(list, true, true); });
    // The label text comes from a lambda of the employee term, not from the fixed "Employee ID:"
    // caption.
    SetTermLabel(LabelOf(cboEmployee), [] { return TermID(Config->EmployeeTerm); });
    edtSerialNumber = AddText(QStringLiteral("SerialNumber"), QStringLiteral("edtSerialNumber"),
                              QStringLiteral("Serial number:"), 20);
    edtLocation =
        AddText(QStringLiteral("Location"), QStringLiteral("edtLocation"), QStringLiteral("Location:"), 30);
    dtpPurchaseDate = AddDate(QStringLiteral("PurchaseDate"), QStringLiteral("dtpPurchaseDate"),
                              QStringLiteral("Purchase date:"));
    chkActive = AddFlag(QStringLiteral("Active"), QStringLiteral("chkActive"), QStringLiteral("Active"));
}
