#pragma once
// The main window, "Timesheet entry screen". It owns the configuration for the life of the program:
// the configuration is created when the window is created and freed when it is destroyed.

#include <QMainWindow>

class TfrmTimeSheet : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmTimeSheet(QWidget* parent = nullptr);
    ~TfrmTimeSheet() override;

private:
    void FormCreate();
    void FormDestroy();
    void ApplyConfiguredFont();
    void TranslateWhenNotEnglish();
};

// The main window of the running program.
extern TfrmTimeSheet* frmTimeSheet;
