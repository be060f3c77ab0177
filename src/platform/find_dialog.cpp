/*
 * Builds the find and replace dialogs from one layout: a grid of labelled fields on the left and a
 * column of buttons on the right. The base constructor fills grid rows 0 and 2 and adds Find Next,
 * and the replace dialog's constructor puts its field into the free row 1 and adds two buttons
 * through AddButton, which keeps Cancel last. UpdateButtons is virtual and runs on every change to
 * the find text, so once a replace dialog is built its own buttons follow the find text too.
 */
#include "platform/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(tr("Find"));
    setModal(false);

    findEdit_ = new QLineEdit(this);
    findEdit_->setObjectName(QStringLiteral("edtFindText"));
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    findLabel->setObjectName(QStringLiteral("lblFindText"));
    findLabel->setBuddy(findEdit_);

    matchCase_ = new QCheckBox(tr("Match &case"), this);
    matchCase_->setObjectName(QStringLiteral("chkMatchCase"));

    direction_ = new QGroupBox(tr("Direction"), this);
    direction_->setObjectName(QStringLiteral("grpDirection"));
    up_ = new QRadioButton(tr("&Up"), direction_);
    up_->setObjectName(QStringLiteral("rbUp"));
    down_ = new QRadioButton(tr("&Down"), direction_);
    down_->setObjectName(QStringLiteral("rbDown"));
    down_->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction_);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down_);

    fields_ = new QGridLayout;
    fields_->addWidget(findLabel, 0, 0);
    fields_->addWidget(findEdit_, 0, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(matchCase_);
    options->addStretch();
    options->addWidget(direction_);
    // Row 2, not 1, so the replace dialog can put its field between the find field and the
    // options.
    fields_->addLayout(options, 2, 0, 1, 2);
    // The empty row below takes any extra height, keeping the fields at the top.
    fields_->setRowStretch(3, 1);

    buttons_ = new QVBoxLayout;
    findNextButton_ = AddButton(QStringLiteral("btnFindNext"), tr("&Find Next"));
    // The default button: Enter in a text field means Find Next.
    findNextButton_->setDefault(true);
    connect(findNextButton_, &QPushButton::clicked, this, &TFindDialog::findNext);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields_, 1);
    layout->addLayout(buttons_);

    // Later text changes reach the override in a TReplaceDialog, but the call just below reaches
    // only the base version, as the derived part is not built yet.
    connect(findEdit_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

QPushButton* TFindDialog::AddButton(const QString& objectName, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    // Otherwise a focused button would become the default, and Enter would press it instead of
    // Find Next.
    button->setAutoDefault(false);
    // Cancel stays the last button.
    auto* cancel = findChild<QPushButton*>(QStringLiteral("btnCancel"));
    // Find Next, the first button, finds no Cancel and is added, then Cancel and a stretch follow
    // it. Later buttons go in at Cancel's index, so the replace dialog ends up with Find Next,
    // Replace, Replace All, Cancel.
    if (cancel)
        buttons_->insertWidget(buttons_->indexOf(cancel), button);
    else
        buttons_->addWidget(button);
    if (!cancel) {
        cancel = new QPushButton(tr("Cancel"), this);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        cancel->setAutoDefault(false);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons_->addWidget(cancel);
        buttons_->addStretch();
    }
    return button;
}

void TFindDialog::UpdateButtons()
{
    findNextButton_->setEnabled(!FindText().isEmpty());
}

QString TFindDialog::FindText() const
{
    return findEdit_->text();
}

void TFindDialog::SetFindText(const QString& text)
{
    findEdit_->setText(text);
}

bool TFindDialog::MatchCase() const
{
    return matchCase_->isChecked();
}

bool TFindDialog::SearchDown() const
{
    // Reads the Up button, so the Down button that starts checked gives true.
    return !up_->isChecked();
}

TReplaceDialog::TReplaceDialog(QWidget* parent) : TFindDialog(parent)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(tr("Replace"));

    replaceEdit_ = new QLineEdit(this);
    replaceEdit_->setObjectName(QStringLiteral("edtReplaceText"));
    auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setObjectName(QStringLiteral("lblReplaceText"));
    replaceLabel->setBuddy(replaceEdit_);
    Fields()->addWidget(replaceLabel, 1, 0);
    Fields()->addWidget(replaceEdit_, 1, 1);
    // Tab goes from what to find to what to put in its place, before the options.
    setTabOrder(FindEdit(), replaceEdit_);

    replaceButton_ = AddButton(QStringLiteral("btnReplace"), tr("&Replace"));
    replaceAllButton_ = AddButton(QStringLiteral("btnReplaceAll"), tr("Replace &All"));
    connect(replaceButton_, &QPushButton::clicked, this, &TReplaceDialog::replace);
    connect(replaceAllButton_, &QPushButton::clicked, this, &TReplaceDialog::replaceAll);
    // Sets the first state of the Replace buttons, which the base constructor's call could not
    // reach.
    UpdateButtons();
}

void TReplaceDialog::UpdateButtons()
{
    TFindDialog::UpdateButtons();
    // Both depend on the find text alone, so an empty replacement text leaves them enabled.
    replaceButton_->setEnabled(!FindText().isEmpty());
    replaceAllButton_->setEnabled(!FindText().isEmpty());
}

QString TReplaceDialog::ReplaceText() const
{
    return replaceEdit_->text();
}

void TReplaceDialog::SetReplaceText(const QString& text)
{
    replaceEdit_->setText(text);
}
