/*
 * Defines the Manage Actions window as a TRecordWindow configured by a descriptor: the Actions
 * table keyed by ActionID with an Active column, the cboAction list filled by DM->FillActionCombo,
 * and Config->ActionsChanged as its change flag. The constructor then adds a description of at
 * most 25 characters, a rate and an active flag.
 */
#include "masterdata/manage_actions_window.h"

#include "data/data_module.h"
#include "masterdata/record_terms.h"

namespace {

TRecordWindowDescriptor ActionsDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManageActions");
    window.Caption = QStringLiteral("Manage Actions");
    window.Table = {QStringLiteral("Actions"), QStringLiteral("ActionID"), QStringLiteral("Active")};
    window.ListName = QStringLiteral("cboAction");
    window.KeyEditName = QStringLiteral("edtActionID");
    window.KeyLabelName = QStringLiteral("lblActionID");
    window.KeyCaption = QStringLiteral("Action ID:");
    // The key label's caption is built from the configured action term when the lambda is called,
    // not when the descriptor is made.
    window.KeyLabel = [] { return TermID(Config->ActionTerm); };
    window.Noun = QStringLiteral("Action");
    window.RequiredColumn = QStringLiteral("Description");
    window.RequiredMessage = QStringLiteral("You must enter a description.");
    window.ChangeFlag = &TConfig::ActionsChanged;
    window.HelpContext = 140;
    window.FillRecordList = [](TLookupList& list) { DM->FillActionCombo(list, false); };
    return window;
}

} // namespace

TfrmManageActions::TfrmManageActions(QWidget* parent) : TRecordWindow(ActionsDescriptor(), parent)
{
    edtDescription = AddText(QStringLiteral("Description"), QStringLiteral("edtDescription"),
                             QStringLiteral("Description:"), 25);
    edtRate = AddRate(QStringLiteral("Rate"), QStringLiteral("edtRate"), QStringLiteral("Rate:"));
    chkActive = AddFlag(QStringLiteral("Active"), QStringLiteral("chkActive"), QStringLiteral("Active"));
}
