#pragma once
// One generated database on one backend, and the benchmarks registered on it. Benchmark names read
// "<backend>/<size>/<what>", e.g. "sqlite/2M/LoadTenRowTimesheet", so --benchmark_filter can pick a
// backend, a size or a benchmark.

#include "bench_database.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <exception>
#include <functional>
#include <string>

struct TBenchTarget
{
    QString Backend;
    TBenchSize Size;
    TConnectionParams Params;

    std::string Name(const char* what) const;
};

// Registers a benchmark that measures wall-clock time (a server's work is not this process's CPU
// time) and reports an exception as the benchmark's error.
benchmark::internal::Benchmark* RegisterOn(const TBenchTarget& target, const char* what,
                                           std::function<void(benchmark::State&)> run);

// Period questions, loading and saving a weekly timesheet (timesheet_bench.cpp).
void RegisterTimesheetBenchmarks(const TBenchTarget& target);
// The pull-down list fillers (lookup_bench.cpp).
void RegisterLookupBenchmarks(const TBenchTarget& target);
// Prints how the database runs each statement the benchmarks time (query_plans.cpp).
void PrintQueryPlans(const TBenchTarget& target);
