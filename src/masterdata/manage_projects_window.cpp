/*
 * Sets up the project window from a descriptor given to TRecordWindow: table Projects keyed by
 * ProjectID with an Active column, a required Description, and a key label that follows the
 * configured project term. The constructor adds description, rate, client, division, deposit hours
 * and active fields, each bound to its column by name. The ProjectsChanged flag is named in the
 * descriptor.
 */
#include "masterdata/manage_projects_window.h"

#include "data/data_module.h"
#include "data/text_limits.h"
#include "masterdata/record_terms.h"
#include "platform/lookup_combo.h"

#include <QLabel>

namespace {

const QString kTable = QStringLiteral("Projects");

TRecordWindowDescriptor ProjectsDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManageProjects");
    window.Caption = QStringLiteral("Manage Projects");
    // Table, key column, then the Active column.
    window.Table = {kTable, QStringLiteral("ProjectID"), QStringLiteral("Active")};
    window.ListName = QStringLiteral("cboProject");
    window.KeyEditName = QStringLiteral("edtProjectID");
    window.KeyLabelName = QStringLiteral("lblProjectID");
    window.KeyCaption = QStringLiteral("Project ID:");
    // Evaluated when labels are set, so a changed ProjectTerm is picked up.
    window.KeyLabel = [] { return TermID(Config->ProjectTerm); };
    window.Noun = QStringLiteral("project");
    window.RequiredColumn = QStringLiteral("Description");
    window.RequiredMessage = QStringLiteral("You must enter a description.");
    window.ChangeFlag = &TConfig::ProjectsChanged;
    window.HelpContext = 130;
    // The projects the logged-in user may see (his division, his assignments), active or not.
    window.FillRecordList = [](TLookupList& list) {
        // The two false arguments differ from the task window's project list, which passes true
        // then false to offer only active projects.
        DM->FillProjectCombo(list, QString(), Config->LoginID, false, false);
    };
    return window;
}

} // namespace

TfrmManageProjects::TfrmManageProjects(QWidget* parent) : TRecordWindow(ProjectsDescriptor(), parent)
{
    edtDescription =
        AddText(QStringLiteral("Description"), QStringLiteral("edtDescription"),
                QStringLiteral("Description:"), TextColumnLength(kTable, QStringLiteral("Description")));
    edtRate = AddRate(QStringLiteral("Rate"), QStringLiteral("edtRate"), QStringLiteral("Rate:"));
    // Both false arguments go to FillClientCombo; which clients it then offers is decided there.
    cboClient = AddPick(
        QStringLiteral("ClientID"), QStringLiteral("cboClient"), QStringLiteral("Client ID:"),
        [](TLookupList& list) { DM->FillClientCombo(list, false, false); }, QStringLiteral("lblClientID"));
    // The client label follows Config->ClientTerm.
    SetTermLabel(LabelOf(cboClient), [] { return TermID(Config->ClientTerm); });
    // Besides the divisions, "All": a project every division is offered. The column is no
    // reference to Divisions, so the word is stored as it stands.
    cboDivision = AddPick(
        QStringLiteral("DivisionID"), QStringLiteral("cboDivision"), QStringLiteral("Division ID:"),
        [](TLookupList& list) { DM->FillDivisionCombo(list, true); }, QStringLiteral("lblDivisionID"));
    // A whole-number field, unlike Rate, which goes through AddRate.
    edtDepositHours = AddWholeNumber(QStringLiteral("DepositHours"), QStringLiteral("edtDepositHours"),
                                     QStringLiteral("Deposit Hours:"));
    chkActive = AddFlag(QStringLiteral("Active"), QStringLiteral("chkActive"), QStringLiteral("Active"));
}
