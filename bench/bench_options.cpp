/*
 * Reads the shared options from a parser that has already processed the command line. The data
 * folder falls back to a build-time default, the backend list goes to SelectBenchBackends, and
 * size names map onto the three fixed sizes.
 */
#include "bench_options.h"

#include "util/errors.h"

QString TBenchOptions::DataFolder(const QCommandLineParser& parser) const
{
    // The default is a string literal fixed when the program is built.
    return parser.isSet(DataDir) ? parser.value(DataDir) : QStringLiteral(TALLYHOUR_BENCH_DATA_DIR);
}

std::vector<TBenchBackend> TBenchOptions::Backends(const QCommandLineParser& parser) const
{
    return SelectBenchBackends(parser.value(BackendNames));
}

std::vector<TBenchSize> TBenchOptions::Sizes(const QCommandLineParser& parser) const
{
    // Without --sizes all three sizes are used, large first.
    const QString names =
        parser.isSet(SizeNames) ? parser.value(SizeNames) : QStringLiteral("large,small,staff");
    std::vector<TBenchSize> sizes;
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (trimmed == QLatin1String("large"))
            sizes.push_back(LargeBenchSize());
        else if (trimmed == QLatin1String("small"))
            sizes.push_back(SmallBenchSize());
        else if (trimmed == QLatin1String("staff"))
            sizes.push_back(StaffBenchSize());
        else
            throw TError(QStringLiteral("Unknown size \"%1\": use large, small or staff.").arg(trimmed));
    }
    return sizes;
}

int ParseCount(const QString& text, const QString& option)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Both text that is not a number ("abc") and numbers below 1 ("0", "-3") throw.
    if (!ok || value < 1)
        throw TError(QStringLiteral("%1 needs a whole number of at least 1, not \"%2\".").arg(option, text));
    return value;
}
