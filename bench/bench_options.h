#pragma once
// The command-line options the generator and the benchmark program share: where the databases
// live, which backends and which sizes.

#include "bench_database.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <vector>

struct TBenchOptions
{
    QCommandLineOption DataDir{
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of the SQLite benchmark databases (default: bench-data in "
                       "the build folder)."),
        QStringLiteral("folder")};
    QCommandLineOption BackendNames{
        QStringLiteral("backends"),
        QStringLiteral("Comma-separated: sqlite, postgresql (default: sqlite, and "
                       "postgresql when TALLYHOUR_PG_HOST is set)."),
        QStringLiteral("names")};
    QCommandLineOption SizeNames{
        QStringLiteral("sizes"),
        QStringLiteral("Comma-separated: large (2M rows), small (20k rows), staff (10,000 "
                       "employees) (default: large,small,staff)."),
        QStringLiteral("names")};

    void AddTo(QCommandLineParser& parser) const { parser.addOptions({DataDir, BackendNames, SizeNames}); }
    QString DataFolder(const QCommandLineParser& parser) const;
    std::vector<TBenchBackend> Backends(const QCommandLineParser& parser) const;
    // Throws TError for an unknown size name.
    std::vector<TBenchSize> Sizes(const QCommandLineParser& parser) const;
};

// A whole number of at least 1; throws TError naming the option otherwise.
int ParseCount(const QString& text, const QString& option);
