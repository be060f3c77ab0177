/*
 * Builds target benchmark names as "<backend>/<size>/<what>". RegisterOn wraps each body so that
 * an exception ends it with an error instead of a time.
 */
#include "bench_targets.h"

#include <utility>

std::string TBenchTarget::Name(const char* what) const
{
    return QStringLiteral("%1/%2/%3").arg(Backend, Size.Label, QString::fromLatin1(what)).toStdString();
}

benchmark::internal::Benchmark* RegisterOn(const TBenchTarget& target, const char* what,
                                           std::function<void(benchmark::State&)> run)
{
    // run is moved into the wrapper, which the registered benchmark then owns.
    auto guarded = [run = std::move(run)](benchmark::State& state) {
        try {
            run(state);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
    };
    return benchmark::RegisterBenchmark(target.Name(what).c_str(), guarded)->UseRealTime();
}
