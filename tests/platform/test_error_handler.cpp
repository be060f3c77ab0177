/*
 * Tests NotifyHandlingErrors, which delivers an event and catches whatever the receiver's handler
 * throws. The fixture points the error log at a temporary file, and Deliver sends a custom event
 * to a TThrowingWidget whose lambda throws. Each kind of exception must produce one "Stop" box and
 * one log line, with false returned, and later events must still be delivered. An error raised
 * while the box is up is only logged.
 */
#include "platform/error_handler.h"

#include "support/recording_prompter.h"
#include "util/errors.h"
#include "util/log_file.h"

#include <QEvent>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QEvent::Type kThrowEvent = static_cast<QEvent::Type>(QEvent::User + 1);

// A widget whose handler of our event throws whatever it was told to.
class TThrowingWidget : public QWidget
{
public:
    std::function<void()> Throw;
    int Handled = 0;

protected:
    void customEvent(QEvent* event) override
    {
        // Only this test's own event runs Throw; other events just count.
        if (event->type() == kThrowEvent && Throw)
            Throw();
        // A throw skips this, so Handled counts only handler calls that returned normally.
        ++Handled;
    }
};

class ErrorHandlerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        SetErrorLogFile(dir_.filePath(QStringLiteral("QvhErrors.log")));
    }
    void TearDown() override { SetErrorLogFile(QString()); }

    bool Deliver(QObject* receiver)
    {
        QEvent event(kThrowEvent);
        // Returns false when the handler threw, and true when it did not, as the tests check.
        return NotifyHandlingErrors(*qApp, receiver, &event);
    }

    QString LogText() const
    {
        QFile file(ErrorLogFile());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QStringDecoder decoder(QStringConverter::Utf16LE);
        // Skips the two bytes that precede the text, then decodes the rest as UTF-16LE.
        return decoder(file.readAll().mid(2));
    }

    TRecordingPrompter prompter_;
    TThrowingWidget widget_;

private:
    QTemporaryDir dir_;
};

struct TThrowCase
{
    const char* Name;
    std::function<void()> Throw;
    const char* Message;
};

class ErrorHandlerCaseTest : public ErrorHandlerTest, public testing::WithParamInterface<TThrowCase>
{
};

TEST_P(ErrorHandlerCaseTest, ShowsAndLogsTheMessage)
{
    widget_.Throw = GetParam().Throw;
    prompter_.AnswerButton(idOK);

    EXPECT_FALSE(Deliver(&widget_));

    const QString message = QString::fromUtf8(GetParam().Message);
    ASSERT_EQ(prompter_.Messages().size(), 1);
    EXPECT_EQ(prompter_.Messages()[0].Text, message);
    EXPECT_EQ(prompter_.Messages()[0].Caption, QStringLiteral("Stop"));
    EXPECT_EQ(prompter_.Messages()[0].Flags, mbOK | mbIconError);
    // The log holds exactly this one message, ended by CR LF.
    EXPECT_EQ(LogText(), message + QStringLiteral("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    ErrorHandler, ErrorHandlerCaseTest,
    testing::Values(
        TThrowCase{"ProgramError",
                   [] { throw EConvertError(QStringLiteral("'1,5x' is not a valid number")); },
                   "'1,5x' is not a valid number"},
        TThrowCase{"NonLatinMessage", [] { throw TError(QStringLiteral("Ошибка: 日本")); }, "Ошибка: 日本"},
        TThrowCase{"StandardException", [] { throw std::runtime_error("disk full"); }, "disk full"},
        TThrowCase{"AnythingElse", [] { throw 42; }, "Unknown error"}),
    [](const testing::TestParamInfo<TThrowCase>& info) { return std::string(info.param.Name); });

TEST_F(ErrorHandlerTest, TheProgramGoesOn)
{
    widget_.Throw = [] { throw TError(QStringLiteral("once")); };
    prompter_.AnswerButton(idOK);
    Deliver(&widget_);

    widget_.Throw = nullptr;
    EXPECT_TRUE(Deliver(&widget_));
    // The first delivery threw before counting, so the second, normal delivery is the only one
    // counted.
    EXPECT_EQ(widget_.Handled, 1);
}

// Answers the handler's box by delivering another failing event, as a failing repaint would.
class TFailingAgainPrompter : public TRecordingPrompter
{
public:
    std::function<void()> WhileShown;
    TMsgResult ShowMessage(const TMessageRequest& request) override
    {
        if (WhileShown)
            std::exchange(WhileShown, nullptr)();
        return TRecordingPrompter::ShowMessage(request);
    }
};

TEST_F(ErrorHandlerTest, AnErrorWhileShowingOneIsOnlyLogged)
{
    TFailingAgainPrompter prompter;
    prompter.AnswerButton(idOK);
    TThrowingWidget second;
    second.Throw = [] { throw TError(QStringLiteral("second")); };
    prompter.WhileShown = [&] { Deliver(&second); };
    widget_.Throw = [] { throw TError(QStringLiteral("first")); };

    Deliver(&widget_);

    // Only the first message reaches the prompter, while the log keeps both, in order.
    EXPECT_EQ(prompter.MessageTexts(), QStringList{QStringLiteral("first")});
    EXPECT_EQ(LogText(), QStringLiteral("first\r\nsecond\r\n"));
}

} // namespace
