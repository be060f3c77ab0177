// tallyhour_grid_bench: the data grid on a table of 100,000 rows in an SQLite file made at start:
// opening it and showing the first screen, and moving to the last row (which reads every row).
// Takes Google Benchmark's own flags.
#include "platform/data_grid.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Each id from 1 to kRows becomes one row, so ID equals the row's position in ID order. The last
// row, the one MoveLast reaches, is ID 100000.
constexpr int kRows = 100000;
// MakeTable registers the connection under this name, and each benchmark looks it up by the same
// name. The table must therefore exist before RunSpecifiedBenchmarks.
constexpr const char* kConnection = "grid-bench";
const QString kAllRows = QStringLiteral("SELECT ID, Name, Amount, StartDate FROM GridRows ORDER BY ID");

// Any failed statement ends the process through qFatal with the driver's error text, so no
// benchmark ever runs on a partly built table.
void Require(bool ok, const QSqlQuery& query)
{
    if (!ok)
        qFatal("grid bench: %s", qPrintable(query.lastError().text()));
}

void MakeTable(const QString& fileName)
{
    // The connection stays registered and open after this function returns, even though the local
    // handle goes out of scope.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    database.setDatabaseName(fileName);
    if (!database.open())
        qFatal("grid bench: cannot open %s", qPrintable(fileName));
    QSqlQuery query(database);
    Require(
        query.exec(QStringLiteral("CREATE TABLE GridRows (ID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(60), "
                                  "Amount DOUBLE PRECISION, StartDate DATE)")),
        query);
    // All inserts run in one transaction that is committed after the loop. Without it, SQLite
    // would commit each of the 100,000 inserts on its own.
    database.transaction();
    Require(query.prepare(QStringLiteral("INSERT INTO GridRows VALUES (:id, :name, :amount, :day)")), query);
    const QDate first(2020, 1, 1);
    for (int id = 1; id <= kRows; ++id) {
        query.bindValue(QStringLiteral(":id"), id);
        query.bindValue(QStringLiteral(":name"), QStringLiteral("Record number %1").arg(id));
        query.bindValue(QStringLiteral(":amount"), id * 0.25);
        // StartDate cycles over 2000 days. For example, id 1999 gets the first day plus 1999 days,
        // while id 2000 (2000 % 2000 == 0) gets the first day again.
        query.bindValue(QStringLiteral(":day"), first.addDays(id % 2000));
        Require(query.exec(), query);
    }
    database.commit();
}

// A grid the size of a record window's, on screen.
struct TShownGrid
{
    // The grid is resized and shown once, outside the timed loops, so that repaint does real
    // painting on the offscreen platform.
    TShownGrid()
    {
        grid.resize(800, 400);
        grid.show();
    }
    TDataGrid grid;
};

void OpenFirstScreen(benchmark::State& state)
{
    TShownGrid shown;
    for (auto _ : state) {
        shown.grid.Open(QSqlDatabase::database(QLatin1String(kConnection)), kAllRows);
        shown.grid.repaint();
        // processEvents runs whatever the open and repaint queued, so that work is counted inside
        // the timed iteration.
        QApplication::processEvents();
    }
    // The counter is read after the last iteration. It shows how many rows one open fetched to
    // fill the first screen.
    state.counters["rows_read"] = shown.grid.LoadedRowCount();
}
BENCHMARK(OpenFirstScreen)->Unit(benchmark::kMillisecond);

void OpenAndMoveLast(benchmark::State& state)
{
    TShownGrid shown;
    for (auto _ : state) {
        shown.grid.Open(QSqlDatabase::database(QLatin1String(kConnection)), kAllRows);
        shown.grid.MoveLast();
        shown.grid.repaint();
    }
    state.counters["rows_read"] = shown.grid.LoadedRowCount();
}
BENCHMARK(OpenAndMoveLast)->Unit(benchmark::kMillisecond);

// After MoveLast: the key is found again at the end.
void RefreshAtLastRow(benchmark::State& state)
{
    TShownGrid shown;
    // The key column is set before Open so that Refresh can find the current row again by ID. The
    // open and MoveLast run outside the loop, so only Refresh is timed.
    shown.grid.SetKeyColumn(QStringLiteral("ID"));
    shown.grid.Open(QSqlDatabase::database(QLatin1String(kConnection)), kAllRows);
    shown.grid.MoveLast();
    for (auto _ : state)
        shown.grid.Refresh();
    // This is the row after the last Refresh, and it shows whether the grid stayed at the last
    // row.
    state.counters["row"] = shown.grid.CurrentRow();
}
BENCHMARK(RefreshAtLastRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is set before QApplication is constructed, since the platform plugin is chosen
    // then. This lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The folder and grid.db are deleted when folder goes out of scope at the end of main, after
    // every benchmark has run.
    QTemporaryDir folder;
    MakeTable(folder.filePath(QStringLiteral("grid.db")));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
