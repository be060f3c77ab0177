#pragma once
// The tip of the day, "Tip of the Day": one hint on using the program at a time, numbered from 1,
// with Next and Previous going round the list. OK moves on to the next tip before it closes, so
// the next showing starts with a tip not seen yet.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip list as shipped: line 0 is not a tip (it holds "True"), the tips are lines 1 to the end.
QStringList TipLines();

// The tip shown first: startingTip, or 1 when it is 0 or beyond the last of tipCount tips.
int FirstTipNumber(int startingTip, int tipCount);
// The following tip, from the last back to 1; and the preceding one, from 1 on to the last.
int NextTipNumber(int tip, int tipCount);
int PreviousTipNumber(int tip, int tipCount);

class TfrmTips : public QDialog
{
    Q_OBJECT

public:
    TfrmTips(int startingTip, bool showAtStartup, QWidget* parent = nullptr,
             QStringList tipLines = TipLines());

    // The tip reached: the one shown, or after OK the one after it.
    int TipNumber() const { return tip_; }
    // The state of "Show Tips at Startup".
    bool ShowAtStartup() const;
    int TipCount() const { return static_cast<int>(tipLines_.size()) - 1; }

private:
    void CreateControls();
    void ShowTip(int tip);
    void btnNextClick();
    void btnPreviousClick();
    void btnOKClick();

    QStringList tipLines_;
    int tip_ = 1;

    QLabel* lblDidYouKnow = nullptr;
    QLabel* lblTip = nullptr;
    QCheckBox* chkShowTips = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnPrevious = nullptr;
};

// Shows the tip of the day with the configuration's ShowTips and StartingTip, copies the box and
// the tip reached back into them and saves the user options.
void ShowTipOfTheDay(QWidget* owner);
