/*
 * Sets up the task window from a descriptor given to TRecordWindow: table Tasks keyed by TaskID
 * with an Active column, a required Description, and a key label that follows the configured task
 * term. The constructor adds description, project, rate and active fields bound to their columns
 * by name. The TasksChanged flag is named in the descriptor.
 */
#include "masterdata/manage_tasks_window.h"

#include "data/data_module.h"
#include "data/text_limits.h"
#include "masterdata/record_terms.h"
#include "platform/lookup_combo.h"

#include <QLabel>

namespace {

const QString kTable = QStringLiteral("Tasks");

TRecordWindowDescriptor TasksDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManageTasks");
    window.Caption = QStringLiteral("Manage Tasks");
    // Table, key column, then the Active column.
    window.Table = {kTable, QStringLiteral("TaskID"), QStringLiteral("Active")};
    window.ListName = QStringLiteral("cboTask");
    window.KeyEditName = QStringLiteral("edtTaskID");
    window.KeyLabelName = QStringLiteral("lblTaskID");
    window.KeyCaption = QStringLiteral("Task ID:");
    // Evaluated when labels are set, so a changed TaskTerm is picked up.
    window.KeyLabel = [] { return TermID(Config->TaskTerm); };
    window.Noun = QStringLiteral("task");
    window.RequiredColumn = QStringLiteral("Description");
    window.RequiredMessage = QStringLiteral("You must enter a description.");
    window.ChangeFlag = &TConfig::TasksChanged;
    // The same help context as the phases window, 140.
    window.HelpContext = 140;
    // The tasks the logged-in user may see (his assignments), active or not.
    window.FillRecordList = [](TLookupList& list) {
        // The last argument is false here, where the phases window's task list passes true to
        // offer only active tasks.
        DM->FillTaskCombo(list, QString(), Config->LoginID, false);
    };
    return window;
}

} // namespace

TfrmManageTasks::TfrmManageTasks(QWidget* parent) : TRecordWindow(TasksDescriptor(), parent)
{
    edtDescription =
        AddText(QStringLiteral("Description"), QStringLiteral("edtDescription"),
                QStringLiteral("Description:"), TextColumnLength(kTable, QStringLiteral("Description")));
    // Only active projects can be chosen: a task of an inactive one shows none, and keeps none
    // when saved again.
    cboProject = AddPick(
        QStringLiteral("ProjectID"), QStringLiteral("cboProject"), QStringLiteral("Project ID:"),
        [](TLookupList& list) { DM->FillProjectCombo(list, QString(), Config->LoginID, true, false); },
        QStringLiteral("lblProjectID"));
    // The project label follows Config->ProjectTerm like the key label follows the task term.
    SetTermLabel(LabelOf(cboProject), [] { return TermID(Config->ProjectTerm); });
    // Rate comes after the project here; the phase and project windows add it before their lists.
    edtRate = AddRate(QStringLiteral("Rate"), QStringLiteral("edtRate"), QStringLiteral("Rate:"));
    chkActive = AddFlag(QStringLiteral("Active"), QStringLiteral("chkActive"), QStringLiteral("Active"));
}
