/*
 * Checks the log-file helpers. AppendLogLine reads whatever a file holds, in any of several
 * encodings and line-end styles, and rewrites it as UTF-16LE with a byte-order mark and CRLF line
 * ends, with the new line added last. On failure it returns false and, unless asked to stay quiet,
 * shows one Access Error box. LogFileTest gives each test a fresh temporary folder, raw byte
 * helpers and a recording prompter. ErrorLogTest covers the path kept by SetErrorLogFile, which
 * LogError writes to quietly, and clears that path after each test.
 */
#include "util/log_file.h"

#include "support/recording_prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the exact bytes AppendLogLine is expected to write: the UTF-16LE byte-order mark, then
// the text encoded little-endian, so results compare byte for byte.
QByteArray Utf16LeWithBom(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
}

// Big-endian counterpart, used only as input, to show that a big-endian file is recognised by its
// mark and converted.
QByteArray Utf16BeWithBom(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16BE);
    return QByteArray("\xFE\xFF", 2) + QByteArray(encoder(text));
}

class LogFileTest : public testing::Test
{
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // ASSERT_TRUE in a void helper returns only from this helper, not from the test, so a failed
    // open lets the test go on to its own checks.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as an empty array, so it compares unequal to any expected
    // content instead of stopping the test.
    QByteArray Read(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A path whose folder is a regular file: no user, not even root, can create it.
    QString Unwritable() const
    {
        QFile blocker(Path(QStringLiteral("not-a-folder")));
        blocker.open(QIODevice::WriteOnly);
        return blocker.fileName() + QStringLiteral("/QvhErrors.log");
    }

    TRecordingPrompter prompter_; // any unexpected box fails the test

private:
    // Deleted with its contents when the fixture is destroyed, so each test starts from an empty
    // folder.
    QTemporaryDir dir_;
};

struct TEncodingCase
{
    const char* Name;
    QByteArray Bytes;
};

class LogFileEncodingTest : public LogFileTest, public testing::WithParamInterface<TEncodingCase>
{
};

// Every case holds the same two lines, some with LF ends or no final line end, and all must come
// out identical.
TEST_P(LogFileEncodingTest, RewritesTheFileAsUtf16WithCrLf)
{
    Write(QStringLiteral("log.txt"), GetParam().Bytes);

    EXPECT_TRUE(AppendLogLine(Path(QStringLiteral("log.txt")), QStringLiteral("new"), false));

    EXPECT_EQ(Read(QStringLiteral("log.txt")), Utf16LeWithBom(QStringLiteral("café €\r\nsecond\r\nnew\r\n")));
}

// The lambda names each instantiation after its case, e.g.
// LogFile/LogFileEncodingTest.RewritesTheFileAsUtf16WithCrLf/Utf16Be in failure reports.
INSTANTIATE_TEST_SUITE_P(
    LogFile, LogFileEncodingTest,
    testing::Values(TEncodingCase{"Utf8Bom", QByteArray("\xEF\xBB\xBF") +
                                                 QStringLiteral("café €\r\nsecond\r\n").toUtf8()},
                    TEncodingCase{"Utf16Le", Utf16LeWithBom(QStringLiteral("café €\r\nsecond\r\n"))},
                    TEncodingCase{"Utf16Be", Utf16BeWithBom(QStringLiteral("café €\nsecond"))},
                    TEncodingCase{"Utf8NoBom", QStringLiteral("café €\nsecond\n").toUtf8()},
                    TEncodingCase{"Windows1252", QByteArray("caf\xE9 \x80\r\nsecond\r\n")}),
    [](const testing::TestParamInfo<TEncodingCase>& info) { return std::string(info.param.Name); });

TEST_F(LogFileTest, CreatesAMissingFile)
{
    EXPECT_TRUE(AppendLogLine(Path(QStringLiteral("new.log")), QStringLiteral("first"), false));

    EXPECT_EQ(Read(QStringLiteral("new.log")), Utf16LeWithBom(QStringLiteral("first\r\n")));
}

TEST_F(LogFileTest, KeepsTheOrderOfLines)
{
    const QString log = Path(QStringLiteral("order.log"));
    AppendLogLine(log, QStringLiteral("one"), true);
    // An empty line still gets its own CRLF, hence the blank line between one and three.
    AppendLogLine(log, QString(), true);
    AppendLogLine(log, QStringLiteral("three"), true);

    EXPECT_EQ(Read(QStringLiteral("order.log")), Utf16LeWithBom(QStringLiteral("one\r\n\r\nthree\r\n")));
}

TEST_F(LogFileTest, EveryLineEndBecomesCrLf)
{
    // A lone LF, CRLF and a lone CR each end one line, both in the file and in the appended text,
    // and the non-Latin text survives the conversion.
    Write(QStringLiteral("mixed.log"), QByteArray("a\nb\r\nc\rd"));

    AppendLogLine(Path(QStringLiteral("mixed.log")), QStringLiteral("Ошибка 日本\nzweite\r\ndritte"), false);

    EXPECT_EQ(Read(QStringLiteral("mixed.log")),
              Utf16LeWithBom(QStringLiteral("a\r\nb\r\nc\r\nd\r\nОшибка 日本\r\nzweite\r\ndritte\r\n")));
}

TEST_F(LogFileTest, LoudFormReportsAnAccessError)
{
    const QString log = Unwritable();
    // Scripts the one OK answer the access error box needs; the recording prompter fails the test
    // on any box it was not given.
    prompter_.AnswerButton(idOK);

    EXPECT_FALSE(AppendLogLine(log, QStringLiteral("line"), false));

    ASSERT_EQ(prompter_.Messages().size(), 1);
    EXPECT_EQ(prompter_.Messages()[0].Caption, QStringLiteral("Access Error"));
    EXPECT_EQ(prompter_.Messages()[0].Text, QStringLiteral("Could not access ") + log);
}

TEST_F(LogFileTest, QuietFormShowsNothing)
{
    EXPECT_FALSE(AppendLogLine(Unwritable(), QStringLiteral("line"), true));
    EXPECT_TRUE(prompter_.Messages().isEmpty());
}

TEST_F(LogFileTest, AnUnreadableFileIsNotOverwritten)
{
    const QString folder = Path(QStringLiteral("folder.log"));
    ASSERT_TRUE(QDir().mkdir(folder));

    // A folder cannot be opened as a file; the call must fail and leave the folder in place.
    EXPECT_FALSE(AppendLogLine(folder, QStringLiteral("line"), true));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

class ErrorLogTest : public LogFileTest
{
protected:
    // Clears the path so the next test starts with no error log set.
    void TearDown() override { SetErrorLogFile(QString()); }
};

TEST_F(ErrorLogTest, WritesNothingUntilAFileIsSet)
{
    // Logged before any path is set, so it is dropped and must not reach the file later.
    LogError(QStringLiteral("lost"));

    SetErrorLogFile(Path(QStringLiteral("QvhErrors.log")));
    LogError(QStringLiteral("kept"));

    EXPECT_EQ(ErrorLogFile(), Path(QStringLiteral("QvhErrors.log")));
    EXPECT_EQ(Read(QStringLiteral("QvhErrors.log")), Utf16LeWithBom(QStringLiteral("kept\r\n")));
}

TEST_F(ErrorLogTest, IsWrittenQuietly)
{
    SetErrorLogFile(Unwritable());

    // The test passes only if no box appears, because the prompter has no answer scripted.
    LogError(QStringLiteral("nowhere to go"));

    EXPECT_TRUE(prompter_.Messages().isEmpty());
}

} // namespace
