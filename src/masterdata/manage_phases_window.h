#pragma once
// "Manage Phases": phases below a task, or offered with every task when they have none.

#include "masterdata/record_window.h"

class QCheckBox;
class QLineEdit;
class TLookupCombo;

class TfrmManagePhases : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManagePhases(QWidget* parent = nullptr);

    QLineEdit* edtDescription = nullptr;
    TNumberEdit* edtRate = nullptr;
    TLookupCombo* cboTask = nullptr;
    QCheckBox* chkActive = nullptr;
};
