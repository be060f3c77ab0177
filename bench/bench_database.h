#pragma once
// The generated databases the benchmarks run on. Each is the demo organisation grown to a size,
// made once and kept: an SQLite file in the data folder, or a database on the PostgreSQL server
// named after its size. A database is generated under a temporary name and renamed when the load
// has finished, so an interrupted generation never leaves a half-filled database to be reused.
//
//     const TBenchSize size = LargeBenchSize();
//     for (const TBenchBackend& backend : BenchBackends())
//         TConnectionParams params = EnsureBenchDatabase(backend, size, dataFolder);

#include "data/data_module.h"

#include <QDate>
#include <QString>
#include <vector>

struct TBenchSize
{
    QString Label; // how the benchmarks name the size: "2M", "20k"
    int Employees = 500;
    int Weeks = 1;
    int Projects = 20000;

    // One client per ten projects.
    int Clients() const { return Projects / 10; }
    // "500x460-p20000": the part of the database name that tells its size.
    QString Key() const;
};

// 500 employees over nine years: about two million EmployeeTime rows.
TBenchSize LargeBenchSize();
// The same organisation over five weeks: about twenty thousand rows.
TBenchSize SmallBenchSize();
// Ten thousand employees over one week, the size of the start-up target.
TBenchSize StaffBenchSize();

// The day every generated database is reckoned from, so that a kept database and the benchmarks
// agree on its weeks whenever they run.
QDate BenchToday();
// The Monday of the week that lies weeksAgo weeks before the week of BenchToday (negative: after).
QDate BenchWeekStart(int weeksAgo);

// A database server the benchmarks run on, without the database name.
struct TBenchBackend
{
    QString Name; // "sqlite", "postgresql"
    TConnectionParams Server;
};

// SQLite always; PostgreSQL when TALLYHOUR_PG_HOST is set (scripts/db-servers env).
std::vector<TBenchBackend> BenchBackends();
// The backends whose names are listed (comma-separated); all of them for an empty list. Throws
// TError for a name that is not available.
std::vector<TBenchBackend> SelectBenchBackends(const QString& names);

// Where the database of that size lives on that backend.
TConnectionParams BenchDatabaseParams(const TBenchBackend& backend, const TBenchSize& size,
                                      const QString& dataFolder);
bool BenchDatabaseExists(const TConnectionParams& params);
// The database of that size, generated first when it does not exist yet (minutes for the large
// one; progress goes to stderr). Throws TError/EDatabaseError when it cannot be made.
TConnectionParams EnsureBenchDatabase(const TBenchBackend& backend, const TBenchSize& size,
                                      const QString& dataFolder);
// The number of EmployeeTime rows, for the record of what was generated.
qint64 CountEmployeeTime(const TConnectionParams& params);
