/*
 * Checks the tip-of-the-day text, the numbering that walks through it, the tips dialog itself, and
 * the program's ShowTipOfTheDay. TipLines gives a first line of "True" and then one tip per line,
 * so a tip number is also its index in that list. FirstTipNumber, NextTipNumber and
 * PreviousTipNumber keep numbers between 1 and the tip count and wrap at both ends. The dialog's
 * buttons wrap the same way, and OK moves on before closing. ShowTipOfTheDay runs the dialog
 * modally and writes the box and the tip reached back into the configuration and the user options
 * file.
 */
#include "shell/tips_window.h"

#include "support/help_fixture.h"
#include "platform/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Number of tips; the list of lines holds one more for the leading line.
constexpr int kTips = 60;

// ---------------------------------------------------------------------------------------------
// The tip list

TEST(TipList, HoldsSixtyOneLineTipsAfterTheTrueLine)
{
    const QStringList lines = TipLines();

    ASSERT_EQ(lines.size(), kTips + 1);
    EXPECT_EQ(lines.first(), "True");
    for (int tip = 1; tip <= kTips; ++tip) {
        EXPECT_FALSE(lines.at(tip).trimmed().isEmpty()) << "tip " << tip;
        // Any tip still holding a carriage return fails here, as happens when CRLF line ends are
        // split only at the newline.
        EXPECT_FALSE(lines.at(tip).contains(u'\r')) << "tip " << tip;
    }
    // removeDuplicates returns how many entries it removed, so 0 means all sixty tips differ;
    // mid(1) leaves out the leading line.
    EXPECT_EQ(lines.mid(1).removeDuplicates(), 0);
}

// ---------------------------------------------------------------------------------------------
// Numbering

struct TStepCase
{
    const char* Name;
    // Called as Step(From, kTips).
    int (*Step)(int, int);
    int From;
    int Expected;
};

// Makes failure messages show the case name instead of the struct's raw bytes.
void PrintTo(const TStepCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TipNumbering : public ::testing::TestWithParam<TStepCase>
{
};

TEST_P(TipNumbering, GoesRoundTheList)
{
    EXPECT_EQ(GetParam().Step(GetParam().From, kTips), GetParam().Expected);
}

// Taken together: a stored number from 1 to 60 is kept, while 0 or anything above 60 starts at 1;
// Next from 60 gives 1 and Previous from 1 gives 60. Each Name becomes the test name, so the names
// must stay unique.
INSTANTIATE_TEST_SUITE_P(Steps, TipNumbering,
                         ::testing::Values(TStepCase{"FirstFromZero", FirstTipNumber, 0, 1},
                                           TStepCase{"FirstFromAStoredTip", FirstTipNumber, 17, 17},
                                           TStepCase{"FirstFromTheLast", FirstTipNumber, kTips, kTips},
                                           TStepCase{"FirstBeyondTheLast", FirstTipNumber, kTips + 1, 1},
                                           TStepCase{"FirstFarBeyond", FirstTipNumber, 65535, 1},
                                           TStepCase{"NextInTheMiddle", NextTipNumber, 5, 6},
                                           TStepCase{"NextFromTheLast", NextTipNumber, kTips, 1},
                                           TStepCase{"PreviousInTheMiddle", PreviousTipNumber, 5, 4},
                                           TStepCase{"PreviousFromTheFirst", PreviousTipNumber, 1, kTips}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------
// The dialog

class TipsDialog : public ::testing::Test
{
protected:
    void Open(int startingTip, bool showAtStartup = true)
    {
        // Shown with show() rather than run modally, so the test goes on while the dialog is open.
        dialog_ = std::make_unique<TfrmTips>(startingTip, showAtStartup);
        dialog_->show();
    }

    template <class TControl> TControl* Control(const char* name) const
    {
        auto* control = dialog_->findChild<TControl*>(name);
        // A missing control is reported by its name, and the null pointer is still returned.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Click(const char* button) const { Control<QPushButton>(button)->click(); }
    QString TipShown() const { return Control<QLabel>("lblTip")->text(); }

    const QStringList lines_ = TipLines();
    std::unique_ptr<TfrmTips> dialog_;
};

TEST_F(TipsDialog, ShowsItsCaptionsAndTheStartingTip)
{
    Open(3);

    EXPECT_EQ(dialog_->windowTitle(), "Tip of the Day");
    EXPECT_EQ(Control<QLabel>("lblDidYouKnow")->text(), "Did you know...");
    EXPECT_EQ(Control<QCheckBox>("chkShowTips")->text(), "Show Tips at Startup");
    EXPECT_EQ(Control<QPushButton>("btnOK")->text(), "OK");
    EXPECT_EQ(Control<QPushButton>("btnNext")->text(), "&Next Tip");
    EXPECT_EQ(Control<QPushButton>("btnPrevious")->text(), "&Previous Tip");
    EXPECT_EQ(dialog_->TipNumber(), 3);
    EXPECT_EQ(TipShown(), lines_.at(3));
}

struct TClickCase
{
    const char* Name;
    int StartingTip;
    // Object names of the buttons to click, in order.
    QList<const char*> Buttons;
    int ExpectedTip;
    // Whether OK ended the dialog; in that case the result must be Accepted and no tip text is
    // compared.
    bool Closed;
};

void PrintTo(const TClickCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TipsDialogClicks : public TipsDialog, public ::testing::WithParamInterface<TClickCase>
{
};

TEST_P(TipsDialogClicks, ReachTheExpectedTip)
{
    Open(GetParam().StartingTip);
    for (const char* button : GetParam().Buttons)
        Click(button);

    EXPECT_EQ(dialog_->TipNumber(), GetParam().ExpectedTip);
    EXPECT_EQ(dialog_->isVisible(), !GetParam().Closed);
    if (!GetParam().Closed)
        EXPECT_EQ(TipShown(), lines_.at(GetParam().ExpectedTip));
    else
        EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

// Traces: starting at 10, Next, Next, Previous gives 11, 12, 11. Starting at 7, OK gives 8 and
// closes. Starting at 1, Previous then OK goes to 60 and back to 1.
INSTANTIATE_TEST_SUITE_P(
    Buttons, TipsDialogClicks,
    ::testing::Values(TClickCase{"StartZeroShowsTipOne", 0, {}, 1, false},
                      TClickCase{"StartBeyondTheLastShowsTipOne", kTips + 1, {}, 1, false},
                      TClickCase{"NextFromTheLastWrapsToOne", kTips, {"btnNext"}, 1, false},
                      TClickCase{"PreviousFromOneWrapsToTheLast", 1, {"btnPrevious"}, kTips, false},
                      TClickCase{
                          "NextThenPreviousComesBack", 10, {"btnNext", "btnNext", "btnPrevious"}, 11, false},
                      TClickCase{"OKMovesOnAndCloses", 7, {"btnOK"}, 8, true},
                      TClickCase{"OKOnTheLastMovesOnToOne", kTips, {"btnOK"}, 1, true},
                      TClickCase{"OKAfterBrowsing", 1, {"btnPrevious", "btnOK"}, 1, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TipsDialog, ClosingWithoutOKKeepsTheTipShown)
{
    Open(12);
    // Rejecting leaves the number at 12, unlike OK, which moves it on.
    dialog_->reject();

    EXPECT_EQ(dialog_->TipNumber(), 12);
}

TEST_F(TipsDialog, TheBoxStartsAsToldAndReportsItsState)
{
    Open(1, false);
    EXPECT_FALSE(dialog_->ShowAtStartup());

    // One click turns the box from off to on.
    Control<QCheckBox>("chkShowTips")->click();

    EXPECT_TRUE(dialog_->ShowAtStartup());
}

// ---------------------------------------------------------------------------------------------
// Showing it from the program

class TipOfTheDay : public HelpFixture
{
protected:
    // Clicks buttons of the tip dialog once it runs modally.
    static void ClickWhenShown(QStringList buttons)
    {
        // The zero-delay shot runs inside the dialog's modal loop once ShowTipOfTheDay has started
        // it. The buttons are copied in because the lambda runs after this call returns. ASSERT_NE
        // leaves only the lambda.
        QTimer::singleShot(0, [buttons] {
            auto* dialog = qobject_cast<TfrmTips*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (const QString& name : buttons)
                dialog->findChild<QAbstractButton*>(name)->click();
        });
    }
};

TEST_F(TipOfTheDay, CopiesTheBoxAndTheTipReachedIntoTheSavedUserOptions)
{
    Config->ShowTips = true;
    Config->StartingTip = 41;
    // Trace: the box goes from on to off, Next moves 41 to 42, and OK moves 42 to 43 and closes.
    ClickWhenShown({"chkShowTips", "btnNext", "btnOK"});

    ShowTipOfTheDay(nullptr);

    EXPECT_FALSE(Config->ShowTips);
    EXPECT_EQ(Config->StartingTip, 43);
    const TIniFile saved(Config->UserIniFile);
    EXPECT_EQ(saved.ReadString("Defaults", "StartingTip", ""), "43");
    // Defaults of true and empty mean that a key absent from the file fails the check instead of
    // matching.
    EXPECT_EQ(saved.ReadBool("Defaults", "ShowTips", true), false);
}

} // namespace
