/*
 * Maps a timesheet period kind and a date onto days, grid columns and header texts, using the date
 * helpers of quor_time. PeriodStart fixes a period's first day, and PeriodDayCount and PeriodEnd
 * fix its extent. ColumnOfDate and DateOfColumn translate between dates and the day columns that
 * begin at kFirstDayColumn. No state is kept, and today is always passed in.
 */
#include "util/periods.h"

#include "util/quor_time.h"
#include "util/security_levels.h"

namespace {

constexpr int kDaysPerWeek = 7;
// No day of a month has more digits; a longer run cannot name one.
constexpr int kMaxDayDigits = 2;

int FirstDayNumber(int startOfWeek)
{
    // Turns the 0-based startOfWeek of the configuration into the day number that WeekStartDate
    // and the headers take, for example 1 for 0.
    return startOfWeek + 1;
}

QDate CurrentWeekStart(int startOfWeek, const QDate& today)
{
    return WeekStartDate(FirstDayNumber(startOfWeek), today);
}

// The value of the first run of decimal digits in text; 0 when there is none or it is too long to
// be a day of the month.
int FirstDigitRunValue(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && !text[at].isDigit())
        ++at;
    int value = 0;
    int digits = 0;
    for (; at < text.size() && text[at].isDigit(); ++at, ++digits) {
        // A third digit means the run names no day: "Mo 12" gives 12, "123" gives 0, and text
        // without digits gives 0.
        if (digits == kMaxDayDigits)
            return 0;
        value = value * 10 + text[at].digitValue();
    }
    return value;
}

// Position of a weekday within a week that starts on startOfWeek, counted from the first day column.
int WeekdayColumn(int startOfWeek, const QDate& date)
{
    const int dayNumber = DayNumber(date);
    // Counts from the column of day number startOfWeek + 1 and wraps lower day numbers to the end:
    // for startOfWeek 1, day number 2 gives column 5, 3 gives 6 and 1 gives 11.
    if (startOfWeek < dayNumber)
        return 3 + (dayNumber - startOfWeek + 1);
    return 3 + (dayNumber - startOfWeek + 8);
}

} // namespace

TPeriodKind PeriodKindFromSetting(int timesheetEntryPeriod)
{
    switch (timesheetEntryPeriod) {
    case 0:
        return TPeriodKind::Daily;
    case 2:
        return TPeriodKind::BiWeekly;
    case 3:
        return TPeriodKind::Monthly;
    default:
        return TPeriodKind::Weekly;
    }
}

QDate PeriodStart(TPeriodKind kind, int startOfWeek, const QDate& date)
{
    switch (kind) {
    case TPeriodKind::Daily:
        return date;
    case TPeriodKind::Weekly:
    case TPeriodKind::BiWeekly:
        // A bi-weekly period starts on the week start of the given date, just as a weekly one
        // does, so its two weeks count from whichever week the date falls in.
        return WeekStartDate(FirstDayNumber(startOfWeek), date);
    case TPeriodKind::Monthly:
        return MonthFirstDate(date);
    }
    return date;
}

int PeriodDayCount(TPeriodKind kind, const QDate& periodStart)
{
    switch (kind) {
    case TPeriodKind::Daily:
        return 1;
    case TPeriodKind::Weekly:
        return kDaysPerWeek;
    case TPeriodKind::BiWeekly:
        return 2 * kDaysPerWeek;
    case TPeriodKind::Monthly:
        return MonthDayCount(periodStart);
    }
    return 1;
}

QDate PeriodEnd(TPeriodKind kind, const QDate& periodStart)
{
    if (kind == TPeriodKind::Monthly)
        return MonthLastDate(YearNumber(periodStart), MonthNumber(periodStart));
    // Other kinds end count - 1 days after the start: a weekly period starting on the 3rd ends on
    // the 9th.
    return periodStart.addDays(PeriodDayCount(kind, periodStart) - 1);
}

int CommentsColumn(TPeriodKind kind, const QDate& date)
{
    // The comment column directly follows the last day column: 12 for weekly, 19 for bi-weekly,
    // and 5 plus the month's day count for monthly.
    return kFirstDayColumn + PeriodDayCount(kind, date);
}

QString DateLabelText(TPeriodKind kind)
{
    const bool weekBased = kind == TPeriodKind::Weekly || kind == TPeriodKind::BiWeekly;
    return weekBased ? QStringLiteral("Week start date:") : QStringLiteral("Date:");
}

int ColumnOfDate(TPeriodKind kind, int startOfWeek, const QDate& periodStart, const QDate& workDate)
{
    switch (kind) {
    case TPeriodKind::Daily:
        return kFirstDayColumn;
    case TPeriodKind::Weekly:
        return WeekdayColumn(startOfWeek, workDate);
    case TPeriodKind::BiWeekly: {
        // A date seven or more days after the start belongs to the second week and moves seven
        // columns right, so column 6 becomes 13.
        const bool secondWeek = workDate >= periodStart.addDays(kDaysPerWeek);
        return WeekdayColumn(startOfWeek, workDate) + (secondWeek ? kDaysPerWeek : 0);
    }
    case TPeriodKind::Monthly:
        return MonthDayOf(workDate) + kFirstDayColumn - 1;
    }
    return kFirstDayColumn;
}

QDate DateOfColumn(const QDate& periodStart, int column)
{
    return periodStart.addDays(column - kFirstDayColumn);
}

QDate PreviousPeriodStart(TPeriodKind kind, const QDate& periodStart)
{
    if (kind == TPeriodKind::Monthly)
        return MonthFirstDate(periodStart.addDays(-1));
    return periodStart.addDays(-PeriodDayCount(kind, periodStart));
}

TDateRange ApprovalWeek(const QDate& periodStart)
{
    return {periodStart, periodStart.addDays(kDaysPerWeek - 1)};
}

QDate InitialPickerDate(TPeriodKind kind, int startOfWeek, bool defaultPrevWeek, const QDate& today)
{
    if (kind == TPeriodKind::Daily || kind == TPeriodKind::Monthly)
        return today;
    const QDate shownWeekDay = defaultPrevWeek ? today.addDays(-kDaysPerWeek) : today;
    return CurrentWeekStart(startOfWeek, shownWeekDay);
}

bool IsPastEntryClosed(int pastTimeEntryPeriod, int startOfWeek, QChar securityLevel,
                       const QDate& periodStart, const QDate& today)
{
    // A setting of zero or below sets no limit, and classes that IsManagerClass accepts are never
    // limited.
    if (pastTimeEntryPeriod <= 0 || IsManagerClass(securityLevel))
        return false;
    // With 2 weeks and a current week starting on the 15th, every period starting before the 1st
    // is closed.
    const QDate earliestOpen =
        CurrentWeekStart(startOfWeek, today).addDays(-kDaysPerWeek * pastTimeEntryPeriod);
    return periodStart < earliestOpen;
}

QStringList DayHeaderTexts(TPeriodKind kind, int firstValue, int dayColumnCount)
{
    QStringList texts;
    int value = firstValue;
    for (int i = 0; i < dayColumnCount; ++i) {
        if (kind == TPeriodKind::Monthly) {
            texts << QString::number(value);
            ++value;
        } else {
            texts << WeekdayAbbrev(value, 2);
            // Weekday numbers run round from 7 back to 1: starting at 6, the headers use 6, 7, 1,
            // 2 and so on.
            value = value % kDaysPerWeek + 1;
        }
    }
    return texts;
}

int DayHeaderFirstValue(TPeriodKind kind, int startOfWeek, const QDate& shownDate)
{
    switch (kind) {
    case TPeriodKind::Daily:
        return DayNumber(shownDate);
    case TPeriodKind::Weekly:
    case TPeriodKind::BiWeekly:
        return FirstDayNumber(startOfWeek);
    case TPeriodKind::Monthly:
        return 1;
    }
    return 1;
}

QString DayHintText(TPeriodKind kind, const QString& headerText, const QDate& pickerDate,
                    const QDate& periodStart, int column)
{
    if (kind == TPeriodKind::Monthly) {
        // The day comes from the header text, so a header without a digit run, or one naming a day
        // past the month's end, builds an invalid QDate.
        const QDate day(YearNumber(pickerDate), MonthNumber(pickerDate), FirstDigitRunValue(headerText));
        return WeekdayName(DayNumber(day));
    }
    const QDate date = DateOfColumn(periodStart, column);
    return date.isValid() ? ShortDateText(date) : QString();
}
