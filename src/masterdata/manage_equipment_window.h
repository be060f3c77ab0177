/*
 * Declares the equipment window: a record window whose public fields are pointers to its controls.
 * They are null until the constructor creates each control, and the class overrides none of the
 * base window's methods.
 */
#pragma once
// "Manage Equipment": machines and vehicles that have hours recorded against them like an employee.

#include "masterdata/record_window.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class TLookupCombo;

class TfrmManageEquipment : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageEquipment(QWidget* parent = nullptr);

    QLineEdit* edtDescription = nullptr;
    QLineEdit* edtShortDescription = nullptr;
    QLineEdit* edtType = nullptr;
    QLineEdit* edtReference = nullptr;
    TNumberEdit* edtRate = nullptr;
    QLineEdit* edtLicenseNumber = nullptr;
    TLookupCombo* cboEmployee = nullptr;
    QLineEdit* edtSerialNumber = nullptr;
    QLineEdit* edtLocation = nullptr;
    QDateEdit* dtpPurchaseDate = nullptr;
    QCheckBox* chkActive = nullptr;
};
