// The report engine end to end: 100,000 time rows through a grouped template (client and project
// groups with subtotals, "Page n of m") to a PDF, split into its steps: reading the rows from the
// database, laying out the pages and writing the PDF. Peak memory is reported by the whole run.

#include "bench_database.h"
#include "data/connection.h"
#include "reportengine/report_engine.h"
#include "reportengine/report_functions.h"
#include "reportengine/report_render.h"
#include "reportengine/template_file.h"
#include "billing/report_rows.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// 500 employees over 23 weeks: about 100,000 EmployeeTime rows.
TBenchSize ReportBenchSize()
{
    // 500 employees × 23 weeks is the 100k size. Projects is left at TBenchSize's default.
    TBenchSize size;
    size.Label = QStringLiteral("100k");
    size.Employees = 500;
    size.Weeks = 23;
    return size;
}

// The ORDER BY follows the template's group conditions, client and then project, so each group's
// rows sit together. The LEFT JOIN keeps time rows that have no client, with a null ClientID and
// ClientName.
const char* const kStatement = R"(SELECT c.ClientID, c.Name AS ClientName, et.ProjectID, et.TaskID, et.EmployeeID,
et.WorkDate, et.Hours, et.Comments FROM EmployeeTime et LEFT JOIN Clients c ON c.ClientID = et.ClientID
ORDER BY c.ClientID, et.ProjectID, et.WorkDate)";

// Dataset 1, "Time", is the one the bracketed fields name, and Layout supplies it as the master
// table. Every group footer and the summary total [SUM(Time.Hours)], and the page footer needs
// [TotalPages], which is the whole page count.
const char* const kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report><page size="A4" margin-left="15" margin-right="15"/>
<datasets><dataset number="1" name="Time"/></datasets>
<bands>
  <band kind="page-header" height="12">
    <text left="0" top="0" width="180" height="8" font-size="15" bold="true">Hours by client and project</text>
    <line left="0" top="10" width="180" height="0" line-width="0.4"/>
  </band>
  <band kind="group-header" height="7" condition="Time.ClientID" repeat-on-new-page="true">
    <text left="0" top="1" width="180" height="5.5" font-size="10" bold="true">[Time.ClientID]  [Time.ClientName]</text>
  </band>
  <band kind="group-header" height="6" condition="Time.ProjectID" keep-together="true">
    <text left="5" top="0.5" width="175" height="5" font-size="9" bold="true">Project [Time.ProjectID]</text>
  </band>
  <band kind="master-data" height="4.5">
    <text left="10" top="0" width="25" height="4.5" font-size="8" format="date">[Time.WorkDate]</text>
    <text left="35" top="0" width="25" height="4.5" font-size="8">[Time.EmployeeID]</text>
    <text left="60" top="0" width="30" height="4.5" font-size="8">[Time.TaskID]</text>
    <text left="90" top="0" width="65" height="4.5" font-size="8" word-wrap="false">[Time.Comments]</text>
    <text left="155" top="0" width="25" height="4.5" font-size="8" align="right" format="number" pattern="#,##0.00">[Time.Hours]</text>
  </band>
  <band kind="group-footer" height="6">
    <line left="155" top="0.5" width="25" height="0"/>
    <text left="155" top="1" width="25" height="4.5" font-size="8" align="right" format="number" pattern="#,##0.00">[SUM(Time.Hours)]</text>
  </band>
  <band kind="group-footer" height="7">
    <text left="60" top="1" width="95" height="5" font-size="9" bold="true" align="right">Client [Time.ClientID] total</text>
    <text left="155" top="1" width="25" height="5" font-size="9" bold="true" align="right" format="number" pattern="#,##0.00">[SUM(Time.Hours)]</text>
  </band>
  <band kind="report-summary" height="8">
    <text left="155" top="1" width="25" height="5" font-size="9" bold="true" align="right" format="number" pattern="#,##0.00">[SUM(Time.Hours)]</text>
  </band>
  <band kind="page-footer" height="6">
    <text left="90" top="1" width="90" height="4.5" font-size="8" align="right">Page [Page] of [TotalPages]</text>
  </band>
</bands></report>)";

struct TReportBench
{
    TReportBench()
    {
        // The first backend named sqlite is used. The report benchmarks run on SQLite only.
        const TBenchBackend sqlite = SelectBenchBackends(QStringLiteral("sqlite")).front();
        // The database is made only if the data folder fixed at build time does not already hold
        // it.
        params = EnsureBenchDatabase(sqlite, ReportBenchSize(), QStringLiteral(TALLYHOUR_BENCH_DATA_DIR));
        database = OpenDatabase(params, QStringLiteral("report-bench"));
        // The template is parsed once. The shared pointer to const lets every Layout reuse it
        // without parsing again.
        reportTemplate = std::make_shared<TReportTemplate>(ParseReportTemplate(kTemplate));
        TReportFunctionSettings settings;
        // The functions and the display in Layout use the same short date format, so dates look
        // the same whichever formats them.
        settings.shortDateFormat = QStringLiteral("dd/MM/yyyy");
        RegisterReportFunctions(functions, settings);
    }

    // Layout reads rows as they stand, so rows must be loaded first. The input holds pointers to
    // rows and functions, not copies.
    TPreparedReport Layout() const
    {
        TReportInput input;
        input.reportTemplate = reportTemplate;
        input.master = &rows;
        input.functions = &functions;
        input.display.shortDateFormat = QStringLiteral("dd/MM/yyyy");
        return PrepareReport(input);
    }

    TConnectionParams params;
    QSqlDatabase database;
    std::shared_ptr<const TReportTemplate> reportTemplate;
    TFunctionRegistry functions;
    TReportTable rows;
};

// The function-local static is built the first time any benchmark calls it, outside its timed
// loop, and all four benchmarks share it.
TReportBench& Bench()
{
    static TReportBench bench;
    return bench;
}

void ReportQuery(benchmark::State& state)
{
    TReportBench& bench = Bench();
    for (auto _ : state)
        LoadReportRows(bench.database, QString::fromUtf8(kStatement), {}, bench.rows);
    state.counters["rows"] = bench.rows.RowCount();
}
BENCHMARK(ReportQuery)->Unit(benchmark::kMillisecond);

void ReportLayout(benchmark::State& state)
{
    TReportBench& bench = Bench();
    // If this benchmark runs without ReportQuery before it, rows are loaded once here, outside the
    // timed loop.
    if (bench.rows.RowCount() == 0)
        LoadReportRows(bench.database, QString::fromUtf8(kStatement), {}, bench.rows);
    int pages = 0;
    for (auto _ : state)
        pages = bench.Layout().PageCount();
    state.counters["pages"] = pages;
}
BENCHMARK(ReportLayout)->Unit(benchmark::kMillisecond);

void ReportPdf(benchmark::State& state)
{
    TReportBench& bench = Bench();
    if (bench.rows.RowCount() == 0)
        LoadReportRows(bench.database, QString::fromUtf8(kStatement), {}, bench.rows);
    // Layout runs once before the loop, so only writing the PDF is timed. Each iteration writes
    // the same file again.
    const TPreparedReport report = bench.Layout();
    QTemporaryDir folder;
    for (auto _ : state)
        ExportReportPdf(report, folder.filePath(QStringLiteral("report.pdf")));
    // The file size in bytes is divided by one million. For example, 2,500,000 bytes is reported
    // as 2.5.
    state.counters["MB"] = double(QFileInfo(folder.filePath(QStringLiteral("report.pdf"))).size()) / 1e6;
}
BENCHMARK(ReportPdf)->Unit(benchmark::kMillisecond);

// Query, layout and PDF in one go, as tallyhour-report runs them; with the peak memory of the process.
void ReportWhole(benchmark::State& state)
{
    TReportBench& bench = Bench();
    QTemporaryDir folder;
    for (auto _ : state) {
        // Each iteration repeats all three steps, loading into the shared rows table as
        // ReportQuery does.
        LoadReportRows(bench.database, QString::fromUtf8(kStatement), {}, bench.rows);
        ExportReportPdf(bench.Layout(), folder.filePath(QStringLiteral("report.pdf")));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak of the whole process, including earlier benchmarks. Linux reports it
    // in kilobytes, so 204800 becomes 200.
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(ReportWhole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set only when the caller has not chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application exists before any benchmark runs, since PDF export paints text with Qt's
    // fonts.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
