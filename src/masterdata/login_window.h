#pragma once
// The login dialog, "Login Dialog": asks for a login ID and a password and, when they belong to an
// active employee, makes that employee the current user of the configuration. It closes with OK
// only after a successful check; the caller decides what a cancelled login means.

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// What the login and password dialogs do when they open: take the configured font, take the
// translation of the language file when the language is not "English", centre on the screen and
// come to the foreground.
void PrepareShownDialog(QWidget* form);
// A password edit of the login and password dialogs: at most 10 characters, shown as "*".
QLineEdit* NewPasswordEdit(const QString& name, QWidget* parent);
// A caption for a dialog field that hands its mnemonic on to the field.
QLabel* NewFieldLabel(const QString& name, const QString& caption, QWidget* field);

class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kHelpContext = 480;

    explicit TfrmLogin(QWidget* parent = nullptr);

    // Whether Caps Lock is on. Qt has no portable query for it, so by default the dialog cannot
    // tell and the status bar stays empty; a platform that can tell installs its own answer.
    std::function<bool()> IsCapsLockOn = [] { return false; };

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void FormShow();
    void FormKeyPress();
    void OKBtnClick();
    void BitBtn1Click();

    void ShowCapsLockState();
    void FillLoginList();
    // The list entry equal to typed without regard to case, in the entry's spelling; empty when
    // there is none.
    QString ListSpellingOf(const QString& typed) const;
    void MakeCurrentUser(const QString& loginID, QChar level);

    QComboBox* LoginID = nullptr;
    QLineEdit* edtPassword = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};
