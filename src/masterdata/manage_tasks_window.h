#pragma once
// "Manage Tasks": tasks below a project, or offered with every project when they have none.

#include "masterdata/record_window.h"

class QCheckBox;
class QLineEdit;
class TLookupCombo;

class TfrmManageTasks : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageTasks(QWidget* parent = nullptr);

    QLineEdit* edtDescription = nullptr;
    TLookupCombo* cboProject = nullptr;
    TNumberEdit* edtRate = nullptr;
    QCheckBox* chkActive = nullptr;
};
