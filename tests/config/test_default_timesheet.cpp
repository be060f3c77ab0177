/*
 * Tests reading and writing the default time sheet, a semicolon-separated file with client,
 * project, task and comment per row. Each test gets a fresh temporary folder. It writes rows
 * through WriteDefaultTimeSheet or raw bytes through WriteBytes, then checks what
 * ReadDefaultTimeSheet returns or the exact bytes on disk. Cases cover quoting, encodings, line
 * breaks inside fields, edits between reads, and the limits on file size and row count.
 */
#include "config/default_timesheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Prints a row as its four fields between braces, so googletest failure messages show the row
// contents instead of raw bytes.
void PrintTo(const TDefaultTimeSheetRow& row, std::ostream* os)
{
    *os << '{' << row.ClientID.toStdString() << " | " << row.ProjectID.toStdString() << " | "
        << row.TaskID.toStdString() << " | " << row.Comment.toStdString() << '}';
}

namespace {

class DefaultTimeSheetFile : public ::testing::Test
{
protected:
    // Every test uses the same file name inside its own temporary folder, which is removed with
    // the fixture.
    QString FileName() const { return dir_.filePath("DefaultTimeSheet.csv"); }

    // Returns the raw file, or an empty array when the file cannot be opened.
    QByteArray Bytes() const
    {
        QFile file(FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Replaces the file with exactly the bytes given. A failed assertion here ends only this
    // helper, not the calling test.
    void WriteBytes(const QByteArray& bytes) const
    {
        QFile file(FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
};

// Fields full of semicolons, quotes and non-Latin letters, plus an all-empty row, must come back
// equal to what was written.
TEST_F(DefaultTimeSheetFile, RowsComeBackAsWrittenWhateverTheirCommentsHold)
{
    const QList<TDefaultTimeSheetRow> rows = {
        {"C1", "P1", "T1", "plain comment"},
        {"C;2", "P\"2\"", "T'3", "meeting; then \"review\" of 'O'Brien'"},
        {},
        {"", "P9", "", "only a project"},
        {"Ω1", "Проект", "任务", "ÄÖÜ ß — end"},
        {"C4", "", "", "ends with a quote\""},
        {"C5", "", "", "\"starts with a quote"},
        {"C6", "", "", ";;;"},
    };
    WriteDefaultTimeSheet(FileName(), rows);
    EXPECT_EQ(ReadDefaultTimeSheet(FileName()), rows);
}

// FF FE is the little-endian byte order mark and the rest decodes as UTF-16. Only the field
// holding a semicolon is quoted, and an empty row is three semicolons.
TEST_F(DefaultTimeSheetFile, IsUtf16LittleEndianWithByteOrderMarkAndOneCrLfLinePerRow)
{
    WriteDefaultTimeSheet(FileName(), {{"C1", "P1", "T1", "a;b"}, {}});
    const QByteArray bytes = Bytes();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(text, "C1;P1;T1;\"a;b\"\r\n;;;\r\n");
}

TEST_F(DefaultTimeSheetFile, LineBreaksInAFieldBecomeBlanksSoEveryRowStaysOneLine)
{
    // A CR LF pair becomes one blank, as does a lone LF, and the next row still reads as its own
    // row.
    WriteDefaultTimeSheet(FileName(), {{"C1", "", "", "first\r\nsecond\nthird"}, {"C2", "", "", ""}});
    const QList<TDefaultTimeSheetRow> rows = ReadDefaultTimeSheet(FileName());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Comment, "first second third");
    EXPECT_EQ(rows[1].ClientID, "C2");
}

TEST_F(DefaultTimeSheetFile, FilesOfOtherEncodingsAndExtraFieldsAreRead)
{
    // UTF-8 with its byte order mark, LF line ends and a fifth field, which is dropped.
    WriteBytes("\xEF\xBB\xBF"
               "C1;P1;T1;caf\xC3\xA9;ignored\nC2;;;\n");
    const QList<TDefaultTimeSheetRow> expected = {{"C1", "P1", "T1", "café"}, {"C2", "", "", ""}};
    EXPECT_EQ(ReadDefaultTimeSheet(FileName()), expected);
}

TEST_F(DefaultTimeSheetFile, AMissingFileHasNoRows)
{
    EXPECT_TRUE(ReadDefaultTimeSheet(FileName()).isEmpty());
}

// The file is kept between loads; every change on disk must still show.
TEST_F(DefaultTimeSheetFile, FollowsTheFileOnDisk)
{
    WriteDefaultTimeSheet(FileName(), {{"C1", "", "", ""}});
    ASSERT_EQ(ReadDefaultTimeSheet(FileName()).value(0).ClientID, "C1");

    WriteBytes("C22;;;\n");
    EXPECT_EQ(ReadDefaultTimeSheet(FileName()).value(0).ClientID, "C22") << "edited, other size";

    // Same size: only the time stamp tells the edit, a second later as a user would save.
    WriteBytes("C33;;;\n");
    QFile file(FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(1),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(ReadDefaultTimeSheet(FileName()).value(0).ClientID, "C33") << "edited, same size";

    ASSERT_TRUE(QFile::remove(FileName()));
    EXPECT_TRUE(ReadDefaultTimeSheet(FileName()).isEmpty()) << "removed";
}

// A file too large for any use is never read whole: it counts as missing, up to the last byte.
TEST_F(DefaultTimeSheetFile, AFileAboveTheSizeBoundCountsAsMissing)
{
    const QByteArray row = "C1;P1;T1;comment\r\n";
    // A file of exactly the bound is read, while one byte more gives no rows.
    for (const qint64 size : {kDefaultTimeSheetMaxBytes, kDefaultTimeSheetMaxBytes + 1}) {
        QByteArray bytes = row;
        // A long last comment brings the file to the exact size.
        bytes += "C2;;;" + QByteArray(size - bytes.size() - 5, 'x');
        WriteBytes(bytes);
        const QList<TDefaultTimeSheetRow> rows = ReadDefaultTimeSheet(FileName());
        if (size <= kDefaultTimeSheetMaxBytes) {
            ASSERT_EQ(rows.size(), 2) << size;
            // The first row is 18 bytes and "C2;;;" is 5, so the comment holds size minus 23
            // characters, each one byte.
            EXPECT_EQ(rows[1].Comment.size(), size - row.size() - 5);
        } else {
            EXPECT_TRUE(rows.isEmpty()) << size;
        }
    }
}

// No grid holds more rows than the row count allows; the lines beyond are dropped on reading.
TEST_F(DefaultTimeSheetFile, LinesBeyondTheLargestGridAreIgnored)
{
    QByteArray bytes;
    // Each line holds only a client ID, so even ten lines past the limit stay under the size
    // bound, which is checked next.
    for (qsizetype i = 0; i < kDefaultTimeSheetMaxRows + 10; ++i)
        bytes += "C" + QByteArray::number(i) + "\n";
    ASSERT_LE(bytes.size(), kDefaultTimeSheetMaxBytes);
    WriteBytes(bytes);
    const QList<TDefaultTimeSheetRow> rows = ReadDefaultTimeSheet(FileName());
    // Exactly the first kDefaultTimeSheetMaxRows lines are kept, from C0 up to one below the
    // limit.
    ASSERT_EQ(rows.size(), kDefaultTimeSheetMaxRows);
    EXPECT_EQ(rows.first().ClientID, "C0");
    EXPECT_EQ(rows.last().ClientID, QString("C%1").arg(kDefaultTimeSheetMaxRows - 1));
}

TEST_F(DefaultTimeSheetFile, AFileThatCannotBeWrittenRaisesAnError)
{
    // The folder does not exist, so the file cannot be opened for writing and the call must throw.
    EXPECT_THROW(WriteDefaultTimeSheet(dir_.filePath("missing/DefaultTimeSheet.csv"), {}), std::exception);
}

} // namespace
