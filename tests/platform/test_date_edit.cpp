// The date field takes a whole date typed at once, as a user types it after Tab, and leaves the
// date as it was for text that is no date.

#include "platform/date_edit.h"

#include "util/quor_time.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QDate kShown(2026, 3, 9);

// A window with an edit before the date field, so that Tab enters the field as a user does, under
// a chosen short date format.
class TDateFieldWindow
{
public:
    explicit TDateFieldWindow(const char* shortFormat)
    {
        SetShortDateFormat(QString::fromLatin1(shortFormat));
        auto* layout = new QVBoxLayout(&window_);
        before_ = new QLineEdit(&window_);
        Field = new TDateEdit(kShown, &window_);
        layout->addWidget(before_);
        layout->addWidget(Field);
        layout->addWidget(new QLineEdit(&window_));
        window_.show();
        QApplication::setActiveWindow(&window_);
        before_->setFocus();
    }
    ~TDateFieldWindow() { SetShortDateFormat(savedFormat_); }

    // Tab into the field, type, then leave it with key.
    void Type(const QString& text, Qt::Key leaveWith)
    {
        QTest::keyClick(before_, Qt::Key_Tab);
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), leaveWith);
        QApplication::processEvents();
    }

    TDateEdit* Field = nullptr;

private:
    QString savedFormat_ = ShortDateFormat();
    QDialog window_;
    QLineEdit* before_ = nullptr;
};

TEST(DateEdit, ShowsFourDigitYearsInTheUsersOrder)
{
    TDateFieldWindow window("M/d/yy");
    EXPECT_EQ(window.Field->displayFormat(), "M/d/yyyy");
    EXPECT_EQ(window.Field->text(), "3/9/2026");
}

struct TTypingCase
{
    const char* Format;
    const char* Typed;
    QDate Date;
    Qt::Key LeaveWith;
    const char* Shown;
};

TEST(DateEdit, AWholeDateTypedAfterTabIsTakenWhenTheFieldIsLeft)
{
    const TTypingCase cases[] = {
        {"dd/MM/yyyy", "14/12/2026", QDate(2026, 12, 14), Qt::Key_Tab, "14/12/2026"},
        {"dd.MM.yy", "14.12.2026", QDate(2026, 12, 14), Qt::Key_Tab, "14.12.2026"},
        {"M/d/yy", "12/14/26", QDate(2026, 12, 14), Qt::Key_Tab, "12/14/2026"},
        {"M/d/yy", "2026-12-14", QDate(2026, 12, 14), Qt::Key_Return, "12/14/2026"},
        {"dd.MM.yy", "14122026", QDate(2026, 12, 14), Qt::Key_Enter, "14.12.2026"},
        // No date, or no such day: the date shown before stays.
        {"dd/MM/yyyy", "31/02/2026", kShown, Qt::Key_Tab, "09/03/2026"},
        {"M/d/yy", "14/12/2026", kShown, Qt::Key_Tab, "3/9/2026"},
        {"dd/MM/yyyy", "12", kShown, Qt::Key_Tab, "09/03/2026"},
    };
    for (const TTypingCase& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + c.Typed);
        TDateFieldWindow window(c.Format);
        window.Type(QString::fromLatin1(c.Typed), c.LeaveWith);
        EXPECT_EQ(window.Field->date(), c.Date);
        EXPECT_EQ(window.Field->text(), QString::fromLatin1(c.Shown));
    }
}

// A user who clicked into the field selects the date with Ctrl+A and types over it.
TEST(DateEdit, CtrlASelectsTheWholeDateToTypeOver)
{
    TDateFieldWindow window("dd.MM.yy");
    window.Field->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "2026-12-07");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(window.Field->date(), QDate(2026, 12, 7));
}

} // namespace
