/*
 * Tests TFindDialog and TReplaceDialog through child widgets looked up by object name. Typing text
 * enables the action buttons, the check box and radio buttons set MatchCase and SearchDown, and
 * each button or the Return key emits its own signal. Cancel or Escape hides the dialog without
 * emitting findNext.
 */
#include "platform/find_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT, so a missing child is reported by name and the test goes on.
template <typename T> T* Child(QWidget& dialog, const char* name)
{
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

TEST(FindDialog, AsksWhatToFindWhichCaseAndWhichWay)
{
    TFindDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.SearchDown());
    EXPECT_FALSE(dialog.MatchCase());
    auto* findNext = Child<QPushButton>(dialog, "btnFindNext");
    // Find Next stays disabled while the find text is empty.
    EXPECT_FALSE(findNext->isEnabled()); // nothing to find yet
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edtReplaceText"), nullptr);

    QTest::keyClicks(Child<QLineEdit>(dialog, "edtFindText"), "O'Brien");
    EXPECT_EQ(dialog.FindText(), "O'Brien");
    EXPECT_TRUE(findNext->isEnabled());
    Child<QCheckBox>(dialog, "chkMatchCase")->click();
    Child<QRadioButton>(dialog, "rbUp")->click();
    EXPECT_TRUE(dialog.MatchCase());
    EXPECT_FALSE(dialog.SearchDown());

    QSignalSpy found(&dialog, &TFindDialog::findNext);
    findNext->click();
    // Return in the find text emits findNext just as the button does, making two.
    QTest::keyClick(Child<QLineEdit>(dialog, "edtFindText"), Qt::Key_Return);
    EXPECT_EQ(found.count(), 2);

    Child<QPushButton>(dialog, "btnCancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(found.count(), 2);
}

TEST(ReplaceDialog, EachButtonSendsItsOwnSignal)
{
    TReplaceDialog dialog;
    dialog.show();
    for (const char* name : {"edtFindText", "edtReplaceText", "chkMatchCase", "rbUp", "rbDown", "btnFindNext",
                             "btnReplace", "btnReplaceAll", "btnCancel"})
        EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;
    // Replace All is disabled until there is text to find.
    EXPECT_FALSE(Child<QPushButton>(dialog, "btnReplaceAll")->isEnabled());

    dialog.SetFindText("old");
    QTest::keyClicks(Child<QLineEdit>(dialog, "edtReplaceText"), "new; \"text\"");
    EXPECT_EQ(dialog.ReplaceText(), "new; \"text\"");

    QSignalSpy found(&dialog, &TReplaceDialog::findNext);
    QSignalSpy replaced(&dialog, &TReplaceDialog::replace);
    QSignalSpy replacedAll(&dialog, &TReplaceDialog::replaceAll);
    Child<QPushButton>(dialog, "btnReplace")->click();
    EXPECT_EQ(replaced.count(), 1);
    Child<QPushButton>(dialog, "btnReplaceAll")->click();
    EXPECT_EQ(replacedAll.count(), 1);
    // Return in the replace field emits findNext only, not replace or replaceAll.
    QTest::keyClick(Child<QLineEdit>(dialog, "edtReplaceText"), Qt::Key_Return);
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(replacedAll.count(), 1);

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
