/*
 * Sets up the phase window from a descriptor given to TRecordWindow: table Phases keyed by PhaseID
 * with an Active column, a required Description, and a key label that follows the configured phase
 * term. The constructor adds description, rate, task and active fields bound to their columns by
 * name. The PhasesChanged flag is named in the descriptor.
 */
#include "masterdata/manage_phases_window.h"

#include "data/data_module.h"
#include "data/text_limits.h"
#include "masterdata/record_terms.h"
#include "platform/lookup_combo.h"

#include <QLabel>

namespace {

const QString kTable = QStringLiteral("Phases");

TRecordWindowDescriptor PhasesDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManagePhases");
    window.Caption = QStringLiteral("Manage Phases");
    // Table, key column, then the Active column.
    window.Table = {kTable, QStringLiteral("PhaseID"), QStringLiteral("Active")};
    window.ListName = QStringLiteral("cboPhase");
    window.KeyEditName = QStringLiteral("edtPhaseID");
    window.KeyLabelName = QStringLiteral("lblPhaseID");
    window.KeyCaption = QStringLiteral("Phase ID:");
    // Evaluated when labels are set, so a changed PhaseTerm is picked up.
    window.KeyLabel = [] { return TermID(Config->PhaseTerm); };
    window.Noun = QStringLiteral("Phase");
    window.RequiredColumn = QStringLiteral("Description");
    window.RequiredMessage = QStringLiteral("You must enter a description.");
    window.ChangeFlag = &TConfig::PhasesChanged;
    window.HelpContext = 140;
    // Unlike the task list in this window, this call gets no login ID.
    window.FillRecordList = [](TLookupList& list) { DM->FillPhaseCombo(list, QString(), false); };
    return window;
}

} // namespace

TfrmManagePhases::TfrmManagePhases(QWidget* parent) : TRecordWindow(PhasesDescriptor(), parent)
{
    edtDescription =
        AddText(QStringLiteral("Description"), QStringLiteral("edtDescription"),
                QStringLiteral("Description:"), TextColumnLength(kTable, QStringLiteral("Description")));
    // Rate comes before the task here; the tasks window puts it after the project.
    edtRate = AddRate(QStringLiteral("Rate"), QStringLiteral("edtRate"), QStringLiteral("Rate:"));
    // Only active tasks can be chosen: a phase of an inactive one shows none, and keeps none when
    // saved again.
    cboTask = AddPick(
        QStringLiteral("TaskID"), QStringLiteral("cboTask"), QStringLiteral("Task ID:"),
        [](TLookupList& list) { DM->FillTaskCombo(list, QString(), Config->LoginID, true); },
        QStringLiteral("lblTaskID"));
    // The task label follows Config->TaskTerm the same way the key label follows the phase term.
    SetTermLabel(LabelOf(cboTask), [] { return TermID(Config->TaskTerm); });
    chkActive = AddFlag(QStringLiteral("Active"), QStringLiteral("chkActive"), QStringLiteral("Active"));
}
