#pragma once
// "Manage Divisions": the divisions that group employees and projects, each with its administrator.

#include "masterdata/record_window.h"

class QLineEdit;
class TLookupCombo;

class TfrmManageDivisions : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageDivisions(QWidget* parent = nullptr);

    QLineEdit* edtDescription = nullptr;
    TLookupCombo* cboAdmin = nullptr;
};
