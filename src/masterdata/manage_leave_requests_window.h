#pragma once
// "Manage Leave Requests": employees ask for leave over a span of days; an administrator or manager
// approves it, which draws the leave's hours from the employee's holiday balance.

#include "masterdata/grid_record_window.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TLookupCombo;
struct TLeaveRequest;

class TfrmManageLeaveRequests : public TGridRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageLeaveRequests(QWidget* parent = nullptr);

    TLookupCombo* cboEmployee = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QLineEdit* edtReason = nullptr;
    // Never editable; shows "no date" while the request is not approved.
    QDateEdit* dtpApproveDate = nullptr;
    QPushButton* btnApprove = nullptr;

    // The user chose another employee (or the empty entry, for everyone) in the list.
    void cboEmployeeChange();
    void btnApproveClick();

protected:
    void FillLists() override;
    void LoadFields() override;
    void ClearFields() override;
    void SetReadOnly(bool readOnly) override;
    bool CheckFields() override;
    QVariant WriteRecord() override;
    void SetTermLabels() override;
    void PresetEmptyForm() override;
    void SetRecordButtons(bool recordShown) override;
    void AfterNew() override;
    void AfterEdit() override;
    void DeleteStored(const QVariant& key) override;

private:
    bool MayApprove() const;
    bool ShowsApprovedRequest() const;
    bool CheckEmployee(const QString& message) const;
    bool CheckDateOrder() const;
    TLeaveRequest RequestOfFields() const;
    void SetApproveDate(const QDate& date);

    QLabel* lblEmployeeID = nullptr;
};
