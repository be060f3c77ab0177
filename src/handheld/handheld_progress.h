#pragma once
// The waits of the handheld synchronisation shown in a progress window with a Cancel button
// ("HandheldProgress"), modal to the window that started the synchronisation. The window shows once
// a wait has lasted half a second.

#include "handheld/look_waiter.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

class THandheldProgress : public TLookWaiter
{
public:
    explicit THandheldProgress(QWidget* owner);
    ~THandheldProgress() override;

protected:
    void BeginLooking(const QString& what) override;
    void Looked(int look) override;
    void EndLooking() override;

private:
    QWidget* owner_;
    QPointer<QProgressDialog> progress_;
};
