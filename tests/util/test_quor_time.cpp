/*
 * Checks the date and time helpers. They cover weekday numbering from Sunday as 1, fixed-format
 * SQL date and time texts and reading them back, and month and week arithmetic. They also cover
 * rounding to an increment, dot-decimal number texts, reading typed dates in the order of a short
 * date format, and converting between QDateTime and a day count measured from 30 December 1899.
 * Guards and fixtures restore the default locale, the short date format and the TZ variable after
 * each test, because all three are process-wide. Locale tests make sure SQL and dot texts never
 * follow the user's locale, and the summer-time fixture checks that clock times skipped by the
 * change move forward.
 */
#include "util/errors.h"
#include "util/quor_time.h"

#include <QLocale>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

// Readable failure output for the Qt values these tests compare.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.left(80).toStdString() << (text.size() > 80 ? "...\"" : "\"");
}

// ISO text makes a failing QDate readable instead of a dump of the object's bytes.
static void PrintTo(const QDate& date, std::ostream* out)
{
    *out << date.toString(Qt::ISODate).toStdString();
}

// Prints milliseconds because several tests compare moments to the millisecond.
static void PrintTo(const QDateTime& dateTime, std::ostream* out)
{
    *out << dateTime.toString(Qt::ISODateWithMs).toStdString();
}

namespace {

// Switches the process default locale for one test and puts the previous one back.
class DefaultLocaleGuard
{
public:
    // previous_ is read from QLocale(), which gives the current default, before setDefault
    // replaces it.
    explicit DefaultLocaleGuard(const QLocale& locale) : previous_(QLocale()) { QLocale::setDefault(locale); }
    // Runs even when an ASSERT ends the test early, so the next test never inherits the locale.
    ~DefaultLocaleGuard() { QLocale::setDefault(previous_); }
    // A copy would restore the saved locale a second time when destroyed, so copying is deleted.
    DefaultLocaleGuard(const DefaultLocaleGuard&) = delete;
    DefaultLocaleGuard& operator=(const DefaultLocaleGuard&) = delete;

private:
    QLocale previous_;
};

class ShortDateFormatGuard
{
public:
    // Saves the current short date format before SetShortDateFormat installs the new one. The
    // destructor puts it back, as DefaultLocaleGuard does for the locale.
    explicit ShortDateFormatGuard(const QString& format) : previous_(ShortDateFormat())
    {
        SetShortDateFormat(format);
    }
    ~ShortDateFormatGuard() { SetShortDateFormat(previous_); }
    ShortDateFormatGuard(const ShortDateFormatGuard&) = delete;
    ShortDateFormatGuard& operator=(const ShortDateFormatGuard&) = delete;

private:
    QString previous_;
};

// 5 March 2012 was a Monday, and the Sunday-based loops below start the day before it.
const QDate kMonday5March2012(2012, 3, 5);

// Builds a local-time QDateTime; the time parts default to zero, so At(y, m, d) is midnight at the
// start of that day.
QDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

} // namespace

TEST(DayNumberTest, SundayIsOneAndSaturdayIsSeven)
{
    // Walks Sunday 4 March to Saturday 10 March 2012, where DayNumber must give 1 to 7 in that
    // order.
    for (int offset = 0; offset < 7; ++offset) {
        const QDate sunday(2012, 3, 4);
        EXPECT_EQ(DayNumber(sunday.addDays(offset)), offset + 1) << offset;
    }
    EXPECT_EQ(DayNumber(QDate()), 0);
}

TEST(SQLDateTextTest, WritesYearMonthDayWithDashes)
{
    EXPECT_EQ(SQLDateText(kMonday5March2012), "2012-03-05");
    EXPECT_EQ(SQLDateText(QDate(987, 1, 2)), "0987-01-02");
    // The year is padded to four digits, and a null date is written as 1899-12-30, the day
    // DateTimeToDays counts from.
    EXPECT_EQ(SQLDateText(QDate()), "1899-12-30");
}

TEST(SQLDateTimeTextTest, WritesTwentyFourHourClockWithMilliseconds)
{
    EXPECT_EQ(SQLDateTimeText(At(2012, 3, 5, 14, 7, 9, 45)), "2012-03-05 14:07:09.045");
    EXPECT_EQ(SQLDateTimeText(At(2012, 12, 31, 23, 59, 59, 999)), "2012-12-31 23:59:59.999");
    EXPECT_EQ(SQLDateTimeText(QDateTime()), "1899-12-30 00:00:00.000");
}

TEST(LocaleIndependenceTest, SQLAndDotTextsKeepTheirSeparatorsUnderCommaDecimalLocale)
{
    DefaultLocaleGuard german(QLocale("de_DE"));
    // Stops the test if de_DE is unavailable, because the checks below prove nothing unless the
    // decimal point really is a comma.
    ASSERT_EQ(QLocale().decimalPoint(), ",");

    EXPECT_EQ(SQLDateText(kMonday5March2012), "2012-03-05");
    EXPECT_EQ(SQLDateTimeText(At(2012, 3, 5, 14, 7, 9, 45)), "2012-03-05 14:07:09.045");
    EXPECT_EQ(FloatToDotText(1.5), "1.5");
    EXPECT_DOUBLE_EQ(DotTextToFloat("1.5"), 1.5);
    EXPECT_EQ(ParseSQLDateTime("2012-03-05 14:07:09.045"), At(2012, 3, 5, 14, 7, 9, 45));
    // TextToFloatOrZero is the one reader here that follows the user's locale, so '1,5' is 1.5
    // under de_DE but 0 under en_US.
    EXPECT_DOUBLE_EQ(TextToFloatOrZero("1,5"), 1.5);
}

TEST(LocaleIndependenceTest, ArabicDigitsNeverReachSQLTexts)
{
    DefaultLocaleGuard arabic(QLocale("ar_EG"));
    // Under ar_EG the SQL and dot texts must still come out in ASCII digits with a point.
    EXPECT_EQ(SQLDateText(kMonday5March2012), "2012-03-05");
    EXPECT_EQ(FloatToDotText(-2.25), "-2.25");
}

struct ParseCase
{
    const char* text;
    QDateTime expected;
};

class ParseSQLDateTimeGoodTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseSQLDateTimeGoodTest, Reads)
{
    EXPECT_EQ(ParseSQLDateTime(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Single-digit month, day and hour are accepted, seconds and milliseconds are optional, and
// surrounding blanks are trimmed. The fraction is read as decimal digits, so '.5' is 500 ms, not 5
// ms.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSQLDateTimeGoodTest,
    testing::Values(ParseCase{"2012-03-05", At(2012, 3, 5)}, ParseCase{"2012-3-5", At(2012, 3, 5)},
                    ParseCase{"  2012-03-05\t", At(2012, 3, 5)},
                    ParseCase{"2012-03-05 14:07", At(2012, 3, 5, 14, 7)},
                    ParseCase{"2012-03-05 9:07:30", At(2012, 3, 5, 9, 7, 30)},
                    ParseCase{"2012-03-05 14:07:09.045", At(2012, 3, 5, 14, 7, 9, 45)},
                    ParseCase{"2012-03-05 14:07:09.5", At(2012, 3, 5, 14, 7, 9, 500)},
                    ParseCase{"2012-02-29 23:59:59.999", At(2012, 2, 29, 23, 59, 59, 999)}));

class ParseSQLDateTimeBadTest : public testing::TestWithParam<QString>
{
};

TEST_P(ParseSQLDateTimeBadTest, RaisesConversionError)
{
    EXPECT_THROW(ParseSQLDateTime(GetParam()), EConvertError);
}

// Each row must throw EConvertError rather than return an invalid value. The rows cover impossible
// dates and times, 29 February in a common year, separators other than '-', blank, ':' and '.', a
// 'T' between date and time, two-digit years, more than three fraction digits, trailing text,
// full-width digits and very long texts.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSQLDateTimeBadTest,
    testing::Values(QString(), QString("abc"), QString("2012-13-45"), QString("2013-02-29"),
                    QString("2012-03-05 24:00"), QString("2012-03-05 12:60"), QString("2012-03-05T14:07"),
                    QString("05.03.2012"), QString("2012/03/05"), QString("12-03-05"),
                    QString("2012-03-05 14:07:09.1234"), QString("2012-03-05 14"), QString("2012-03-05x"),
                    QString("2012-03-05; DROP TABLE Config"), QString::fromUtf8("２０１２-03-05"),
                    QString("2012-03-05 ") + QString(100000, '1'), QString(1000000, '9')));

// The millisecond 7 is written as '.007' and must read back as 7 ms, not 700.
TEST(ParseSQLDateTimeTest, ReadsBackWhatSQLDateTimeTextWrites)
{
    const QDateTime moment = At(1999, 12, 31, 23, 59, 58, 7);
    EXPECT_EQ(ParseSQLDateTime(SQLDateTimeText(moment)), moment);
}

// The message quotes the start of the bad text and stays under 200 characters even for a
// 5000-character input.
TEST(ParseSQLDateTimeTest, ErrorMessageNamesAShortenedText)
{
    try {
        ParseSQLDateTime(QString(5000, 'x'));
        FAIL() << "no conversion error";
    } catch (const EConvertError& error) {
        EXPECT_TRUE(error.Message().startsWith("'xxx"));
        EXPECT_LT(error.Message().size(), 200);
    }
}

// Any day of the month gives the month's length. 2000 is a leap year and 1900 is not, following
// the Gregorian century rule.
TEST(MonthDayCountTest, CountsTheDaysOfEachMonth)
{
    const int days2013[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(MonthDayCount(QDate(2013, month, 10)), days2013[month - 1]) << month;
    EXPECT_EQ(MonthDayCount(QDate(2012, 2, 1)), 29);
    EXPECT_EQ(MonthDayCount(QDate(2000, 2, 1)), 29);
    EXPECT_EQ(MonthDayCount(QDate(1900, 2, 1)), 28);
}

// A month outside 1 to 12 gives an invalid date rather than a date in a neighbouring year.
TEST(MonthLastDateTest, EndsTheMonthAndRollsDecemberOver)
{
    EXPECT_EQ(MonthLastDate(2012, 12), QDate(2012, 12, 31));
    EXPECT_EQ(MonthLastDate(2012, 2), QDate(2012, 2, 29));
    EXPECT_EQ(MonthLastDate(2013, 2), QDate(2013, 2, 28));
    EXPECT_EQ(MonthLastDate(2012, 4), QDate(2012, 4, 30));
    EXPECT_FALSE(MonthLastDate(2012, 0).isValid());
    EXPECT_FALSE(MonthLastDate(2012, 13).isValid());
}

struct WeekStartCase
{
    // Uses DayNumber's numbering, from 1 = Sunday to 7 = Saturday.
    int startDay;
    QDate date;
    QDate expected;
};

class WeekStartDateTest : public testing::TestWithParam<WeekStartCase>
{
};

TEST_P(WeekStartDateTest, FindsLatestStartDayOnOrBefore)
{
    EXPECT_EQ(WeekStartDate(GetParam().startDay, GetParam().date), GetParam().expected);
}

// Traced: with start day 2 (Monday), Sunday 11 March 2012 goes back six days to Monday 5 March. A
// date already on the start day comes back unchanged. Tuesday 1 January 2013 crosses the year to
// Monday 31 December 2012.
INSTANTIATE_TEST_SUITE_P(Dates, WeekStartDateTest,
                         testing::Values(WeekStartCase{2, QDate(2012, 3, 5), QDate(2012, 3, 5)},
                                         WeekStartCase{2, QDate(2012, 3, 11), QDate(2012, 3, 5)},
                                         WeekStartCase{1, QDate(2012, 3, 11), QDate(2012, 3, 11)},
                                         WeekStartCase{1, QDate(2012, 3, 10), QDate(2012, 3, 4)},
                                         WeekStartCase{7, QDate(2012, 3, 9), QDate(2012, 3, 3)},
                                         WeekStartCase{7, QDate(2012, 3, 10), QDate(2012, 3, 10)},
                                         WeekStartCase{2, QDate(2013, 1, 1), QDate(2012, 12, 31)}));

TEST(WeekStartDateTimeTest, KeepsTheTimeOfDay)
{
    // 8 March 2012 is a Thursday, so the result is Monday 5 March with 13:45:10 kept.
    EXPECT_EQ(WeekStartDate(2, At(2012, 3, 8, 13, 45, 10)), At(2012, 3, 5, 13, 45, 10));
}

TEST(WeekdayNameTest, NamesOneToSevenAndNothingElse)
{
    EXPECT_EQ(WeekdayName(1), "Sunday");
    EXPECT_EQ(WeekdayName(4), "Wednesday");
    EXPECT_EQ(WeekdayName(7), "Saturday");
    EXPECT_EQ(WeekdayName(0), "");
    EXPECT_EQ(WeekdayName(8), "");
    EXPECT_EQ(WeekdayName(-1), "");
}

struct AbbrevCase
{
    int n;
    int length;
    const char* expected;
};

class WeekdayAbbrevTest : public testing::TestWithParam<AbbrevCase>
{
};

TEST_P(WeekdayAbbrevTest, CutsTheName)
{
    EXPECT_EQ(WeekdayAbbrev(GetParam().n, GetParam().length), GetParam().expected);
}

// n past 7 wraps once: 8 gives Sunday's and 13 Friday's abbreviation, while 14 and 0 give empty
// text. length cuts the name, a length beyond the name gives the whole name, and zero or negative
// gives empty text.
INSTANTIATE_TEST_SUITE_P(Numbers, WeekdayAbbrevTest,
                         testing::Values(AbbrevCase{1, 2, "Su"}, AbbrevCase{7, 2, "Sa"},
                                         AbbrevCase{8, 3, "Sun"}, AbbrevCase{13, 2, "Fr"},
                                         AbbrevCase{14, 2, ""}, AbbrevCase{4, 9, "Wednesday"},
                                         AbbrevCase{2, 0, ""}, AbbrevCase{2, -1, ""}, AbbrevCase{0, 2, ""}));

TEST(IsWorkdayTest, MondayToFridayOnly)
{
    const QDate sunday(2012, 3, 4);
    const bool expected[] = {false, true, true, true, true, true, false};
    // Offset 0 is Sunday 4 March 2012, so the expected array runs Sunday to Saturday.
    for (int offset = 0; offset < 7; ++offset)
        EXPECT_EQ(IsWorkday(sunday.addDays(offset)), expected[offset]) << offset;
}

struct RoundCase
{
    // true rounds up to the next multiple; false rounds to the nearest one.
    bool roundUp;
    double increment;
    double value;
    double expected;
};

class RoundToIncrementTest : public testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundToIncrementTest, Rounds)
{
    const RoundCase& c = GetParam();
    EXPECT_DOUBLE_EQ(RoundToIncrement(c.roundUp, c.increment, c.value), c.expected)
        << c.roundUp << " " << c.increment << " " << c.value;
}

// Halves go to the even multiple: 1.125 / 0.25 = 4.5 rounds to 4, giving 1.0, and 1.375 / 0.25 =
// 5.5 rounds to 6, giving 1.5. 0.35 and 0.45 with step 0.1 are ties at 3.5 and 4.5 and both give
// 0.4, although neither value is exact in binary. An increment of 0 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundToIncrementTest,
    testing::Values(RoundCase{false, 0.25, 1.125, 1.0}, // half goes to the even neighbour
                    RoundCase{false, 0.25, 1.375, 1.5}, RoundCase{true, 0.25, 1.01, 1.25},
                    RoundCase{true, 0.25, 1.0, 1.0}, RoundCase{false, 0.25, 1.1, 1.0},
                    RoundCase{false, 0.5, -0.75, -1.0}, RoundCase{false, 0, 7.3, 0},
                    RoundCase{true, 0, 7.3, 0},
                    // binary fractions must not push an exact multiple up, or a half off its tie
                    RoundCase{true, 0.3, 2.1, 2.1}, RoundCase{true, 0.01, 0.07, 0.07},
                    RoundCase{false, 0.1, 0.35, 0.4}, RoundCase{false, 0.1, 0.45, 0.4}));

TEST(TextToFloatOrZeroTest, ReadsTheUserNumberFormatOrGivesZero)
{
    DefaultLocaleGuard english(QLocale("en_US"));
    EXPECT_DOUBLE_EQ(TextToFloatOrZero("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(TextToFloatOrZero(" -2.25 "), -2.25);
    EXPECT_DOUBLE_EQ(TextToFloatOrZero("1e3"), 1000);
    // Under en_US a comma, trailing text, overflow, nan, inf and 100000 sevens all give 0 instead
    // of throwing.
    for (const QString& bad : {QString(), QString("abc"), QString("1,5"), QString("1.5x"), QString("1e400"),
                               QString("nan"), QString("inf"), QString(100000, '7')})
        EXPECT_EQ(TextToFloatOrZero(bad), 0) << bad.left(20).toStdString();
}

TEST(FloatToDotTextTest, WritesTheShortestTextThatReadsBack)
{
    EXPECT_EQ(FloatToDotText(40), "40");
    EXPECT_EQ(FloatToDotText(0.1), "0.1");
    EXPECT_EQ(FloatToDotText(5.121), "5.121");
    // Each value must read back as the identical double, so the text cannot be cut short. 0.1 +
    // 0.2, for instance, is not the same double as 0.1 and 0.2 written separately.
    for (double value : {0.1 + 0.2, 1.0 / 3, -1e-7, 123456789.125, 1e20})
        EXPECT_EQ(DotTextToFloat(FloatToDotText(value)), value) << FloatToDotText(value).toStdString();
}

TEST(DotTextToFloatTest, ReadsPointDecimals)
{
    EXPECT_DOUBLE_EQ(DotTextToFloat("5.121"), 5.121);
    EXPECT_DOUBLE_EQ(DotTextToFloat(" -2 "), -2);
    EXPECT_DOUBLE_EQ(DotTextToFloat("1e3"), 1000);
}

class DotTextToFloatBadTest : public testing::TestWithParam<QString>
{
};

TEST_P(DotTextToFloatBadTest, RaisesConversionError)
{
    EXPECT_THROW(DotTextToFloat(GetParam()), EConvertError);
}

// Unlike TextToFloatOrZero, DotTextToFloat throws EConvertError on every bad text. That covers
// empty or blank text, commas, a second point, trailing characters, nan, inf and values beyond a
// double's range.
INSTANTIATE_TEST_SUITE_P(Texts, DotTextToFloatBadTest,
                         testing::Values(QString(), QString("   "), QString("abc"), QString("1,5"),
                                         QString("1,000.5"), QString("1.5.2"), QString("1e400"),
                                         QString("-1e400"), QString("nan"), QString("inf"), QString("5.121'"),
                                         QString(400, '9'), QString("1") + QString(100000, 'x')));

TEST(WithNumericMonthTest, ReplacesMonthNamesByNumbers)
{
    // Both the three- and four-letter month name forms become 'MM'; numeric month patterns pass
    // through unchanged.
    EXPECT_EQ(WithNumericMonth("dd-MMM-yyyy"), "dd-MM-yyyy");
    EXPECT_EQ(WithNumericMonth("MMMM d, yyyy"), "MM d, yyyy");
    EXPECT_EQ(WithNumericMonth("dd.MM.yyyy"), "dd.MM.yyyy");
    EXPECT_EQ(WithNumericMonth("M/d/yy"), "M/d/yy");
}

TEST(ShortDateFormatTest, StartsFromTheLocaleAndShowsDatesInTheFormatSet)
{
    EXPECT_FALSE(ShortDateFormat().isEmpty());
    // The guard restores the starting format when the test ends, and SQLDateText must ignore the
    // format set here.
    ShortDateFormatGuard dayFirst("dd.MM.yyyy");
    EXPECT_EQ(ShortDateText(kMonday5March2012), "05.03.2012");
    EXPECT_EQ(SQLDateText(kMonday5March2012), "2012-03-05");
}

// Runs a test in a zone with summer time, where 02:30 on 25 March 2012 does not exist.
class SummerTimeZoneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Remembers both the value and whether TZ was set at all, since an unset TZ and an empty
        // TZ mean different zones to the C library.
        previousZone_ = qgetenv("TZ");
        hadZone_ = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Makes the C runtime reread TZ so local-time conversions use the new zone.
        tzset();
        // If 02:30 on that day is still valid, the zone data is missing and the summer-time checks
        // would prove nothing.
        if (QDateTime(QDate(2012, 3, 25), QTime(2, 30)).isValid())
            GTEST_SKIP() << "no time zone data for Europe/Berlin";
    }
    void TearDown() override
    {
        if (hadZone_)
            qputenv("TZ", previousZone_);
        else
            qunsetenv("TZ");
        // Rereads TZ after the restore so later tests get the original zone again.
        tzset();
    }

private:
    QByteArray previousZone_;
    bool hadZone_ = false;
};

TEST_F(SummerTimeZoneTest, SkippedClockTimesMoveForwardInsteadOfBecomingInvalid)
{
    // 40993 is 20 days after 40973 (5 March 2012), so it is 25 March 2012, and 2.5 / 24 adds
    // 02:30. 27 March 2012 is a Tuesday, so start day 1 goes back to Sunday 25 March at 02:30.
    // Each path must land on 03:30.
    EXPECT_EQ(SQLDateTimeText(ParseSQLDateTime("2012-03-25 02:30")), "2012-03-25 03:30:00.000");
    EXPECT_EQ(SQLDateTimeText(DaysToDateTime(40993 + 2.5 / 24)), "2012-03-25 03:30:00.000");
    EXPECT_EQ(SQLDateTimeText(WeekStartDate(1, At(2012, 3, 27, 2, 30))), "2012-03-25 03:30:00.000");
}

struct DaysCase
{
    QDateTime dateTime;
    double days;
};

class DateTimeDaysTest : public testing::TestWithParam<DaysCase>
{
};

TEST_P(DateTimeDaysTest, ConvertsBothWays)
{
    EXPECT_DOUBLE_EQ(DateTimeToDays(GetParam().dateTime), GetParam().days);
    EXPECT_EQ(DaysToDateTime(GetParam().days), GetParam().dateTime);
}

// The whole part counts days from 30 December 1899 and the fraction gives the time of day, so
// 40973.75 is 5 March 2012 at 18:00. Before that day the fraction still adds time on the negative
// side, so -1.25 is 29 December 1899 at 06:00, not -0.75. The range runs from 1 January of year 1
// (-693593) to 31 December 9999 (2958465).
INSTANTIATE_TEST_SUITE_P(Values, DateTimeDaysTest,
                         testing::Values(DaysCase{At(1899, 12, 30, 12), 0.5}, DaysCase{At(1899, 12, 31), 1},
                                         DaysCase{At(2012, 3, 5), 40973},
                                         DaysCase{At(2012, 3, 5, 18), 40973.75},
                                         DaysCase{At(1899, 12, 29, 6), -1.25}, DaysCase{At(1899, 12, 29), -1},
                                         DaysCase{At(1, 1, 1), -693593},
                                         DaysCase{At(9999, 12, 31), 2958465}));

TEST(DateTimeDaysEdgeTest, ZeroStandsForNoDate)
{
    EXPECT_EQ(DateTimeToDays(QDateTime()), 0);
    // Zero means no date, so a null QDateTime gives 0 and 0 gives a null QDateTime.
    EXPECT_TRUE(DaysToDateTime(0).isNull());
}

TEST(DateTimeDaysEdgeTest, KeepsMillisecondsAndRollsRoundedMidnightOver)
{
    const QDateTime moment = At(2012, 3, 5, 14, 7, 9, 45);
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(moment)), moment);
    // 40973.9999999999 is about 9 µs short of midnight. Rounding to whole milliseconds gives
    // midnight of 6 March, not 23:59:59.999 or an invalid time.
    EXPECT_EQ(DaysToDateTime(40973.9999999999), At(2012, 3, 6));
}

TEST(DateTimeDaysEdgeTest, UnusableNumbersGiveNoDate)
{
    // 2958466 is one day past 31 December 9999 and -693594 one day before 1 January of year 1, so
    // these rows sit just outside the range accepted above.
    for (double days : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -693594.0})
        EXPECT_TRUE(DaysToDateTime(days).isNull()) << days;
}

namespace {

struct TTypedDateCase
{
    // Short date format whose field order decides how the typed digits are read.
    const char* Format;
    const char* Typed;
    QDate Date; // null: no date
};

class TypedDateTest : public ::testing::TestWithParam<TTypedDateCase>
{
};

TEST_P(TypedDateTest, ReadsAWholeDateInTheOrderOfTheFormatAndGuessesNothingElse)
{
    const TTypedDateCase& c = GetParam();
    // 15 December 2026 serves as today, which fixes the two-digit year window: '76' is 2076, fifty
    // years ahead, while '77' is 1977.
    const std::optional<QDate> date =
        TypedDate(QString::fromUtf8(c.Typed), QString::fromLatin1(c.Format), QDate(2026, 12, 15));
    EXPECT_EQ(date.value_or(QDate()), c.Date) << c.Format << " '" << c.Typed << "'";
}

// The typed separator need not match the format's, and the digits may run together as 8 or 6. A
// year-first ISO text is read under any format. Month names, three-digit years and a seven-digit
// run are rejected.
INSTANTIATE_TEST_SUITE_P(
    Formats, TypedDateTest,
    ::testing::Values(TTypedDateCase{"dd/MM/yyyy", "14/12/2026", QDate(2026, 12, 14)},
                      TTypedDateCase{"dd/MM/yyyy", " 1/2/2026 ", QDate(2026, 2, 1)},
                      TTypedDateCase{"dd.MM.yyyy", "14.12.26", QDate(2026, 12, 14)},
                      TTypedDateCase{"dd.MM.yyyy", "14-12-2026", QDate(2026, 12, 14)},
                      TTypedDateCase{"M/d/yyyy", "12/14/2026", QDate(2026, 12, 14)},
                      TTypedDateCase{"M/d/yy", "12/14/26", QDate(2026, 12, 14)},
                      TTypedDateCase{"M/d/yyyy", "2026-12-14", QDate(2026, 12, 14)},
                      TTypedDateCase{"dd.MM.yyyy", "2026-12-14", QDate(2026, 12, 14)},
                      TTypedDateCase{"dd.MM.yyyy", "14122026", QDate(2026, 12, 14)},
                      TTypedDateCase{"dd.MM.yyyy", "141226", QDate(2026, 12, 14)},
                      TTypedDateCase{"yyyy-MM-dd", "2026/12/14", QDate(2026, 12, 14)},
                      // Two-digit years within fifty years of today.
                      TTypedDateCase{"dd.MM.yy", "01.01.76", QDate(2076, 1, 1)},
                      TTypedDateCase{"dd.MM.yy", "01.01.77", QDate(1977, 1, 1)},
                      TTypedDateCase{"dd.MM.yy", "01.01.80", QDate(1980, 1, 1)},
                      // No date in the format's order, or no such day: nothing.
                      TTypedDateCase{"M/d/yyyy", "14/12/2026", QDate()},
                      TTypedDateCase{"dd/MM/yyyy", "31/02/2026", QDate()},
                      TTypedDateCase{"dd/MM/yyyy", "14/12/026", QDate()},
                      TTypedDateCase{"dd/MM/yyyy", "14 Dec 2026", QDate()},
                      TTypedDateCase{"dd/MM/yyyy", "1412202", QDate()},
                      TTypedDateCase{"dd/MM/yyyy", "", QDate()}));

} // namespace
