#pragma once
// Waiting for a file the handheld writes: a look, then a pause, up to a number of looks. The pauses
// run the event loop, so the program keeps painting and answering while it waits; a window may show
// the progress and let the user cancel (see handheld_progress.h).

#include <QString>
#include <chrono>
#include <functional>

class QEventLoop;

// Looks at most Looks times, Interval apart.
struct TLookSchedule
{
    int Looks = 13;
    std::chrono::milliseconds Interval{5000};
};

enum class TLookResult
{
    Found,
    NotFound,
    Cancelled,
};

class TLookWaiter
{
public:
    TLookWaiter() = default;
    virtual ~TLookWaiter() = default;
    TLookWaiter(const TLookWaiter&) = delete;
    TLookWaiter& operator=(const TLookWaiter&) = delete;

    TLookSchedule Schedule;

    // Calls look until it answers true, at most Schedule.Looks times, with a pause of
    // Schedule.Interval between two looks. what says what is looked for, for the progress shown.
    TLookResult LookUntil(const QString& what, const std::function<bool()>& look);

protected:
    // Around the looks, and after each look (numbered from 1).
    virtual void BeginLooking(const QString& what);
    virtual void Looked(int look);
    virtual void EndLooking();
    // Ends the looking early: the pause under way ends at once and LookUntil answers Cancelled.
    void Cancel();

private:
    void Pause();

    QEventLoop* pause_ = nullptr;
    bool cancelled_ = false;
};
