#pragma once
// The password dialog, "Change Password": the current user types his old password and the new one
// twice; the dialog closes with OK once the new password is stored.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmChangePassword : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kHelpContext = 100;

    explicit TfrmChangePassword(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FormShow();
    void OKBtnClick();
    void BitBtn1Click();

    // Warns with message and puts the focus back on the new password; the dialog stays open.
    void RejectNewPassword(const QString& message);

    QLineEdit* edtOldPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLineEdit* edtNewPassword2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
};
