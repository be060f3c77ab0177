#include "shell/tips_window.h"

#include "config/config.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

const QString kTipFile = QStringLiteral(":/tips/tips.txt");
constexpr int kTipTextWidth = 360;

} // namespace

QStringList TipLines()
{
    QFile file(kTipFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Trailing blank lines are dropped, so a final newline does not count as an extra empty tip.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

int FirstTipNumber(int startingTip, int tipCount)
{
    // With 10 tips, a stored 5 shows tip 5, while 0 or 12 falls back to 1.
    return startingTip < 1 || startingTip > tipCount ? 1 : startingTip;
}

int NextTipNumber(int tip, int tipCount)
{
    // With 10 tips, 10 wraps to 1 and 4 gives 5.
    return tip >= tipCount ? 1 : tip + 1;
}

int PreviousTipNumber(int tip, int tipCount)
{
    // Going back from 1 wraps to the last tip; max keeps the result at 1 or more when the list is
    // empty, where tipCount is 0 or -1.
    return tip <= 1 ? std::max(tipCount, 1) : tip - 1;
}

TfrmTips::TfrmTips(int startingTip, bool showAtStartup, QWidget* parent, QStringList tipLines)
    : QDialog(parent), tipLines_(std::move(tipLines))
{
    setObjectName(QStringLiteral("frmTips"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setModal(true);
    CreateControls();
    chkShowTips->setChecked(showAtStartup);
    ShowTip(FirstTipNumber(startingTip, TipCount()));
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfrmTips::CreateControls()
{
    lblDidYouKnow = new QLabel(QStringLiteral("Did you know..."), this);
    lblDidYouKnow->setObjectName(QStringLiteral("lblDidYouKnow"));
    QFont headingFont = lblDidYouKnow->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    lblDidYouKnow->setFont(headingFont);

    lblTip = new QLabel(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    // Plain text keeps a tip line from being read as rich text markup.
    lblTip->setTextFormat(Qt::PlainText);
    lblTip->setWordWrap(true);
    lblTip->setMinimumWidth(kTipTextWidth);
    lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    chkShowTips = new QCheckBox(QStringLiteral("Show Tips at Startup"), this);
    chkShowTips->setObjectName(QStringLiteral("chkShowTips"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnNext = new QPushButton(QStringLiteral("&Next Tip"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnPrevious = new QPushButton(QStringLiteral("&Previous Tip"), this);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkShowTips);
    buttons->addStretch();
    buttons->addWidget(btnPrevious);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDidYouKnow);
    layout->addWidget(lblTip, 1);
    layout->addLayout(buttons);
}

bool TfrmTips::ShowAtStartup() const
{
    return chkShowTips->isChecked();
}

void TfrmTips::ShowTip(int tip)
{
    tip_ = tip;
    // Any number outside 1 to the last index shows an empty label instead of reading past the
    // list.
    lblTip->setText(tip >= 1 && tip < tipLines_.size() ? tipLines_.at(tip) : QString());
}

void TfrmTips::btnNextClick()
{
    ShowTip(NextTipNumber(tip_, TipCount()));
}

void TfrmTips::btnPreviousClick()
{
    ShowTip(PreviousTipNumber(tip_, TipCount()));
}

void TfrmTips::btnOKClick()
{
    // Only OK advances the number; closing the dialog any other way keeps the tip that was shown.
    tip_ = NextTipNumber(tip_, TipCount());
    accept();
}

void ShowTipOfTheDay(QWidget* owner)
{
    // exec blocks until the dialog closes, so the values read below are final.
    TfrmTips dialog(Config->StartingTip, Config->ShowTips, owner);
    dialog.exec();
    Config->ShowTips = dialog.ShowAtStartup();
    Config->StartingTip = static_cast<quint16>(dialog.TipNumber());
    Config->SaveUserOptions();
}
