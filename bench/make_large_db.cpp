// make_large_db: generates the databases the benchmarks run on, once; an existing one is kept.
#include "bench_database.h"
#include "bench_options.h"
#include "bench_session.h"
#include "util/errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void PrintLine(const QString& text)
{
    // toLocal8Bit writes the text in the terminal's local encoding.
    std::printf("%s\n", text.toLocal8Bit().constData());
}

int Run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Generates the benchmark databases (the demo organisation grown large) unless they "
                       "exist already, and prints where they are and how many time rows they hold."));
    parser.addHelpOption();
    TBenchOptions options;
    // TBenchOptions adds its own options to the same parser. After process, Sizes, Backends and
    // DataFolder read their values back from it.
    options.AddTo(parser);
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("A size of your own: employees (with --weeks)."),
                                       QStringLiteral("n"));
    const QCommandLineOption weeks(QStringLiteral("weeks"),
                                   QStringLiteral("A size of your own: weeks of time."), QStringLiteral("n"));
    const QCommandLineOption projects(QStringLiteral("projects"),
                                      QStringLiteral("A size of your own: projects (default 20000)."),
                                      QStringLiteral("n"));
    parser.addOptions({employees, weeks, projects});
    parser.process(arguments);

    std::vector<TBenchSize> sizes = options.Sizes(parser);
    // Setting either --employees or --weeks replaces every listed size with a single custom one.
    // Both values are passed to ParseCount whether or not both were given.
    if (parser.isSet(employees) || parser.isSet(weeks)) {
        TBenchSize custom{QStringLiteral("custom"),
                          ParseCount(parser.value(employees), QStringLiteral("--employees")),
                          ParseCount(parser.value(weeks), QStringLiteral("--weeks")), 20000};
        if (parser.isSet(projects))
            custom.Projects = ParseCount(parser.value(projects), QStringLiteral("--projects"));
        sizes = {custom};
    }
    // A database is made or found for every backend and size pair. For example, two backends and
    // three sizes give six lines of output.
    for (const TBenchBackend& backend : options.Backends(parser))
        for (const TBenchSize& size : sizes) {
            // The returned parameters both name the database and serve to connect to it for the
            // row count printed next.
            const TConnectionParams params = EnsureBenchDatabase(backend, size, options.DataFolder(parser));
            PrintLine(QStringLiteral("%1 %2: %3 (%4 EmployeeTime rows)")
                          .arg(backend.Name, size.Label, params.DatabaseName)
                          .arg(CountEmployeeTime(params)));
        }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The home folder handed to UseHomeFolder is temporary, and it is removed when main returns.
    QTemporaryDir home;
    UseHomeFolder(home);
    // Any std::exception from parsing or generation is printed with the program's name, and the
    // exit code becomes 1.
    try {
        return Run(QCoreApplication::arguments());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_large_db: %s\n", error.what());
        return 1;
    }
}
