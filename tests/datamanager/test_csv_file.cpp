// The comma-separated export: every value quoted with inner quotes doubled and line breaks turned
// into spaces, so that a real CSV reader gets back exactly the values the database holds; and a
// failed export never damages the file it was to replace.
#include "datamanager/csv_file.h"

#include "data/data_module.h"
#include "data/sql.h"
#include "support/database_test.h"
#include "tallyhour_db/demo_data.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fields are named c0, c1, … and typed after their values, so a typed null QVariant stays null
// with its type.
QSqlRecord RecordOf(const QList<QVariant>& values)
{
    QSqlRecord record;
    for (qsizetype i = 0; i < values.size(); ++i) {
        QSqlField field(QStringLiteral("c%1").arg(i), values[i].metaType());
        field.setValue(values[i]);
        record.append(field);
    }
    return record;
}

QByteArray FileBytes(const QString& fileName)
{
    QFile file(fileName);
    // A missing file reads as "<missing>", which no test expects, unlike an empty file's empty
    // bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // A failed ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CsvLine, QuotesEveryValueAndDoublesInnerQuotes)
{
    const QSqlRecord row = RecordOf({7, QStringLiteral("The \"Big\" Apple\""), QString()});
    // 7 becomes "7", every inner quote is doubled, and the null string becomes an empty quoted
    // field.
    EXPECT_EQ(CsvLine(row), "\"7\",\"The \"\"Big\"\" Apple\"\"\",\"\"");
}

TEST(CsvLine, ValuesAsTheFileHoldsThem)
{
    // CR LF and lone LF each become one space, dates are written in ISO form, and date-times
    // include seconds.
    const struct
    {
        const char* name;
        QVariant value;
        QString expected;
    } cases[] = {
        {"null text", QVariant(QMetaType::fromType<QString>()), ""},
        {"null number", QVariant(QMetaType::fromType<int>()), ""},
        {"two-line memo", QStringLiteral("first line\r\nsecond line"), "first line second line"},
        {"lone line feeds", QStringLiteral("a\nb\r\nc\n"), "a b c "},
        {"comma and quote", QStringLiteral("x, \"y\""), "x, \"\"y\"\""},
        {"number", 7.25, "7.25"},
        {"date", QDate(2024, 4, 1), "2024-04-01"},
        {"date-time", QDateTime(QDate(2024, 4, 1), QTime(9, 30)), "2024-04-01T09:30:00"},
        {"non-Latin", QStringLiteral("Žluťoučký 日本"), "Žluťoučký 日本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvValue(c.value), c.expected);
        // The line of a single value is that value in quotes, so CsvValue has already doubled the
        // inner quotes.
        EXPECT_EQ(CsvLine(RecordOf({c.value})), "\"" + c.expected + "\"");
    }
}

class CsvFile : public DatabaseTest
{
protected:
    QString OutputFile() const { return home_->File(QStringLiteral("export.csv")); }

    // The rows of a CSV file as Python's csv module reads them.
    QList<QStringList> ReadWithPython(const QString& fileName) const
    {
        QProcess python;
        // The script reads with strict=True, so a malformed field makes Python exit non-zero; it
        // prints all rows as one JSON array.
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv, json, sys\n"
                                     "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                     "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                      fileName});
        EXPECT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        QList<QStringList> rows;
        for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
            rows << row.toVariant().toStringList();
        return rows;
    }

    // Every row of the statement, each value as a CSV reader should read it back: its text with the
    // line breaks turned into spaces.
    QList<QStringList> ValuesOf(const QString& statement) const
    {
        QList<QStringList> rows;
        QSqlQuery query(DM->Connection());
        TRows result = ::Open(query, statement);
        while (query.next()) {
            QStringList values;
            for (int column = 0; column < query.record().count(); ++column)
                values << CsvValue(query.value(column)).replace("\"\"", "\"");
            rows << values;
        }
        return rows;
    }
};

TEST_P(CsvFile, EmptyTableGivesEmptyFile)
{
    WriteBytes(OutputFile(), "old contents\r\n");
    // With no rows the return is 0, and the old contents are replaced by an empty file rather than
    // kept.
    EXPECT_EQ(WriteCsvFile(OutputFile(), DM->Connection(), "SELECT * FROM EmployeeTimeArchive"), 0);
    EXPECT_EQ(FileBytes(OutputFile()), QByteArray());
}

TEST_P(CsvFile, AwkwardValuesRoundTripThroughARealReader)
{
    // Quotes, a comma, a backslash, a semicolon, mixed line breaks, non-Latin letters and an empty
    // name; Address1 is NULL in every row.
    const QStringList names = {"O'Brien \"The Boss\", Ltd.", "back\\slash; semi", "Two\r\nlines\nthree",
                               "Žluťoučký kůň 日本", ""};
    for (int i = 0; i < names.size(); ++i)
        Exec("INSERT INTO Clients (ClientID, Name, Address1, Active) VALUES (:id, :name, NULL, 1)",
             {{":id", QStringLiteral("C%1").arg(i)}, {":name", names[i]}});

    const int written = WriteCsvFile(OutputFile(), DM->Connection(),
                                     "SELECT ClientID, Name, Address1 FROM Clients ORDER BY ClientID");

    EXPECT_EQ(written, names.size());
    const QList<QStringList> read = ReadWithPython(OutputFile());
    ASSERT_EQ(read.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QString expected = names[i];
        // CR LF is replaced first so it yields one space, then the lone LFs.
        expected.replace("\r\n", " ").replace('\n', ' ');
        EXPECT_EQ(read[i], (QStringList{QStringLiteral("C%1").arg(i), expected, ""}));
    }
    // The file starts with data, not a mark; its last line ends with the empty Address1 field and
    // CR LF.
    EXPECT_FALSE(FileBytes(OutputFile()).startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_TRUE(FileBytes(OutputFile()).endsWith("\"\"\r\n"));
}

TEST_P(CsvFile, TimeRecordsRoundTripThroughARealReader)
{
    Exec("INSERT INTO Employees (EmployeeID) VALUES ('E1')");
    Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, Hours, Comments, Approved, Invoice) "
         "VALUES ('E1', :date, 7.5, :comments, 1, NULL)",
         {{":date", QDate(2024, 4, 1)}, {":comments", QStringLiteral("met \"them\",\r\nthen left")}});
    Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, Hours) VALUES ('E1', :date, 0.25)",
         {{":date", QDate(2024, 4, 2)}});
    const QString statement =
        "SELECT ID, EmployeeID, WorkDate, Hours, Comments, Approved, Invoice FROM EmployeeTime ORDER BY ID";

    EXPECT_EQ(WriteCsvFile(OutputFile(), DM->Connection(), statement), 2);

    const QList<QStringList> read = ReadWithPython(OutputFile());
    // Comparing with ValuesOf ties the export to the values as the backend returns them, whatever
    // types the driver gives ID, Hours or Approved.
    EXPECT_EQ(read, ValuesOf(statement));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0][2], "2024-04-01");
    EXPECT_EQ(read[0][4], "met \"them\", then left");
    // A NULL Invoice reads back as an empty field.
    EXPECT_EQ(read[1][6], "");
}

TEST_P(CsvFile, DemoTablesRoundTripThroughARealReader)
{
    TDemoSize size;
    size.Employees = 3;
    size.Weeks = 1;
    size.Today = QDate(2024, 4, 10);
    // Three employees over one week keep the demo tables small, and the fixed Today makes the
    // generated dates the same on every run.
    LoadDemoOrganisation(DM->Connection(), DM->Params().Protocol, size);
    for (const char* table : {"Employees", "Clients", "Projects", "EmployeeTime"}) {
        SCOPED_TRACE(table);
        const QString statement = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table));
        const int written = WriteCsvFile(OutputFile(), DM->Connection(), statement);
        const QList<QStringList> read = ReadWithPython(OutputFile());
        EXPECT_GT(written, 0);
        // The count written must equal the rows a reader finds, so no memo with a line break was
        // split into two rows.
        EXPECT_EQ(read.size(), written);
        EXPECT_EQ(read, ValuesOf(statement));
    }
}

TEST_P(CsvFile, RefusedStatementLeavesTheOldFile)
{
    WriteBytes(OutputFile(), "old contents\r\n");
    // An unknown column fails before any row is written, and the existing file keeps its bytes.
    EXPECT_THROW(WriteCsvFile(OutputFile(), DM->Connection(), "SELECT NoSuchColumn FROM Clients"),
                 EDatabaseError);
    EXPECT_EQ(FileBytes(OutputFile()), "old contents\r\n");
}

TEST_P(CsvFile, UnwritablePlaceIsReportedByName)
{
    // A file standing where the folder should be: no user, not even root, can write below it.
    WriteBytes(home_->File("not-a-folder"), "x");
    const QString target = home_->File("not-a-folder/export.csv");
    try {
        WriteCsvFile(target, DM->Connection(), "SELECT * FROM Clients");
        FAIL() << "no error";
    } catch (const TError& error) {
        // The message must carry the target with native separators, such as backslashes on
        // Windows.
        EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(target))) << error.what();
    }
}

} // namespace

TALLYHOUR_DATABASE_TESTS(CsvFile);

namespace {

// A database that fails on the third row: the rows already written must not replace the old file.
TEST(CsvFileMidwayFailure, LeavesTheOldFileIntact)
{
    // A private in-memory SQLite connection, outside the parameterised backends, lets the failure
    // be placed partway through the result.
    QTemporaryDir folder;
    const QString fileName = folder.filePath("export.csv");
    WriteBytes(fileName, "old contents\r\n");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "csv-midway");
        database.setDatabaseName(":memory:");
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        // Forward-only, so the error comes as the third row is fetched, after two rows have been
        // written.
        query.setForwardOnly(true);
        // abs() of the smallest integer overflows when the row is computed, not when prepared.
        ASSERT_TRUE(
            query.exec("WITH n(x) AS (VALUES (1), (2), (3), (4)) "
                       "SELECT CASE WHEN x = 3 THEN abs(-9223372036854775807 - 1) ELSE x END FROM n"));
        try {
            WriteCsvFile(fileName, query);
            // Reaching here means the export accepted the broken result, which fails the test.
            ADD_FAILURE() << "no error";
        } catch (const TError& error) {
            EXPECT_TRUE(error.Message().contains(fileName)) << error.what();
        }
    }
    // The query and database handles left scope in the block above; removeDatabase needs every
    // handle to the connection released first.
    QSqlDatabase::removeDatabase("csv-midway");
    EXPECT_EQ(FileBytes(fileName), "old contents\r\n");
    // Only export.csv remains, so nothing the export wrote along the way is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"export.csv"}) << "no temporary left";
}

} // namespace
