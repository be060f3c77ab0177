/*
 * Builds and runs the modal dialog in which the logged-in user replaces his password. The
 * constructor lays out three masked edits and the OK, Cancel and Help buttons with the helpers
 * shared with the login dialog, then wires the buttons. OKBtnClick first compares the two new
 * entries and rejects blanks, and only then asks the data module to store the change for
 * Config->LoginID. Each refusal goes through RejectNewPassword, which leaves the dialog open; only
 * a stored change closes it with accept.
 */
#include "masterdata/change_password_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "masterdata/login_window.h"
#include "platform/help.h"
#include "util/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmChangePassword::TfrmChangePassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    setModal(true);
    CreateControls();
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // Cancel closes the dialog without calling the data module, so the stored password is
    // untouched.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TfrmChangePassword::CreateControls()
{
    edtOldPassword = NewPasswordEdit(QStringLiteral("edtOldPassword"), this);
    edtNewPassword = NewPasswordEdit(QStringLiteral("edtNewPassword"), this);
    edtNewPassword2 = NewPasswordEdit(QStringLiteral("edtNewPassword2"), this);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    BitBtn1 = new QPushButton(QStringLiteral("&Help"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* fields = new QFormLayout;
    fields->addRow(
        NewFieldLabel(QStringLiteral("Label1"), QStringLiteral("Enter old password:"), edtOldPassword),
        edtOldPassword);
    fields->addRow(
        NewFieldLabel(QStringLiteral("Label2"), QStringLiteral("Enter new password:"), edtNewPassword),
        edtNewPassword);
    fields->addRow(
        NewFieldLabel(QStringLiteral("Label3"), QStringLiteral("Re-enter new password:"), edtNewPassword2),
        edtNewPassword2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TfrmChangePassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for run FormShow, on every show() or exec(); spontaneous shows,
    // which come from the window system, do not re-centre the dialog.
    if (!event->spontaneous())
        FormShow();
}

void TfrmChangePassword::FormShow()
{
    PrepareShownDialog(this);
}

void TfrmChangePassword::OKBtnClick()
{
    // The match test comes first, so one blank entry and one filled entry report "do not match";
    // two blank entries pass it and are caught by the blank test.
    if (edtNewPassword->text() != edtNewPassword2->text()) {
        RejectNewPassword(QStringLiteral("Passwords do not match."));
        return;
    }
    if (edtNewPassword->text().isEmpty() || edtNewPassword2->text().isEmpty()) {
        RejectNewPassword(QStringLiteral("Passwords cannot be blank."));
        return;
    }
    // Any false return from DM->ChangePassword is reported as an invalid password, and the dialog
    // stays open with all three edits as typed.
    if (!DM->ChangePassword(Config->LoginID, edtOldPassword->text(), edtNewPassword->text())) {
        RejectNewPassword(QStringLiteral("Invalid password."));
        return;
    }
    // The confirmation must be dismissed before accept closes the dialog.
    MsgBox(TranslateMsg(QStringLiteral("Password changed.")), mbOK | mbIconWarning);
    accept();
}

void TfrmChangePassword::RejectNewPassword(const QString& message)
{
    MsgBox(TranslateMsg(message), mbOK | mbIconWarning);
    // Focus goes to the first new-password edit whichever check failed, even when it was the old
    // password that was refused; no edit is cleared.
    edtNewPassword->setFocus();
}

void TfrmChangePassword::BitBtn1Click()
{
    ShowHelpTopic(kHelpContext);
}
