// The IIF file offices hand to their accounting program: BEGTRNS, one "|"-separated line per row
// with the date in the user's short date format, ENDTRNS, CR LF line ends.
#include "datamanager/iif_file.h"

#include "data/data_module.h"
#include "support/database_test.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class IifFile : public DatabaseTest
{
protected:
    // Runs the statement on a forward-only query, lets WriteIifFile write it to the test home's
    // IIF file, expects its returned count to be expectedRows and reads the file back as raw
    // bytes, so CR LF ends and UTF-8 bytes are compared exactly. A file that cannot be opened
    // yields "<missing>", which no expected content matches.
    QByteArray Written(const QString& statement, const QString& dateFormat, int expectedRows) const
    {
        const QString fileName = home_->File(QLatin1String(kIifFileName));
        QSqlQuery query(DM->Connection());
        query.setForwardOnly(true);
        TRows rows = ::Open(query, statement);
        EXPECT_EQ(WriteIifFile(fileName, query, dateFormat), expectedRows);
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_P(IifFile, OneLinePerRowBetweenBeginAndEnd)
{
    // The comment holds a comma, quotes and an umlaut. The expected lines show all three pass
    // through as written, UTF-8 encoded, and that 1 April and 31 December in MM/dd/yyyy become
    // 04/01/2024 and 12/31/2024.
    Exec("INSERT INTO EmployeeTime (WorkDate, Invoice, Comments, BillingType) VALUES (:d, '0042', :c, 1)",
         {{":d", QDate(2024, 4, 1)}, {":c", QStringLiteral("Müller, \"rush\"")}});
    Exec(
        "INSERT INTO EmployeeTime (WorkDate, Invoice, Comments, BillingType) VALUES (:d, '0043', 'plain', 2)",
        {{":d", QDate(2024, 12, 31)}});

    const QByteArray file = Written(
        "SELECT WorkDate, Invoice, Comments, BillingType FROM EmployeeTime ORDER BY ID", "MM/dd/yyyy", 2);

    EXPECT_EQ(file, QStringLiteral("BEGTRNS\r\n"
                                   "04/01/2024|0042|Müller, \"rush\"|1\r\n"
                                   "12/31/2024|0043|plain|2\r\n"
                                   "ENDTRNS\r\n")
                        .toUtf8());
}

// A value holding the separator and line breaks of every kind stays in its field on its line.
TEST_P(IifFile, SeparatorsAndLineBreaksInValuesBecomeSpaces)
{
    Exec("INSERT INTO EmployeeTime (WorkDate, Invoice, Comments, BillingType) VALUES (:d, 'A|B', :c, 1)",
         {{":d", QDate(2024, 4, 1)}, {":c", QStringLiteral("rush|night\r\nsecond\nthird\rfourth")}});

    const QByteArray file = Written(
        "SELECT WorkDate, Invoice, Comments, BillingType FROM EmployeeTime ORDER BY ID", "MM/dd/yyyy", 1);

    const QList<QByteArray> lines = file.split('\n');
    ASSERT_EQ(lines.size(), 4) << file.toStdString(); // three lines and the empty rest after the last
    EXPECT_EQ(lines[1].split('|').size(), 4) << lines[1].toStdString();
    // Each "|" inside a value became one space: 'A|B' gives 'A B' and 'rush|night' gives 'rush
    // night', so the line still splits into four fields.
    EXPECT_TRUE(lines[1].startsWith("04/01/2024|A B|rush night")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("second") && lines[1].contains("fourth")) << lines[1].toStdString();
    EXPECT_EQ(lines[1].count('\r'), 1) << lines[1].toStdString(); // only the line's own end
}

TEST_P(IifFile, EmptyResultGivesOnlyTheFrame)
{
    // With no rows WriteIifFile returns 0 and writes just the frame, so the date format is never
    // used.
    EXPECT_EQ(Written("SELECT WorkDate, Invoice, Comments, BillingType FROM EmployeeTime", "dd.MM.yy", 0),
              "BEGTRNS\r\nENDTRNS\r\n");
}

TEST_P(IifFile, FirstColumnThatIsNoDateIsRefusedAndNothingIsWritten)
{
    Exec("INSERT INTO EmployeeTime (WorkDate, Invoice, Comments, BillingType) VALUES (:d, 'x', 'y', 1)",
         {{":d", QDate(2024, 4, 1)}});
    const QString fileName = home_->File(QLatin1String(kIifFileName));
    QSqlQuery query(DM->Connection());
    // The first column is Comments, text that is no date, so WriteIifFile throws TError and no
    // file may be left at the path.
    TRows rows = ::Open(query, "SELECT Comments, Invoice, Comments, BillingType FROM EmployeeTime");
    EXPECT_THROW(WriteIifFile(fileName, query, "MM/dd/yyyy"), TError);
    EXPECT_FALSE(QFile::exists(fileName));
}

} // namespace

TALLYHOUR_DATABASE_TESTS(IifFile);
