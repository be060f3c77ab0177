/*
 * Checks the message helpers against a scripted prompter. CaptionForIcon picks a caption from the
 * icon flag; MsgBox and ConfirmMsg hand text, caption and flags to the current prompter;
 * InputQuery and InputBox return the typed text or keep the old value on cancel; DefaultButton
 * chooses the answer given when no user is asked. Without a recording prompter, the headless
 * prompter answers with that default, cancels input boxes and writes each question to the Qt log.
 * A recording prompter takes over for its lifetime, restores the previous one, and reports any
 * question its script does not cover as a non-fatal test failure.
 */
#include "util/messages.h"

#include "support/recording_prompter.h"

#include <QRegularExpression>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

struct TCaptionCase
{
    int Flags;
    const char* Caption;
};

class CaptionForIconTest : public testing::TestWithParam<TCaptionCase>
{
};

TEST_P(CaptionForIconTest, NamesTheIcon)
{
    EXPECT_EQ(CaptionForIcon(GetParam().Flags), QString::fromLatin1(GetParam().Caption));
}

// A single icon flag maps to its caption; no icon, or two icons at once, gives an empty caption
// rather than either one.
INSTANTIATE_TEST_SUITE_P(Messages, CaptionForIconTest,
                         testing::Values(TCaptionCase{mbOK | mbIconError, "Stop"},
                                         TCaptionCase{mbYesNo | mbIconQuestion, "Question"},
                                         TCaptionCase{mbOK | mbIconWarning, "Warning"},
                                         TCaptionCase{mbOKCancel | mbIconInformation, "Information"},
                                         TCaptionCase{mbOK, ""},
                                         TCaptionCase{mbOK | mbIconWarning | mbIconError, ""}));

TEST(MsgBoxTest, AsksThePrompterWithTheIconCaption)
{
    TRecordingPrompter prompter;
    prompter.AnswerButton(idCancel);

    // MsgBox returns the scripted answer as it is, here idCancel, and records caption, text and
    // flags unchanged.
    EXPECT_EQ(MsgBox(QStringLiteral("Disk nearly full"), mbOKCancel | mbIconWarning), idCancel);

    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0].Caption, QStringLiteral("Warning"));
    EXPECT_EQ(prompter.Messages()[0].Text, QStringLiteral("Disk nearly full"));
    EXPECT_EQ(prompter.Messages()[0].Flags, mbOKCancel | mbIconWarning);
}

TEST(MsgBoxTest, KeepsAnExplicitCaption)
{
    TRecordingPrompter prompter;
    prompter.AnswerButton(idOK);

    MsgBox(QStringLiteral("Could not launch x"), QStringLiteral("Launch Error"), mbOK | mbIconError);

    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0].Caption, QStringLiteral("Launch Error"));
}

TEST(ConfirmMsgTest, AddsTheQuestionIconUnderConfirmation)
{
    TRecordingPrompter prompter;
    prompter.AnswerButton(idNo);

    // ConfirmMsg adds mbIconQuestion to the caller's flags and captions the box Confirmation, not
    // the icon's own caption Question.
    EXPECT_EQ(ConfirmMsg(QStringLiteral("Delete it?"), mbYesNo), idNo);

    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0].Caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(prompter.Messages()[0].Flags, mbYesNo | mbIconQuestion);
}

TEST(InputQueryTest, ReturnsTheTypedValue)
{
    TRecordingPrompter prompter;
    prompter.AnswerText(QStringLiteral("new"));
    QString value = QStringLiteral("old");

    // The prompter receives the value as it stood before the call, so the box can start from it;
    // value is overwritten only when the query succeeds.
    EXPECT_TRUE(InputQuery(QStringLiteral("Enter comment"), QStringLiteral("Enter a comment"), value));

    EXPECT_EQ(value, QStringLiteral("new"));
    ASSERT_EQ(prompter.Inputs().size(), 1);
    EXPECT_EQ(prompter.Inputs()[0].Caption, QStringLiteral("Enter comment"));
    EXPECT_EQ(prompter.Inputs()[0].Prompt, QStringLiteral("Enter a comment"));
    EXPECT_EQ(prompter.Inputs()[0].Value, QStringLiteral("old"));
    EXPECT_FALSE(prompter.Inputs()[0].Password);
}

TEST(InputQueryTest, CancelKeepsTheValue)
{
    TRecordingPrompter prompter;
    prompter.CancelInput();
    QString value = QStringLiteral("old");

    EXPECT_FALSE(InputQuery(QStringLiteral("c"), QStringLiteral("p"), value));
    EXPECT_EQ(value, QStringLiteral("old"));
}

TEST(InputBoxTest, GivesTheDefaultOnlyWhenCancelled)
{
    TRecordingPrompter prompter;
    // Answers are used in order: the first call is cancelled, the second gets an empty string. An
    // empty answer comes back as typed, not replaced by the default.
    prompter.CancelInput().AnswerText(QString());

    EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("dflt")), QString());
}

struct TDefaultCase
{
    int Flags;
    TMsgResult Expected;
};

class DefaultButtonTest : public testing::TestWithParam<TDefaultCase>
{
};

TEST_P(DefaultButtonTest, PicksOkYesOrRetryFirst)
{
    EXPECT_EQ(DefaultButton(GetParam().Flags), GetParam().Expected);
}

// The cases give this order: OK, then Yes, then Retry, otherwise Abort or No when present. For
// example, Abort|Retry|Ignore gives idRetry and Abort|Ignore gives idAbort. Flags with no button
// at all, like a lone icon, answer idOK.
INSTANTIATE_TEST_SUITE_P(Messages, DefaultButtonTest,
                         testing::Values(TDefaultCase{mbOK, idOK},
                                         TDefaultCase{mbOKCancel | mbIconWarning, idOK},
                                         TDefaultCase{mbYesNo, idYes}, TDefaultCase{mbYesNoCancel, idYes},
                                         TDefaultCase{mbRetry | mbCancel, idRetry},
                                         TDefaultCase{mbAbort | mbRetry | mbIgnore, idRetry},
                                         TDefaultCase{mbAbort | mbIgnore, idAbort},
                                         TDefaultCase{mbNo | mbCancel, idNo},
                                         TDefaultCase{mbIconInformation, idOK}));

// Collects what the headless prompter writes to the Qt log.
class HeadlessPrompterTest : public testing::Test
{
protected:
    // These tests create no TRecordingPrompter, so their questions reach the headless prompter and
    // its log output is captured here.
    void SetUp() override
    {
        // logged is static because qInstallMessageHandler needs a plain function pointer, which
        // only a capture-free lambda gives, and such a lambda can reach only static data. Clearing
        // it keeps lines from an earlier test out.
        logged.clear();
        previousHandler_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); });
    }
    // Reinstalls the handler that was active before, so later tests log as usual.
    void TearDown() override { qInstallMessageHandler(previousHandler_); }

    static inline QStringList logged;

private:
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(HeadlessPrompterTest, AnswersWithTheDefaultAndLogsTheQuestion)
{
    // Yes is the default for mbYesNoCancel, so the headless answer is idYes, logged as one line
    // holding both the caption and the text.
    EXPECT_EQ(ConfirmMsg(QStringLiteral("Save now?"), mbYesNoCancel), idYes);

    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("Confirmation")));
    EXPECT_TRUE(logged[0].contains(QStringLiteral("Save now?")));
}

TEST_F(HeadlessPrompterTest, CancelsInputBoxes)
{
    QString value = QStringLiteral("kept");
    // Headless input boxes are cancelled, so value keeps its text and the single log line holds
    // the prompt.
    EXPECT_FALSE(InputQuery(QStringLiteral("Enter Message"), QStringLiteral("What?"), value));
    EXPECT_EQ(value, QStringLiteral("kept"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("What?")));
}

TEST(RecordingPrompterTest, RestoresThePreviousPrompter)
{
    TRecordingPrompter outer;
    {
        TRecordingPrompter inner;
        // Prompter() returns the most recently constructed live recording prompter; when it is
        // destroyed, the outer one is current again.
        EXPECT_EQ(&Prompter(), &inner);
    }
    EXPECT_EQ(&Prompter(), &outer);
}

TEST(RecordingPrompterTest, FailsAQuestionBeyondTheScript)
{
    // EXPECT_NONFATAL_FAILURE passes only if the block raises exactly one non-fatal failure
    // containing this text. Any second failure would break it, so the unscripted box must still
    // answer the default idYes.
    EXPECT_NONFATAL_FAILURE(
        {
            TRecordingPrompter prompter;
            EXPECT_EQ(MsgBox(QStringLiteral("Surprise"), mbYesNo), idYes);
        },
        "Unscripted message box");
}

TEST(RecordingPrompterTest, FailsAnAnswerOfTheWrongKind)
{
    // A text answer queued for a message box is a script mismatch and must fail with this message.
    EXPECT_NONFATAL_FAILURE(
        {
            TRecordingPrompter prompter;
            prompter.AnswerText(QStringLiteral("text"));
            MsgBox(QStringLiteral("Question"), mbOK);
        },
        "expected an input box");
}

} // namespace
