#pragma once
// "Manage Projects": projects belong to a client and to one division or to all of them, and may
// hold a deposit of hours.

#include "masterdata/record_window.h"

class QCheckBox;
class QLineEdit;
class TLookupCombo;

class TfrmManageProjects : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageProjects(QWidget* parent = nullptr);

    QLineEdit* edtDescription = nullptr;
    TNumberEdit* edtRate = nullptr;
    TLookupCombo* cboClient = nullptr;
    TLookupCombo* cboDivision = nullptr;
    QLineEdit* edtDepositHours = nullptr;
    QCheckBox* chkActive = nullptr;
};
