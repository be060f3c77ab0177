// The time history a handheld writes: one record per line, values in double quotes or bare; every
// line is checked before anything is stored, and a refused line is named by its number.
#include "handheld/handheld_sync.h"

#include <gtest/gtest.h>

namespace {

// CR LF, LF and CR each end a line, and a final terminator adds no empty line. So "a\r\nb\r\n\r\n"
// gives three lines, the last one empty, and "\r\n" alone gives one.
TEST(TimeHistory, LinesAreCountedAsTheFileHoldsThem)
{
    const struct
    {
        QString Text;
        QStringList Lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb\r\n\r\n", {"a", "b", ""}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryLines(c.Text), c.Lines) << c.Text.toStdString();
}

TEST(TimeHistory, ValuesAreReadWithTheirQuotesUndone)
{
    const QList<THandheldTime> records = ParseTimeHistory({
        R"("0","E1","C1","P1","T1","2026-11-02","7.5","plain")",
        R"(0,E1,,P1,T1,2026-11-03 08:30,2,"it's ""quoted"", \back\slash; semi; Ünïcödé 日本")",
        "   ",
        R"(0, E1 ,C1,P1,T1,2026-1-4,.25)",
    });

    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].EmployeeID, "E1");
    EXPECT_EQ(records[0].ClientID, "C1");
    EXPECT_EQ(records[0].ProjectID, "P1");
    EXPECT_EQ(records[0].TaskID, "T1");
    EXPECT_EQ(records[0].WorkDate, QDate(2026, 11, 2));
    EXPECT_EQ(records[0].Hours, 7.5);
    EXPECT_EQ(records[0].Comments, "plain");
    EXPECT_EQ(records[0].Line, 1);

    EXPECT_EQ(records[1].ClientID, "");
    EXPECT_EQ(records[1].WorkDate, QDate(2026, 11, 3));
    EXPECT_EQ(records[1].Comments, "it's \"quoted\", \\back\\slash; semi; Ünïcödé 日本");
    EXPECT_EQ(records[1].Line, 2);

    EXPECT_EQ(records[2].EmployeeID, "E1");
    EXPECT_EQ(records[2].WorkDate, QDate(2026, 1, 4));
    EXPECT_EQ(records[2].Hours, 0.25);
    EXPECT_EQ(records[2].Comments, "");
    EXPECT_EQ(records[2].Line, 4);
}

TEST(TimeHistory, TheFirstBadLineIsNamed)
{
    const QString good = R"("0","E1","C1","P1","T1","2026-11-02","7.5","fine")";
    const struct
    {
        QString Line;
        QString Message;
    } cases[] = {
        {R"("0","E1","C1","P1","T1","2026-11-02")",
         "Line 2 of the time history has 6 values; at least 7 are expected."},
        {R"("0","E1","C1","P1","T1","2026-11-02,7.5","x")",
         "Line 2 of the time history: \"2026-11-02,7.5\" is not a work date."},
        {R"("0","E1","C1","P1","T1","2026-11-02","7,5","x")",
         "Line 2 of the time history: \"7,5\" is not a number of hours."},
        {R"("0","E1","C1","P1","T1","2026-11-02","","x")",
         "Line 2 of the time history: \"\" is not a number of hours."},
        {R"("0","E1","C1","P1","T1","2026-11-02","eight","x")",
         "Line 2 of the time history: \"eight\" is not a number of hours."},
        {R"("0","E1","C1","P1","T1","02/11/2026","8","x")",
         "Line 2 of the time history: \"02/11/2026\" is not a work date."},
        {R"("0","E1","C1","P1","T1","2026-02-30","8","x")",
         "Line 2 of the time history: \"2026-02-30\" is not a work date."},
        {R"("0","","C1","P1","T1","2026-11-02","8","x")", "Line 2 of the time history names no employee."},
    };
    for (const auto& c : cases) {
        try {
            ParseTimeHistory({good, c.Line, good});
            ADD_FAILURE() << "accepted: " << c.Line.toStdString();
        } catch (const EHistoryLineError& error) {
            EXPECT_EQ(error.Message(), c.Message);
            EXPECT_EQ(error.Line(), 2);
        }
    }
}

// The employee of a line is whatever the handheld wrote: without a manager's level, only the user's
// own time may come in.
TEST(TimeHistory, OnlyAManagerImportsTimeOfOtherEmployees)
{
    const QStringList lines = {
        R"("0","E1","C1","P1","T1","2026-11-02","7.5","mine")",
        R"("0","E2","C1","P1","T1","2026-11-02","7.5","someone else's")",
    };
    // Without an employee to compare against, every line is accepted.
    EXPECT_EQ(ParseTimeHistory(lines).size(), 2);
    try {
        ParseTimeHistory(lines, QString("E1"));
        ADD_FAILURE() << "another employee's time accepted";
    } catch (const EHistoryLineError& error) {
        EXPECT_EQ(error.Line(), 2);
        EXPECT_EQ(error.Message(),
                  "Line 2 of the time history holds time of E2; you may import only your own time.");
    }
    // The two lines hold E1 and E2, so every employee given here makes one of them foreign.
    EXPECT_THROW(ParseTimeHistory(lines, QString("e1")), EHistoryLineError);
}

} // namespace
