/*
 * Checks the table of text-column lengths against the creation script of every database protocol,
 * and the fit check that counts characters as the databases do. It also checks the data module's
 * lookups when the searched text is longer than its column. TextColumnsOfScript parses each script
 * with regular expressions into table, column and length, and the first test compares these with
 * TextColumnLength. TextSearches fills columns to their limit with four-byte characters, so a
 * search text cut to the column's length would find a row it should not.
 */
#include "config/config.h"
#include "data/data_module.h"
#include "data/schema_script.h"
#include "data/sql.h"
#include "data/text_limits.h"

#include "support/database_test.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A column holding these shows whether length is counted in characters or UTF-16 units:
// Emoji(1000) has size 2000 yet should fit a 1000-character column.
QString Emoji(int count)
{
    return QString::fromUtf8("\xF0\x9F\x98\x80").repeated(count); // U+1F600, two UTF-16 units each
}

// A text column of a creation script: its table, name and declared length (0 for a long text).
struct TScriptColumn
{
    QString Table;
    QString Column;
    int Length = 0;
};

// Only statements beginning with CREATE TABLE are scanned, one line per column. A limited length
// is tried before a long-text type, so "  Name VARCHAR2(50 CHAR)" gives Name with 50, while a TEXT
// or CLOB column gives 0.
QList<TScriptColumn> TextColumnsOfScript(const QString& protocol)
{
    static const QRegularExpression createTable(QStringLiteral(R"(^CREATE TABLE (\w+))"),
                                                QRegularExpression::CaseInsensitiveOption);
    // The optional CHAR after the length accepts a character-length declaration; "NVARCHAR(MAX)"
    // has no digits here and falls through to the unlimited pattern.
    static const QRegularExpression limited(QStringLiteral(R"(^\s*(\w+)\s+N?VARCHAR2?\((\d+)(\s+CHAR)?\))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unlimited(
        QStringLiteral(R"(^\s*(\w+)\s+(TEXT|LONGTEXT|CLOB|BLOB SUB_TYPE TEXT|NVARCHAR\(MAX\)))"),
        QRegularExpression::CaseInsensitiveOption);
    QList<TScriptColumn> columns;
    for (const QString& statement : SplitSqlScript(CreationScriptFor(protocol))) {
        const QRegularExpressionMatch table = createTable.match(statement);
        if (!table.hasMatch())
            continue;
        for (const QString& line : statement.split(u'\n')) {
            if (const QRegularExpressionMatch m = limited.match(line); m.hasMatch())
                columns.append({table.captured(1), m.captured(1), m.captured(2).toInt()});
            else if (const QRegularExpressionMatch u = unlimited.match(line); u.hasMatch())
                columns.append({table.captured(1), u.captured(1), 0});
        }
    }
    return columns;
}

TEST(TextLimits, EveryTextColumnOfEveryCreationScriptHasItsLength)
{
    for (const char* protocol : {"sqlite", "mysql", "postgresql", "firebird-2.0", "mssql", "oracle", "db2"}) {
        const QList<TScriptColumn> columns = TextColumnsOfScript(protocol);
        // More than ninety matches per script catches patterns that silently recognise too few
        // lines.
        EXPECT_GT(columns.size(), 90) << protocol << ": the script's text columns were not all recognised";
        for (const TScriptColumn& c : columns)
            EXPECT_EQ(TextColumnLength(c.Table, c.Column), c.Length)
                << protocol << ": " << c.Table.toStdString() << '.' << c.Column.toStdString();
    }
}

TEST(TextLimits, NamesAreMatchedWithoutRegardToCaseAndUnknownColumnsHaveNoLimit)
{
    // Names in any case find the same entry; a long-text column and an unknown table both report
    // 0, meaning no limit, so CheckTextFits accepts any length there.
    EXPECT_EQ(TextColumnLength("EMPLOYEETIME", "comments"), 1000);
    EXPECT_EQ(TextColumnLength("tasks", "TASKID"), 15);
    EXPECT_EQ(TextColumnLength("Config", "ini"), 0);
    EXPECT_EQ(TextColumnLength("Nowhere", "Comments"), 0);
    EXPECT_NO_THROW(CheckTextFits("Nowhere", "Comments", QString(100000, u'x')));
}

TEST(TextLimits, CharactersAreCountedAsTheDatabasesCountThem)
{
    struct Case
    {
        const char* column;
        QString value;
        bool fits;
    };
    // Lengths count code points: 1000 emoji fit the 1000-character Comments although they are 2000
    // UTF-16 units, and an empty text fits. The 16-character "T1234…" exceeds TaskID's 15.
    const Case cases[] = {
        {"Comments", QString(1000, u'x'), true},
        {"Comments", QString(1001, u'x'), false},
        {"Comments", Emoji(1000), true},
        {"Comments", Emoji(1001), false},
        {"Comments", QString(), true},
        {"TaskID", QString::fromUtf8("ÄÖÜäöüßÉÈÊ東京大阪名"), true},
        {"TaskID", QStringLiteral("T123456789012345"), false},
        {"TaskID", Emoji(15), true},
        {"TaskID", Emoji(16), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFits("EmployeeTime", c.column, c.value), c.fits) << c.column << " " << c.value.size();
        if (c.fits)
            EXPECT_NO_THROW(CheckTextFits("EmployeeTime", c.column, c.value));
        else
            EXPECT_THROW(CheckTextFits("EmployeeTime", c.column, c.value), EDatabaseError);
    }
}

TEST(TextLimits, TheRefusalNamesTheColumnItsLimitAndTheTextsLength)
{
    try {
        // The text is 2002 UTF-16 units, so the message must report 1001, the character count.
        CheckTextFits("EmployeeTime", "Comments", Emoji(1001));
        FAIL() << "a comment of 1001 characters was accepted";
    } catch (const EDatabaseError& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains("EmployeeTime.Comments")) << error.what();
        EXPECT_TRUE(message.contains("1001")) << error.what();
        EXPECT_TRUE(message.contains("1000")) << error.what();
    }
}

// --- Searches by a text longer than its column ---------------------------------------------------

class TextSearches : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Stops after a failed base setup, so the inserts do not run against a database that is
        // not there.
        if (HasFailure())
            return;
        Config->IDsInFirstColumn = false;
        // Texts that fill their columns: a driver that cuts a longer search text to the column's
        // length finds these rows.
        Exec("INSERT INTO Clients (ClientID,Name,Active) VALUES (:id,:name,1)",
             {{":id", kClient}, {":name", Emoji(50)}});
        Exec("INSERT INTO Projects (ProjectID,Description,Active) VALUES (:id,:description,1)",
             {{":id", kProject}, {":description", Emoji(40)}});
        Exec("INSERT INTO Employees (EmployeeID,Name,Level,Active,Type) VALUES (:id,'Max','M',1,1)",
             {{":id", kEmployee}});
    }

    // The client and employee ids fill their 15-character columns with four-byte characters; the
    // project id is 15 plain characters.
    const QString kClient = Emoji(15);
    const QString kProject = QStringLiteral("P23456789012345");
    const QString kEmployee = Emoji(15);
};

TEST_P(TextSearches, ATextThatFillsItsColumnIsFound)
{
    // Texts of exactly the column's length must be found both ways, by name to id and by id to
    // name.
    EXPECT_EQ(DM->GetClientIDByName(Emoji(50)), kClient);
    EXPECT_EQ(DM->GetProjectIDByDescription(Emoji(40)), kProject);
    EXPECT_TRUE(DM->IsActiveClient(Emoji(50)));
    EXPECT_TRUE(DM->ClientExists(kClient));
    EXPECT_EQ(DM->GetClientName(kClient), Emoji(50));
    EXPECT_TRUE(DM->EmployeeExists(kEmployee));
    EXPECT_EQ(DM->GetEmployeeLevel(kEmployee), "M");
}

TEST_P(TextSearches, ALongerTextFindsNothing)
{
    // Each search text is one character longer than its column; a driver or query that cut it to
    // the column's length would match the stored row.
    EXPECT_EQ(DM->GetClientIDByName(Emoji(51)), "");
    EXPECT_EQ(DM->GetClientIDByName(Emoji(50) + "x"), "");
    EXPECT_EQ(DM->GetProjectIDByDescription(Emoji(41)), "");
    EXPECT_FALSE(DM->IsActiveClient(Emoji(51)));
    EXPECT_FALSE(DM->ClientExists(kClient + "x"));
    EXPECT_EQ(DM->GetClientName(kClient + Emoji(1)), "");
    EXPECT_FALSE(DM->ClientAllowsOvertime(kClient + "x"));
    EXPECT_FALSE(DM->ProjectExists(kProject + "6"));
    EXPECT_FALSE(DM->EmployeeExists(kEmployee + Emoji(1)));
    EXPECT_EQ(DM->GetEmployeeLevel(kEmployee + "x"), "");
    // IsActiveProject is checked with IDsInFirstColumn set.
    Config->IDsInFirstColumn = true;
    EXPECT_FALSE(DM->IsActiveProject(kProject + "6"));
}

TALLYHOUR_DATABASE_TESTS(TextSearches);

} // namespace
