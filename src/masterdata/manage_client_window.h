#pragma once
// "Manage Clients": the parties time is worked and billed for, with their address and rate, and
// whether their projects are offered for overtime.

#include "masterdata/record_window.h"

class QCheckBox;
class QLineEdit;

class TfrmManageClient : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageClient(QWidget* parent = nullptr);

    QLineEdit* edtName = nullptr;
    QLineEdit* edtContact = nullptr;
    QLineEdit* edtAddress1 = nullptr;
    QLineEdit* edtAddress2 = nullptr;
    QLineEdit* edtCity = nullptr;
    QLineEdit* edtState = nullptr;
    QLineEdit* edtCountry = nullptr;
    QLineEdit* edtPostal = nullptr;
    QLineEdit* edtEMail = nullptr;
    QLineEdit* edtWeb = nullptr;
    QLineEdit* edtPhone = nullptr;
    QLineEdit* edtFax = nullptr;
    TNumberEdit* edtRate = nullptr;
    QCheckBox* chkActive = nullptr;
    QCheckBox* chkAllowOvertime = nullptr;

protected:
    // A client needs no name, but an e-mail address, when given, must be one.
    bool CheckFields() override;
};
