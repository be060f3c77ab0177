/*
 * Shows the waits of a TLookWaiter in a QProgressDialog: each BeginLooking makes a fresh dialog,
 * Looked moves its bar, EndLooking destroys it, and its Cancel button calls the waiter's Cancel.
 */
#include "handheld/handheld_progress.h"

#include "config/localizer.h"

#include <QProgressDialog>

THandheldProgress::THandheldProgress(QWidget* owner) : owner_(owner) {}

THandheldProgress::~THandheldProgress()
{
    delete progress_;
}

void THandheldProgress::BeginLooking(const QString& what)
{
    delete progress_;
    // One step of the bar per look, up to Schedule.Looks.
    progress_ = new QProgressDialog(what, TranslateMsg(QStringLiteral("Cancel")), 0, Schedule.Looks, owner_);
    progress_->setObjectName(QStringLiteral("HandheldProgress"));
    progress_->setWindowTitle(TranslateMsg(QStringLiteral("Sync with Pocket PC")));
    progress_->setWindowModality(Qt::WindowModal);
    // With these off, reaching the maximum neither resets nor hides the dialog; only EndLooking
    // removes it.
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    // An answer that comes at once needs no window.
    progress_->setMinimumDuration(500);
    // The dialog is the context, so the connection ends with it.
    QObject::connect(progress_, &QProgressDialog::canceled, progress_, [this] { Cancel(); });
    progress_->setValue(0);
}

void THandheldProgress::Looked(int look)
{
    // QPointer reads null once the dialog is gone, so a look after EndLooking does nothing.
    if (progress_)
        progress_->setValue(look);
}

void THandheldProgress::EndLooking()
{
    delete progress_;
}
