/*
 * Checks the period arithmetic behind a day-by-column grid. PeriodStart snaps a chosen date to the
 * start of a daily, weekly, bi-weekly or monthly period for a given first weekday; PeriodEnd,
 * PeriodDayCount, ColumnOfDate and DateOfColumn then give its length and map dates to columns and
 * back. Other tests cover the stored period setting, stepping back one period, the approval week,
 * the date a picker opens on, closing past periods by user level, day headers and their hints.
 * Fixed dates in March 2012, a leap year, make every expected value exact. The hint tests set the
 * short date format and restore the earlier one afterwards.
 */
#include "util/periods.h"
#include "util/quor_time.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable failure output for the Qt values these tests compare.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.left(80).toStdString() << (text.size() > 80 ? "...\"" : "\"");
}

// Prints dates in ISO form, e.g. 2012-03-07, so a failed comparison shows readable dates.
static void PrintTo(const QDate& date, std::ostream* out)
{
    *out << date.toString(Qt::ISODate).toStdString();
}

namespace {

// Weekday numbers as the period functions take them: 0 for Sunday up to 6 for Saturday.
constexpr int kSunday = 0;
constexpr int kMonday = 1;
constexpr int kSaturday = 6;

// 7 March 2012 is a Wednesday; 5 March is the Monday that opens its week when weeks start on
// Monday.
const QDate kWednesday7March2012(2012, 3, 7);
const QDate kMonday5March2012(2012, 3, 5);

} // namespace

struct PeriodShapeCase
{
    TPeriodKind kind;
    QDate chosen;
    QDate start;
    QDate end;
    int dayCount;
    int commentsColumn;
    const char* dateLabel;
};

class PeriodShapeTest : public testing::TestWithParam<PeriodShapeCase>
{
};

TEST_P(PeriodShapeTest, StartEndDaysAndColumns)
{
    const PeriodShapeCase& c = GetParam();
    const QDate start = PeriodStart(c.kind, kMonday, c.chosen);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(PeriodEnd(c.kind, start), c.end);
    EXPECT_EQ(PeriodDayCount(c.kind, start), c.dayCount);
    // Cross-checks the table itself: the inclusive day count is daysTo plus one, e.g. 5 to 11
    // March is 6 + 1 = 7.
    EXPECT_EQ(c.start.daysTo(c.end) + 1, c.dayCount);
    // The comments column comes right after the last day column, at the first day column 5 plus
    // the day count: 5 + 7 = 12 for a week, 5 + 29 = 34 for February 2012.
    EXPECT_EQ(CommentsColumn(c.kind, c.chosen), c.commentsColumn);
    EXPECT_EQ(DateLabelText(c.kind), c.dateLabel);
}

// Week kinds snap Wednesday 7 March back to Monday 5 March, and a bi-weekly period ends 13 days
// later, on 18 March. Monthly cases cover 31 days, 29 in leap February 2012, 28 in February 2013,
// and a December month end.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PeriodShapeTest,
    testing::Values(PeriodShapeCase{TPeriodKind::Daily, kWednesday7March2012, kWednesday7March2012,
                                    kWednesday7March2012, 1, 6, "Date:"},
                    PeriodShapeCase{TPeriodKind::Weekly, kWednesday7March2012, kMonday5March2012,
                                    QDate(2012, 3, 11), 7, 12, "Week start date:"},
                    PeriodShapeCase{TPeriodKind::BiWeekly, kWednesday7March2012, kMonday5March2012,
                                    QDate(2012, 3, 18), 14, 19, "Week start date:"},
                    PeriodShapeCase{TPeriodKind::Monthly, kWednesday7March2012, QDate(2012, 3, 1),
                                    QDate(2012, 3, 31), 31, 36, "Date:"},
                    PeriodShapeCase{TPeriodKind::Monthly, QDate(2012, 2, 14), QDate(2012, 2, 1),
                                    QDate(2012, 2, 29), 29, 34, "Date:"},
                    PeriodShapeCase{TPeriodKind::Monthly, QDate(2013, 2, 28), QDate(2013, 2, 1),
                                    QDate(2013, 2, 28), 28, 33, "Date:"},
                    PeriodShapeCase{TPeriodKind::Monthly, QDate(2012, 12, 31), QDate(2012, 12, 1),
                                    QDate(2012, 12, 31), 31, 36, "Date:"}));

TEST(PeriodKindTest, ReadsTheStoredSetting)
{
    // Values 0 to 3 map in order; anything else, including 4 and -1, falls back to Weekly.
    EXPECT_EQ(PeriodKindFromSetting(0), TPeriodKind::Daily);
    EXPECT_EQ(PeriodKindFromSetting(1), TPeriodKind::Weekly);
    EXPECT_EQ(PeriodKindFromSetting(2), TPeriodKind::BiWeekly);
    EXPECT_EQ(PeriodKindFromSetting(3), TPeriodKind::Monthly);
    EXPECT_EQ(PeriodKindFromSetting(4), TPeriodKind::Weekly);
    EXPECT_EQ(PeriodKindFromSetting(-1), TPeriodKind::Weekly);
}

// Every day of a week-based period must land in its own column, in date order, and the column must
// give the day back, whatever day the week starts on.
TEST(ColumnOfDateTest, WeekBasedPeriodsPlaceEachDayInOrderForEveryWeekStart)
{
    for (TPeriodKind kind : {TPeriodKind::Weekly, TPeriodKind::BiWeekly}) {
        // Tries all seven first weekdays, so an error in the weekday arithmetic that shows only
        // for some week start is still caught.
        for (int startOfWeek = kSunday; startOfWeek <= kSaturday; ++startOfWeek) {
            const QDate start = PeriodStart(kind, startOfWeek, kWednesday7March2012);
            for (int offset = 0; offset < PeriodDayCount(kind, start); ++offset) {
                const QDate day = start.addDays(offset);
                const int column = ColumnOfDate(kind, startOfWeek, start, day);
                // Day n of the period, counting from 0, must sit in column kFirstDayColumn + n,
                // and DateOfColumn must turn that column back into the same day.
                EXPECT_EQ(column, kFirstDayColumn + offset)
                    << static_cast<int>(kind) << " week start " << startOfWeek << " offset " << offset;
                EXPECT_EQ(DateOfColumn(start, column), day);
            }
        }
    }
}

TEST(ColumnOfDateTest, BiWeeklySecondWeekStartsAtColumnTwelve)
{
    // The eighth day, Monday 12 March, follows the first week's seven columns, 5 to 11.
    EXPECT_EQ(ColumnOfDate(TPeriodKind::BiWeekly, kMonday, kMonday5March2012, kMonday5March2012.addDays(7)),
              12);
}

TEST(ColumnOfDateTest, WeeklyPlacesAnotherWeeksDateByItsWeekday)
{
    // 14 March lies in the following week, yet Weekly places it by weekday: a Wednesday goes to
    // the Wednesday column, 5 + 2 = 7.
    EXPECT_EQ(ColumnOfDate(TPeriodKind::Weekly, kMonday, kMonday5March2012, QDate(2012, 3, 14)), 7);
}

TEST(ColumnOfDateTest, DailyAndMonthly)
{
    // Daily has a single day column, 5; Monthly puts day d of the month in column 4 + d, so 29
    // February is column 33.
    EXPECT_EQ(ColumnOfDate(TPeriodKind::Daily, kMonday, kWednesday7March2012, kWednesday7March2012), 5);
    const QDate february(2012, 2, 1);
    EXPECT_EQ(ColumnOfDate(TPeriodKind::Monthly, kMonday, february, QDate(2012, 2, 1)), 5);
    EXPECT_EQ(ColumnOfDate(TPeriodKind::Monthly, kMonday, february, QDate(2012, 2, 29)), 33);
    EXPECT_EQ(DateOfColumn(february, 33), QDate(2012, 2, 29));
}

struct PreviousCase
{
    TPeriodKind kind;
    QDate start;
    QDate previous;
};

class PreviousPeriodStartTest : public testing::TestWithParam<PreviousCase>
{
};

TEST_P(PreviousPeriodStartTest, StepsBackOnePeriod)
{
    EXPECT_EQ(PreviousPeriodStart(GetParam().kind, GetParam().start), GetParam().previous);
}

// Steps back one day, 7 or 14 days, or one calendar month, across leap February and across a year
// boundary.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PreviousPeriodStartTest,
    testing::Values(PreviousCase{TPeriodKind::Daily, QDate(2012, 3, 1), QDate(2012, 2, 29)},
                    PreviousCase{TPeriodKind::Weekly, kMonday5March2012, QDate(2012, 2, 27)},
                    PreviousCase{TPeriodKind::BiWeekly, kMonday5March2012, QDate(2012, 2, 20)},
                    PreviousCase{TPeriodKind::Monthly, QDate(2012, 3, 1), QDate(2012, 2, 1)},
                    PreviousCase{TPeriodKind::Monthly, QDate(2013, 1, 1), QDate(2012, 12, 1)}));

TEST(ApprovalWeekTest, IsSevenDaysFromThePeriodStartWhateverThePeriod)
{
    // The approval week runs from the given start to six days later, here 1 to 7 February, even
    // though that start opens a month.
    const TDateRange week = ApprovalWeek(QDate(2012, 2, 1));
    EXPECT_EQ(week.First, QDate(2012, 2, 1));
    EXPECT_EQ(week.Last, QDate(2012, 2, 7));
}

struct PickerCase
{
    TPeriodKind kind;
    int startOfWeek;
    bool defaultPrevWeek;
    QDate today;
    QDate expected;
};

class InitialPickerDateTest : public testing::TestWithParam<PickerCase>
{
};

TEST_P(InitialPickerDateTest, ChoosesTheStartDate)
{
    const PickerCase& c = GetParam();
    EXPECT_EQ(InitialPickerDate(c.kind, c.startOfWeek, c.defaultPrevWeek, c.today), c.expected);
}

// Daily and Monthly open on today. Week kinds open on the start of today's week, or of the week
// before when defaultPrevWeek is set: Thursday 15 March gives 12 March, or 5 March. Sunday 18
// March belongs to the week of 12 March when weeks start on Monday, but opens its own week when
// they start on Sunday.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InitialPickerDateTest,
    testing::Values(PickerCase{TPeriodKind::Daily, kMonday, true, QDate(2012, 3, 15), QDate(2012, 3, 15)},
                    PickerCase{TPeriodKind::Monthly, kMonday, true, QDate(2012, 3, 15), QDate(2012, 3, 15)},
                    PickerCase{TPeriodKind::Weekly, kMonday, false, QDate(2012, 3, 15), QDate(2012, 3, 12)},
                    PickerCase{TPeriodKind::Weekly, kMonday, true, QDate(2012, 3, 15), QDate(2012, 3, 5)},
                    PickerCase{TPeriodKind::BiWeekly, kMonday, true, QDate(2012, 3, 15), QDate(2012, 3, 5)},
                    PickerCase{TPeriodKind::Weekly, kMonday, false, QDate(2012, 3, 18), QDate(2012, 3, 12)},
                    PickerCase{TPeriodKind::Weekly, kSunday, false, QDate(2012, 3, 18), QDate(2012, 3, 18)}));

struct PastEntryCase
{
    int pastWeeks;
    char level;
    QDate periodStart;
    bool closed;
};

class IsPastEntryClosedTest : public testing::TestWithParam<PastEntryCase>
{
};

// Today is Thursday 15 March 2012 and weeks start on Monday.
TEST_P(IsPastEntryClosedTest, LimitsOrdinaryUsersOnly)
{
    const PastEntryCase& c = GetParam();
    EXPECT_EQ(IsPastEntryClosed(c.pastWeeks, kMonday, QChar(c.level), c.periodStart, QDate(2012, 3, 15)),
              c.closed);
}

// With two past weeks allowed, today's week starts Monday 12 March, so the earliest open start for
// level U is 27 February and 26 February is closed. Levels A, M and T stay open, a future start
// stays open, a limit of 0 closes nothing, and a null level is limited like U.
INSTANTIATE_TEST_SUITE_P(Periods, IsPastEntryClosedTest,
                         testing::Values(PastEntryCase{2, 'U', QDate(2012, 2, 27), false},
                                         PastEntryCase{2, 'U', QDate(2012, 2, 26), true},
                                         PastEntryCase{2, 'U', QDate(2012, 2, 20), true},
                                         PastEntryCase{2, 'A', QDate(2012, 2, 20), false},
                                         PastEntryCase{2, 'M', QDate(2012, 2, 20), false},
                                         PastEntryCase{2, 'T', QDate(2012, 2, 20), false},
                                         PastEntryCase{2, 'U', QDate(2013, 1, 1), false},
                                         PastEntryCase{0, 'U', QDate(2000, 1, 3), false},
                                         PastEntryCase{1, '\0', QDate(2012, 2, 27), true}));

TEST(DayHeaderTextsTest, WeekFromMondayReadsMoToSu)
{
    const int first = DayHeaderFirstValue(TPeriodKind::Weekly, kMonday, kWednesday7March2012);
    // A Monday-based week gives one two-letter weekday name per column, starting from Monday.
    EXPECT_EQ(DayHeaderTexts(TPeriodKind::Weekly, first, 7),
              QStringList({"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}));
}

TEST(DayHeaderTextsTest, WeekdaysWrapAfterSaturday)
{
    // Starting on Saturday, the names wrap from Sa through Su to Mo and repeat after seven
    // columns.
    const int first = DayHeaderFirstValue(TPeriodKind::BiWeekly, kSaturday, kWednesday7March2012);
    const QStringList texts = DayHeaderTexts(TPeriodKind::BiWeekly, first, 14);
    ASSERT_EQ(texts.size(), 14);
    EXPECT_EQ(texts.mid(0, 3), QStringList({"Sa", "Su", "Mo"}));
    EXPECT_EQ(texts.mid(7, 3), QStringList({"Sa", "Su", "Mo"}));
}

TEST(DayHeaderTextsTest, DailyShowsTheDayShown)
{
    const int first = DayHeaderFirstValue(TPeriodKind::Daily, kMonday, kWednesday7March2012);
    EXPECT_EQ(DayHeaderTexts(TPeriodKind::Daily, first, 1), QStringList({"We"}));
}

TEST(DayHeaderTextsTest, MonthlyCountsTheDaysOfTheMonth)
{
    // Monthly headers are day numbers from 1 up to the month's length, whatever day the picker
    // date falls on.
    const int first = DayHeaderFirstValue(TPeriodKind::Monthly, kMonday, QDate(2012, 2, 10));
    const QStringList texts = DayHeaderTexts(TPeriodKind::Monthly, first, 29);
    ASSERT_EQ(texts.size(), 29);
    EXPECT_EQ(texts.first(), "1");
    EXPECT_EQ(texts.last(), "29");
}

class DayHintTextTest : public testing::Test
{
protected:
    // The short date format is shared state; it is saved here and restored in TearDown so other
    // tests keep their own format.
    void SetUp() override
    {
        previousFormat_ = ShortDateFormat();
        SetShortDateFormat("dd.MM.yyyy");
    }
    void TearDown() override { SetShortDateFormat(previousFormat_); }

private:
    QString previousFormat_;
};

TEST_F(DayHintTextTest, WeekBasedShowsTheColumnsDate)
{
    // Week-based and daily hints give the column's date in the short format. Column 7 from Monday
    // 5 March is two days on, 7 March; column 12 in a bi-weekly grid is 12 March.
    EXPECT_EQ(DayHintText(TPeriodKind::Weekly, "We", kMonday5March2012, kMonday5March2012, 7), "07.03.2012");
    EXPECT_EQ(DayHintText(TPeriodKind::BiWeekly, "Mo", kMonday5March2012, kMonday5March2012, 12),
              "12.03.2012");
    EXPECT_EQ(DayHintText(TPeriodKind::Daily, "We", kWednesday7March2012, kWednesday7March2012, 5),
              "07.03.2012");
}

TEST_F(DayHintTextTest, MonthlyNamesTheWeekdayOfTheHeadersDay)
{
    const QDate picker(2012, 2, 10);
    const QDate start(2012, 2, 1);
    // Monthly hints name the weekday of the header's day number, so 29 and 1 of February 2012 both
    // give Wednesday; the blanks around " 1 " do not stop it being read.
    EXPECT_EQ(DayHintText(TPeriodKind::Monthly, "29", picker, start, 33), "Wednesday");
    EXPECT_EQ(DayHintText(TPeriodKind::Monthly, " 1 ", picker, start, 5), "Wednesday");
}

TEST_F(DayHintTextTest, MonthlyHeaderNamingNoDayGivesNoHint)
{
    const QDate picker(2013, 2, 10);
    const QDate start(2013, 2, 1);
    // Empty text, a word, 30 in the 28-day February 2013, 0, three digits and a very long number
    // name no day of that month, so each gives an empty hint.
    for (const QString& header :
         {QString(), QString("Comment"), QString("30"), QString("0"), QString("123"), QString(10000, '9')})
        EXPECT_EQ(DayHintText(TPeriodKind::Monthly, header, picker, start, 5), "")
            << header.left(10).toStdString();
}
