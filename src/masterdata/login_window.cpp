/*
 * Implements the login dialog and three helpers it shares with the password dialog. On each show
 * the program asks for, the dialog clears the password, fills the login list from the data module
 * and preselects Config->LastLogin. OKBtnClick maps the typed ID to the list's spelling and checks
 * the ID and password through DM->CheckLogin. On success it writes the ID, the user options and
 * the security level into the shared Config before accepting. Each show and each key press that
 * reaches the dialog refreshes the Caps Lock note through the replaceable IsCapsLockOn.
 */
#include "masterdata/login_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "platform/form_kit.h"
#include "platform/help.h"
#include "util/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kAdministrator = QStringLiteral("Administrator");
constexpr int kMaxLoginIDLength = 15;
constexpr int kMaxPasswordLength = 10;

void CentreOnScreen(QWidget* form)
{
    // screen() can be null before the dialog is placed, so the primary screen is used instead;
    // with no screen at all the dialog stays where it is.
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = form->frameGeometry();
    // The frame geometry includes the window frame, so the whole window is centred within the part
    // of the screen that task bars do not cover.
    frame.moveCenter(screen->availableGeometry().center());
    form->move(frame.topLeft());
}

} // namespace

QLineEdit* NewPasswordEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kMaxPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    // The style would otherwise pick its own mask character, often a bullet.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return edit;
}

QLabel* NewFieldLabel(const QString& name, const QString& caption, QWidget* field)
{
    auto* label = new QLabel(caption);
    label->setObjectName(name);
    label->setBuddy(field);
    return label;
}

void PrepareShownDialog(QWidget* form)
{
    // These dialogs always open in the middle of the screen, wherever they were moved last time.
    PrepareForm(form, {.KeepPlacement = false});
    CentreOnScreen(form);
    form->raise();
    form->activateWindow();
}

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login Dialog"));
    setModal(true);
    CreateControls();
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TfrmLogin::CreateControls()
{
    LoginID = new QComboBox(this);
    LoginID->setObjectName(QStringLiteral("LoginID"));
    LoginID->setEditable(true);
    // NoInsert keeps typed IDs out of the list, so the list holds only the IDs the data module
    // supplied.
    LoginID->setInsertPolicy(QComboBox::NoInsert);
    LoginID->lineEdit()->setMaxLength(kMaxLoginIDLength);
    LoginID->setEditText(kAdministrator);
    edtPassword = NewPasswordEdit(QStringLiteral("edtPassword"), this);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    BitBtn1 = new QPushButton(QStringLiteral("&Help"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* fields = new QFormLayout;
    fields->addRow(NewFieldLabel(QStringLiteral("Label1"), QStringLiteral("Enter LoginID:"), LoginID),
                   LoginID);
    fields->addRow(NewFieldLabel(QStringLiteral("Label2"), QStringLiteral("Enter password:"), edtPassword),
                   edtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmLogin::keyPressEvent(QKeyEvent* event)
{
    // Each key that reaches the dialog refreshes the Caps Lock note before the normal handling of
    // keys such as Enter and Escape.
    FormKeyPress();
    QDialog::keyPressEvent(event);
}

void TfrmLogin::FormShow()
{
    ShowCapsLockState();
    PrepareShownDialog(this);
    // The password is cleared on every show, so a dialog shown again never holds the last password
    // typed.
    edtPassword->clear();
    FillLoginList();
}

void TfrmLogin::FormKeyPress()
{
    ShowCapsLockState();
}

void TfrmLogin::ShowCapsLockState()
{
    if (IsCapsLockOn())
        StatusBar1->showMessage(TranslateMsg(QStringLiteral("Caps lock on")));
    else
        StatusBar1->clearMessage();
}

void TfrmLogin::FillLoginList()
{
    QStringList ids;
    DM->EnsureAdministrator(ids);
    LoginID->clear();
    LoginID->addItems(ids);
    // MatchFixedString makes this match case-insensitive. With no match the index is -1, and the
    // edit text is emptied so that the "Administrator" preset from CreateControls does not remain.
    const int last = LoginID->findText(Config->LastLogin, Qt::MatchFixedString);
    LoginID->setCurrentIndex(last);
    if (last < 0)
        LoginID->setEditText(QString());
}

QString TfrmLogin::ListSpellingOf(const QString& typed) const
{
    // The first entry in list order that matches wins.
    for (int row = 0; row < LoginID->count(); ++row) {
        if (LoginID->itemText(row).compare(typed, Qt::CaseInsensitive) == 0)
            return LoginID->itemText(row);
    }
    return QString();
}

void TfrmLogin::OKBtnClick()
{
    // "administrator" becomes "Administrator" when that entry is listed; an ID that is not in the
    // list becomes empty, is written back into the edit, and is then checked as an empty ID.
    const QString loginID = ListSpellingOf(LoginID->currentText());
    LoginID->setEditText(loginID);
    bool passwordAccepted = false;
    QChar level;
    // A false return is reported as an unknown ID and keeps the password; a wrong password is told
    // apart by passwordAccepted and is cleared.
    if (!DM->CheckLogin(loginID, edtPassword->text(), passwordAccepted, level)) {
        MsgBox(TranslateMsg(QStringLiteral("Invalid LoginID.")), mbOK | mbIconWarning);
        LoginID->setFocus();
        return;
    }
    if (!passwordAccepted) {
        MsgBox(TranslateMsg(QStringLiteral("Password incorrect.")), mbOK | mbIconWarning);
        edtPassword->clear();
        edtPassword->setFocus();
        return;
    }
    MakeCurrentUser(loginID, level);
    accept();
}

// The level is the employee's own; the Administrator account is always level A.
void TfrmLogin::MakeCurrentUser(const QString& loginID, QChar level)
{
    Config->LoginID = loginID;
    Config->LoadUserOptions();
    // A null level becomes U, and the Administrator account gets A in every case; the comparison
    // is case-sensitive and applies to the list spelling that ListSpellingOf produced.
    if (level.isNull())
        level = u'U';
    if (loginID == kAdministrator)
        level = u'A';
    Config->SecurityLevel = level;
    // The login ID is also used as the employee ID that the record windows filter by.
    Config->EmployeeID = loginID;
}

void TfrmLogin::BitBtn1Click()
{
    ShowHelpTopic(kHelpContext);
}
