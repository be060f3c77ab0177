// The exchange with a handheld: the lists go to the device folder of the options, the time recorded
// on the handheld comes back. The hours typed are saved (or given up) first, and the timesheet shown
// is loaded again when the handheld brought time of its employee: a later save of the grid as it
// was would delete that time again.

#include "shell/main_window.h"

#include "config/config.h"
#include "data/data_module.h"
#include "handheld/folder_device.h"
#include "handheld/handheld_progress.h"
#include "handheld/handheld_sync.h"
#include "timesheet/timesheet_view.h"

namespace {

bool ShowsImportedTime(const TTimesheetModel& shown, const QStringList& employees)
{
    if (!shown.IsLoaded() || shown.IsEquipment())
        return false;
    return shown.ProjectMode() || employees.contains(shown.Identity().Subject.KeyValue);
}

} // namespace

void TfrmTimeSheet::SynchwithPocketPC1Click()
{
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?")))
        return;
    if (!DatabaseReady())
        return;
    TFolderDevice device(Config->HandheldFolder);
    THandheldProgress waiter(this);
    waiter.Schedule = HandheldLooks;
    THandheldSync sync(*DM, device, waiter, HandheldSyncOptionsOf(*Config));
    sync.BringToFront = [this] {
        raise();
        activateWindow();
    };
    const THandheldSyncResult result = sync.Run();
    if (result.End == THandheldSyncResult::TEnd::Imported &&
        ShowsImportedTime(view_->Timesheet(), result.Employees))
        view_->ReloadShownTimesheet();
}
