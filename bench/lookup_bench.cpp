// The pull-down list fillers on a big organisation, as the Administrator (no division) sees them:
// every project, task, client and employee.

#include "bench_session.h"
#include "bench_targets.h"
#include "config/config.h"
#include "data/lookup_list.h"

#include <functional>

namespace {

using TFill = std::function<void(TLookupList&)>;

void RegisterFill(const TBenchTarget& target, const char* what, TFill fill)
{
    RegisterOn(target, what, [target, fill](benchmark::State& state) {
        TBenchSession session(target.Params);
        TLookupList list;
        for (auto _ : state)
            fill(list);
        state.counters["items"] = list.Count();
        session.ReportBoxes(state);
    })->Unit(benchmark::kMillisecond);
}

} // namespace

void RegisterLookupBenchmarks(const TBenchTarget& target)
{
    RegisterFill(target, "FillProjectCombo", [](TLookupList& list) {
        DM->FillProjectCombo(list, QString(), Config->LoginID, true, false);
    });
    // While Overtime hours are shown: every project with a client asks whether its client allows
    // overtime.
    RegisterFill(target, "FillProjectComboOvertimeOnly", [](TLookupList& list) {
        DM->FillProjectCombo(list, QString(), Config->LoginID, true, true);
    });
    RegisterFill(target, "FillTaskCombo",
                 [](TLookupList& list) { DM->FillTaskCombo(list, QString(), Config->LoginID, true); });
    RegisterFill(target, "FillClientCombo",
                 [](TLookupList& list) { DM->FillClientCombo(list, false, true); });
    RegisterFill(target, "FillEmployeeCombo",
                 [](TLookupList& list) { DM->FillEmployeeCombo(list, true, true); });
}
