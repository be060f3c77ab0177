#pragma once
// "Manage Actions": actions, the accounts time is recorded against apart from projects and tasks.

#include "masterdata/record_window.h"

class QCheckBox;
class QLineEdit;

class TfrmManageActions : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageActions(QWidget* parent = nullptr);

    QLineEdit* edtDescription = nullptr;
    TNumberEdit* edtRate = nullptr;
    QCheckBox* chkActive = nullptr;
};
