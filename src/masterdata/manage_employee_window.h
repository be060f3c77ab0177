#pragma once
// "Manage Employees": the people who record time, who are at once the program's user accounts
// (the employee ID is the login ID, the record holds the password and the security level).
//
// The password is never shown: its edit starts empty, and an empty edit leaves the stored password
// as it is. A typed password is stored as its hash.

#include "masterdata/record_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TfrmManageEmployee : public TRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageEmployee(QWidget* parent = nullptr);

    void edtEMailExit();

    QLineEdit* edtName = nullptr;
    TLookupCombo* cboDivision = nullptr;
    QLineEdit* edtShift = nullptr;
    TNumberEdit* edtRate = nullptr;
    QLineEdit* edtPassword = nullptr;
    QComboBox* edtLevel = nullptr;
    QLineEdit* edtEMail = nullptr;
    TLookupCombo* cboManager = nullptr;
    QComboBox* cboType = nullptr;
    TNumberEdit* edtBankedTime = nullptr;
    TNumberEdit* edtHolidayTime = nullptr;
    QLineEdit* edtDeptNo = nullptr;
    QCheckBox* chkActive = nullptr;

protected:
    bool CheckFields() override;
    void AddValuesToSave(TRecordValues& values, bool creating) override;
    void AfterLoad(const TStoredRecord* record) override;
    void AfterSave(const QString& key) override;
    void AfterNew() override;

private:
    QLineEdit* AddPasswordEdit();
    // Empties the password edit and says what an empty edit will mean.
    void ResetPassword(bool forNewEmployee);
};
