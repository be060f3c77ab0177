#include "config/default_timesheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

void PrintTo(const TDefaultTimeSheetRow& row, std::ostream* os)
{
    *os << '{' << row.ClientID.toStdString() << " | " << row.ProjectID.toStdString() << " | "
        << row.TaskID.toStdString() << " | " << row.Comment.toStdString() << '}';
}

namespace {

class DefaultTimeSheetFile : public ::testing::Test
{
protected:
    QString FileName() const { return dir_.filePath("DefaultTimeSheet.csv"); }

    QByteArray Bytes() const
    {
        QFile file(FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteBytes(const QByteArray& bytes) const
    {
        QFile file(FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
};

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
    WriteDefaultTimeSheet(FileName(), {{"C1", "", "", "first\r\nsecond\nthird"}, {"C2", "", "", ""}});
    const QList<TDefaultTimeSheetRow> rows = ReadDefaultTimeSheet(FileName());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Comment, "first second third");
    EXPECT_EQ(rows[1].ClientID, "C2");
}

TEST_F(DefaultTimeSheetFile, FilesOfOtherEncodingsAndExtraFieldsAreRead)
{
    WriteBytes("\xEF\xBB\xBF"
               "C1;P1;T1;caf\xC3\xA9;ignored\nC2;;;\n");
    const QList<TDefaultTimeSheetRow> expected = {{"C1", "P1", "T1", "café"}, {"C2", "", "", ""}};
    EXPECT_EQ(ReadDefaultTimeSheet(FileName()), expected);
}

TEST_F(DefaultTimeSheetFile, AMissingFileHasNoRows)
{
    EXPECT_TRUE(ReadDefaultTimeSheet(FileName()).isEmpty());
}

TEST_F(DefaultTimeSheetFile, AFileThatCannotBeWrittenRaisesAnError)
{
    EXPECT_THROW(WriteDefaultTimeSheet(dir_.filePath("missing/DefaultTimeSheet.csv"), {}), std::exception);
}

} // namespace
