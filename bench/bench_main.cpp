// tallyhour_bench: the speed benchmarks on the generated databases. Takes Google Benchmark's own
// flags (--benchmark_filter=..., --benchmark_repetitions=...) and ours (--help lists them).
#include "bench_database.h"
#include "bench_options.h"
#include "bench_session.h"
#include "bench_targets.h"
#include "timesheet_week.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

struct TRun
{
    std::vector<TBenchTarget> Targets;
    bool Explain = false;
};

TRun ParseArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the period questions, loading and saving a weekly timesheet and the pull-down "
                       "list fillers on generated databases (made first when missing). Google Benchmark's "
                       "--benchmark_* flags apply as well."));
    parser.addHelpOption();
    const TBenchOptions options;
    options.AddTo(parser);
    const QCommandLineOption explain(
        QStringLiteral("explain"), QStringLiteral("Print the query plans of the timed statements and stop."));
    parser.addOption(explain);
    parser.process(arguments);

    TRun run;
    run.Explain = parser.isSet(explain);
    const QString folder = options.DataFolder(parser);
    for (const TBenchBackend& backend : options.Backends(parser))
        for (const TBenchSize& size : options.Sizes(parser))
            run.Targets.push_back({backend.Name, size, EnsureBenchDatabase(backend, size, folder)});
    for (const TBenchTarget& target : run.Targets) {
        const TBenchSession session(target.Params);
        EnsureTenRowWeeks();
    }
    return run;
}

// The timesheet is timed against the two sizes of the 1.5 times comparison, the lists against the
// big organisations.
void Register(const TBenchTarget& target)
{
    if (target.Size.Label != StaffBenchSize().Label)
        RegisterTimesheetBenchmarks(target);
    if (target.Size.Label != SmallBenchSize().Label)
        RegisterLookupBenchmarks(target);
}

// The machine is shared: its load goes into the report beside the figures.
void AddContext(const std::vector<TBenchTarget>& targets)
{
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        benchmark::AddCustomContext("load_average", loadAverage.readLine().trimmed().toStdString());
    for (const TBenchTarget& target : targets)
        benchmark::AddCustomContext(target.Name("EmployeeTime_rows"),
                                    std::to_string(CountEmployeeTime(target.Params)));
}

// What Google Benchmark left of the command line: the program's name and our options.
QStringList ArgumentsLeft(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int Run(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const TRun run = ParseArguments(ArgumentsLeft(argc, argv));
    if (run.Explain) {
        for (const TBenchTarget& target : run.Targets)
            PrintQueryPlans(target);
        return 0;
    }
    for (const TBenchTarget& target : run.Targets)
        Register(target);
    AddContext(run.Targets);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The configuration reads the desktop palette for its colour defaults: a GUI application, with
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    UseHomeFolder(home);
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tallyhour_bench: %s\n", error.what());
        return 1;
    }
}
