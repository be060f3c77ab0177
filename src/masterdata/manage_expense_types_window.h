#pragma once
// "Manage Expense Types": the kinds expenses are classified by.

#include "masterdata/record_window.h"

class QLineEdit;

class TfrmManageExpenseTypes : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageExpenseTypes(QWidget* parent = nullptr);

    QLineEdit* edtDescription = nullptr;
};
