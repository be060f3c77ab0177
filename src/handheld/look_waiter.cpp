/*
 * LookUntil alternates calls to look with pauses, each a nested event loop that a single-shot
 * timer ends; Cancel sets the shared flag and quits whichever pause pause_ points to.
 */
#include "handheld/look_waiter.h"

#include <QEventLoop>
#include <QTimer>

TLookResult TLookWaiter::LookUntil(const QString& what, const std::function<bool()>& look)
{
    cancelled_ = false;
    BeginLooking(what);
    // Its destructor calls EndLooking on every return path.
    struct TEnd
    {
        TLookWaiter* waiter;
        ~TEnd() { waiter->EndLooking(); }
    } end{this};
    for (int number = 1;; ++number) {
        if (look())
            return TLookResult::Found;
        Looked(number);
        if (number >= Schedule.Looks)
            return TLookResult::NotFound;
        // A Cancel made during Looked skips the pause; one made during the pause ends it early.
        if (!cancelled_)
            Pause();
        if (cancelled_)
            return TLookResult::Cancelled;
    }
}

void TLookWaiter::BeginLooking(const QString&) {}

void TLookWaiter::Looked(int) {}

void TLookWaiter::EndLooking() {}

void TLookWaiter::Cancel()
{
    cancelled_ = true;
    if (pause_)
        pause_->quit();
}

void TLookWaiter::Pause()
{
    QEventLoop pause;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &pause, &QEventLoop::quit);
    timer.start(Schedule.Interval);
    // Cancel outside a pause only sets the flag.
    pause_ = &pause;
    pause.exec();
    pause_ = nullptr;
}
