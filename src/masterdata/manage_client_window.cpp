/*
 * Builds the client window on the shared record window. A descriptor names the Clients table with
 * its key and active columns, the list and key controls, and how to fill the record list. The
 * constructor widens that list, then adds one text edit per entry of a table that pairs a column
 * with a member pointer and a caption, and finally adds the rate and two flags. CheckFields adds
 * the one extra check the window makes, on the e-mail address.
 */
#include "masterdata/manage_client_window.h"

#include "data/data_module.h"
#include "data/lookup_list.h"
#include "data/text_limits.h"
#include "platform/lookup_combo.h"
#include "util/addresses.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

const QString kTable = QStringLiteral("Clients");

TRecordWindowDescriptor ClientDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManageClient");
    window.Caption = QStringLiteral("Manage Clients");
    window.Table = {kTable, QStringLiteral("ClientID"), QStringLiteral("Active")};
    window.ListName = QStringLiteral("cboClient");
    window.KeyEditName = QStringLiteral("edtClientID");
    window.KeyLabelName = QStringLiteral("lblClient");
    window.KeyCaption = QStringLiteral("Client:");
    // The key label follows the configured client term: a term of "Customer" gives "Customer:".
    window.KeyLabel = [] { return Config->ClientTerm + QLatin1Char(':'); };
    window.Noun = QStringLiteral("client");
    window.ChangeFlag = &TConfig::ClientsChanged;
    window.DeleteGuarded = false;
    window.HelpContext = 120;
    window.FillRecordList = [](TLookupList& list) { DM->FillClientCombo(list, false, false); };
    return window;
}

// The address and contact texts, each in an edit named "edt" and its column.
struct TClientText
{
    const char* Column;
    // A pointer to a member of the window, so the constructor can store each edit it creates in
    // its matching field.
    QLineEdit* TfrmManageClient::*Edit;
    const char* Caption;
};

// The edits are added in this order, and each column name also gives its edit's name: "Postal"
// gives "edtPostal".
const TClientText kClientTexts[] = {
    {"Name", &TfrmManageClient::edtName, "Name:"},
    {"Contact", &TfrmManageClient::edtContact, "Contact:"},
    {"Address1", &TfrmManageClient::edtAddress1, "Address 1:"},
    {"Address2", &TfrmManageClient::edtAddress2, "Address 2:"},
    {"City", &TfrmManageClient::edtCity, "City:"},
    {"State", &TfrmManageClient::edtState, "State:"},
    {"Country", &TfrmManageClient::edtCountry, "Country:"},
    {"Postal", &TfrmManageClient::edtPostal, "Postal:"},
    {"EMail", &TfrmManageClient::edtEMail, "E-Mail:"},
    {"Web", &TfrmManageClient::edtWeb, "Web:"},
    {"Phone", &TfrmManageClient::edtPhone, "Phone:"},
    {"Fax", &TfrmManageClient::edtFax, "Fax:"},
};

// The client list shows more of the names than the other windows' lists.
void WidenClientList(TLookupList& list)
{
    list.SetColumnWidth(list.IdColumn(), 80);
    list.SetColumnWidth(1, 1);
    list.SetColumnWidth(list.NameColumn(), 175);
}

} // namespace

TfrmManageClient::TfrmManageClient(QWidget* parent) : TRecordWindow(ClientDescriptor(), parent)
{
    // The list widths are set on the record list before any field is added.
    WidenClientList(*RecordList()->List());
    for (const TClientText& text : kClientTexts) {
        const QString column = QLatin1String(text.Column);
        // The edit's maximum length comes from the Clients table's text column of the same name,
        // so the limits follow the table rather than constants here.
        this->*text.Edit = AddText(column, QStringLiteral("edt") + column, QLatin1String(text.Caption),
                                   TextColumnLength(kTable, column));
    }
    edtRate = AddRate(QStringLiteral("Rate"), QStringLiteral("edtRate"), QStringLiteral("Rate:"));
    chkActive = AddFlag(QStringLiteral("Active"), QStringLiteral("chkActive"), QStringLiteral("Active"));
    chkAllowOvertime = AddFlag(QStringLiteral("AllowOvertime"), QStringLiteral("chkAllowOvertime"),
                               QStringLiteral("Allow overtime"));
}

bool TfrmManageClient::CheckFields()
{
    const QString address = edtEMail->text();
    // An empty address passes, and only a non-empty one that fails the check stops the save.
    // Unlike the employee window, the text is checked untrimmed.
    if (address.isEmpty() || !IsInvalidEmailAddress(address))
        return true;
    Warn(QStringLiteral("This is not a valid email address."));
    // Focus and selection go to the address so the user can retype it at once.
    edtEMail->setFocus();
    edtEMail->selectAll();
    return false;
}
