// What opening and saving a weekly timesheet asks of the database: the period questions, the week's
// records, and the save's delete and seventy inserts in one transaction.
//
// Every iteration takes the next subject in turn, employees spread over the whole table and weeks
// spread over the years, so that the measure is of index look-ups and not of one cached page.

#include "bench_session.h"
#include "bench_targets.h"
#include "config/config.h"
#include "timesheet_week.h"

#include <QStringList>
#include <vector>

namespace {

constexpr int kDemoSubjects = 64;
constexpr int kDemoTurns = 997; // a prime, so that employees and weeks do not repeat in step

struct TTurn
{
    QString Employee;
    QDate Monday;
};

// Weeks of the generated time: employees spread over the table, weeks jumping through the years.
std::vector<TTurn> DemoTurns(const TBenchSize& size)
{
    const QStringList employees = SpreadOver(ActiveEmployees(), kDemoSubjects);
    std::vector<TTurn> turns;
    for (int i = 0; i < kDemoTurns; ++i)
        turns.push_back({employees[i % employees.size()], BenchWeekStart(i * 37 % size.Weeks)});
    return turns;
}

// The ten-row weeks the generated database holds (EnsureTenRowWeeks).
std::vector<TTurn> TenRowTurns()
{
    std::vector<TTurn> turns;
    for (const QString& employee : TenRowSubjects())
        turns.push_back({employee, TenRowMonday()});
    return turns;
}

// Runs ask once per iteration on the next turn, with the turn's employee shown in the main window.
template <typename Ask> void TakeTurns(benchmark::State& state, const std::vector<TTurn>& turns, Ask ask)
{
    size_t next = 0;
    for (auto _ : state) {
        const TTurn& turn = turns[next++ % turns.size()];
        Config->EmployeeID = turn.Employee;
        ask(turn);
    }
}

// A period question on the demo weeks.
template <typename Ask> void RegisterPeriodQuestion(const TBenchTarget& target, const char* what, Ask ask)
{
    RegisterOn(target, what, [target, ask](benchmark::State& state) {
        TBenchSession session(target.Params);
        const std::vector<TTurn> turns = DemoTurns(target.Size);
        TakeTurns(state, turns, [&](const TTurn& turn) { benchmark::DoNotOptimize(ask(turn.Monday)); });
        session.ReportBoxes(state);
    })->Unit(benchmark::kMicrosecond);
}

void CountRecords(benchmark::State& state, double records)
{
    state.counters["records"] = benchmark::Counter(records, benchmark::Counter::kAvgIterations);
}

void LoadDemoWeeks(benchmark::State& state, const TBenchTarget& target)
{
    TBenchSession session(target.Params);
    const std::vector<TTurn> turns = DemoTurns(target.Size);
    double records = 0;
    TakeTurns(state, turns, [&](const TTurn& turn) {
        records += LoadWeek(DM->qry2, turn.Employee, turn.Monday, false).Records;
    });
    CountRecords(state, records);
    session.ReportBoxes(state);
}

void LoadTenRowWeeks(benchmark::State& state, const TBenchTarget& target, bool everyQuestion)
{
    TBenchSession session(target.Params);
    const std::vector<TTurn> turns = TenRowTurns();
    double records = 0;
    TakeTurns(state, turns, [&](const TTurn& turn) {
        if (everyQuestion) {
            benchmark::DoNotOptimize(DM->IsPeriodApproved(kRegularHours, false, turn.Monday));
            benchmark::DoNotOptimize(DM->IsPeriodSubmitted(kRegularHours, false, turn.Monday));
            benchmark::DoNotOptimize(DM->HasTimeInPeriod(false, turn.Monday));
        }
        records += LoadWeek(DM->qry2, turn.Employee, turn.Monday, everyQuestion).Records;
    });
    CountRecords(state, records);
    session.ReportBoxes(state);
}

void SaveTenRowWeeks(benchmark::State& state, const TBenchTarget& target)
{
    TBenchSession session(target.Params);
    const std::vector<TTurn> turns = TenRowTurns();
    const std::vector<TAccount> accounts = TenAccounts();
    // Each save writes the week it replaces again, so the loads keep reading the same records.
    TakeTurns(state, turns, [&](const TTurn& turn) { WriteTenRowWeek(turn.Employee, turn.Monday, accounts); });
    CountRecords(state, static_cast<double>(state.iterations()) * kTimesheetRows * kDaysPerWeek);
    session.ReportBoxes(state);
}

} // namespace

void RegisterTimesheetBenchmarks(const TBenchTarget& target)
{
    RegisterPeriodQuestion(target, "HasTimeInPeriod",
                           [](const QDate& monday) { return DM->HasTimeInPeriod(false, monday); });
    RegisterPeriodQuestion(target, "GetPeriodTotal", [](const QDate& monday) {
        return DM->GetPeriodTotal(Config->EmployeeID, false, monday);
    });
    RegisterPeriodQuestion(target, "IsPeriodApproved", [](const QDate& monday) {
        return DM->IsPeriodApproved(kRegularHours, false, monday);
    });
    RegisterPeriodQuestion(target, "IsPeriodSubmitted", [](const QDate& monday) {
        return DM->IsPeriodSubmitted(kRegularHours, false, monday);
    });
    RegisterOn(target, "LoadDemoWeek", [target](benchmark::State& state) {
        LoadDemoWeeks(state, target);
    })->Unit(benchmark::kMicrosecond);
    RegisterOn(target, "LoadTenRowTimesheet", [target](benchmark::State& state) {
        LoadTenRowWeeks(state, target, false);
    })->Unit(benchmark::kMicrosecond);
    RegisterOn(target, "LoadTenRowTimesheetWithQuestionsAndNames", [target](benchmark::State& state) {
        LoadTenRowWeeks(state, target, true);
    })->Unit(benchmark::kMicrosecond);
    RegisterOn(target, "SaveTenRowTimesheet", [target](benchmark::State& state) {
        SaveTenRowWeeks(state, target);
    })->Unit(benchmark::kMillisecond);
}
