#pragma once
// What a benchmark runs in: the program's configuration pointed at a generated database, and the data module
// connected to it, as the program has them once the Administrator has logged in. Boxes the code under test
// raises are kept, so that a benchmark whose work failed reports the failure instead of a time.
//
//     TBenchSession session(params);
//     for (auto _ : state)
//         DM->HasTimeInPeriod(false, monday);
//     session.ReportBoxes(state);

#include "data/data_module.h"
#include "util/messages.h"

#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

// Every box is answered with its default button and its text kept.
class TRecordingPrompter : public TPrompter
{
public:
    TMsgResult ShowMessage(const TMessageRequest& request) override;
    std::optional<QString> AskText(const TInputRequest& request) override;

    QStringList Texts;
};

class TBenchSession
{
public:
    // Throws TError when the data module cannot connect.
    explicit TBenchSession(const TConnectionParams& params);
    ~TBenchSession();
    TBenchSession(const TBenchSession&) = delete;
    TBenchSession& operator=(const TBenchSession&) = delete;

    // Ends the benchmark with an error when any box was raised while it ran.
    void ReportBoxes(benchmark::State& state) const;

private:
    void Close();

    TRecordingPrompter prompter_;
    TPrompter* previousPrompter_ = nullptr;
};

// Points HOME and the XDG folders at the folder for the rest of the process, so that the
// configuration never reads or writes the real user's option files.
void UseHomeFolder(const QTemporaryDir& home);

// The active employees' IDs in ID order: the subjects the benchmarks take turns with.
QStringList ActiveEmployees();
// count IDs spread evenly over the list, so that a benchmark touches the whole table.
QStringList SpreadOver(const QStringList& ids, int count);
