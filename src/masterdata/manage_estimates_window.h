#pragma once
// "Manage Estimates": the planned and the actual hours, cost and dates of a piece of work for an
// employee, client, project and task, with a priority and a status.

#include "masterdata/grid_record_window.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class TLookupCombo;
class TNumberEdit;

class TfrmManageEstimates : public TGridRecordWindow
{
    Q_OBJECT

public:
    explicit TfrmManageEstimates(QWidget* parent = nullptr);

    // Chosen in the lists when the window opens on an empty grid; the opener sets them.
    QString Client;
    QString Project;
    QString Task;

    QLineEdit* edtDescription = nullptr;
    TLookupCombo* cboEmployee = nullptr;
    TLookupCombo* cboClient = nullptr;
    TLookupCombo* cboProject = nullptr;
    TLookupCombo* cboTask = nullptr;
    TNumberEdit* edtEstHrs = nullptr;
    TNumberEdit* edtActHrs = nullptr;
    TNumberEdit* edtEstCost = nullptr;
    TNumberEdit* edtActCost = nullptr;
    QDateEdit* dtpEstStart = nullptr;
    QDateEdit* dtpEstFinish = nullptr;
    QDateEdit* dtpActStart = nullptr;
    QDateEdit* dtpActFinish = nullptr;
    QLineEdit* edtPriority = nullptr;
    QLineEdit* edtStatus = nullptr;

    // Rewrites an hours or cost edit as a number with two decimals when it is left.

protected:
    void FillLists() override;
    void LoadFields() override;
    void ClearFields() override;
    void SetReadOnly(bool readOnly) override;
    bool CheckFields() override;
    QVariant WriteRecord() override;
    void SetTermLabels() override;
    void PresetEmptyForm() override;

private:
    TLookupCombo* AddPick(const QString& name, const QString& caption);
    TNumberEdit* AddNumber(const QString& name, const QString& caption, int decimals, double maximum);
    QDateEdit* AddDate(const QString& name, const QString& caption);
    bool CheckUnsigned(QLineEdit* edit, const QString& message) const;
    bool CheckNumbers();
    bool CheckDateOrder(QDateEdit* start, QDateEdit* finish, const QString& message) const;
    QList<QWidget*> Fields() const;

    QLabel* lblEmployeeID = nullptr;
    QLabel* lblClientID = nullptr;
    QLabel* lblProjectID = nullptr;
    QLabel* lblTaskID = nullptr;
};
