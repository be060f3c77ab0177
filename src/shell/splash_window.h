#pragma once
// The splash shown while the main window and the data module are built: borderless, white, centred,
// with the product name in large bold type. It frees itself when closed.

#include <QWidget>

class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* parent = nullptr);
};
