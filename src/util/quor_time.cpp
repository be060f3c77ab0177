/*
 * Implements the date, time and number helpers declared in quor_time.h. Every local date-time it
 * returns is built through LocalDateTime, so a clock time the local zone skips is moved forward
 * instead of coming back invalid. The short date format lives in a function-local static that
 * ShortDateFormat fills from the default locale on its first call, unless SetShortDateFormat
 * stored one first; ShortDateText reads it. TypedDate first tries the ISO form, then uses
 * DateOrder, DigitParts, DateOfParts and FullYear in that order. Failed conversions throw
 * EConvertError with the offending text quoted.
 */
#include "util/quor_time.h"

#include "util/errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Day 0 of the stored day counts, and the date SQLDateText writes for a null date.
const QDate kZeroDate(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;
// The dates a stored day count may name: 1 January 0001 to 31 December 9999.
constexpr double kFirstStoredDay = -693593;
// DaysToDateTime accepts anything below kLastStoredDay + 1, so every fraction of the last day is
// still accepted.
constexpr double kLastStoredDay = 2958465;
// A date-time text is never longer than this; anything longer is rejected before matching.
constexpr int kMaxDateTimeTextLength = 40;
// Error messages quote at most this many characters of the text and append "..." when it was cut.
constexpr int kMaxQuotedLength = 60;

QString QuotedForMessage(const QString& text)
{
    const QString shown = text.size() > kMaxQuotedLength ? text.left(kMaxQuotedLength) + "..." : text;
    return "'" + shown + "'";
}

[[noreturn]] void ThrowBadDateTime(const QString& text)
{
    throw EConvertError(QuotedForMessage(text) + " is not a valid date and time");
}

[[noreturn]] void ThrowBadFloat(const QString& text)
{
    throw EConvertError(QuotedForMessage(text) + " is not a valid floating point value");
}

QString TwoDigits(int value)
{
    // Pads to at least two digits with leading zeros: 5 gives "05", while 123 stays "123".
    return QString("%1").arg(value, 2, 10, QChar('0'));
}

// A clock time that the local zone skips (the hour lost when summer time starts) would make an
// invalid QDateTime; it is moved forward by the length of the gap instead, as a wall clock would.
QDateTime LocalDateTime(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time, Qt::LocalTime);
    // Only the summer-time gap goes on: a valid result, or an invalid date or time, is returned as
    // it is.
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    const QDateTime asIfUtc(date, time, Qt::UTC);
    // Example with offset +1h and a gap from 02:00 to 03:00: 02:30 read as UTC, minus one hour, is
    // 01:30 UTC, which shows as 03:30 local after the clocks moved to +2h.
    const int offsetBeforeGap = asIfUtc.addDays(-1).toLocalTime().offsetFromUtc();
    return asIfUtc.addSecs(-offsetBeforeGap).toLocalTime();
}

// Division results such as 2.1 / 0.3 = 7.000000000000001 must count as the whole (or half) number
// they stand for, or rounding up would add a whole increment.
double SnappedToHalves(double quotient)
{
    const double nearestHalf = std::round(quotient * 2) / 2;
    // The tolerance grows with the quotient's size. For 7.000000000000001 the nearest half is 7
    // and the difference lies well within 7e-9, so 7 is returned.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(quotient));
    return std::fabs(quotient - nearestHalf) <= tolerance ? nearestHalf : quotient;
}

double RoundHalfToEven(double value)
{
    const double nearest = std::round(value); // halves away from zero
    // An exact half that std::round sent to an odd number steps back one toward zero: 2.5 gives 3,
    // then 2; -2.5 gives -3, then -2; 3.5 gives 4 and is kept.
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(nearest, 2.0) != 0)
        return nearest - std::copysign(1.0, value);
    return nearest;
}

double ParsedFiniteNumber(QLocale locale, const QString& text, bool* ok)
{
    // With group separators rejected, "1,234" fails in a locale whose group separator is the comma
    // instead of reading as 1234. Blanks at the ends are trimmed first.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    const double value = locale.toDouble(text.trimmed(), ok);
    // A text that reads as infinity or NaN is reported as not parsed.
    if (*ok && !std::isfinite(value))
        *ok = false;
    return value;
}

std::optional<QString>& StoredShortDateFormat()
{
    // Empty until ShortDateFormat fills it or SetShortDateFormat stores a format; initialised
    // once, on the first call.
    static std::optional<QString> format;
    return format;
}

} // namespace

int DayNumber(const QDate& date)
{
    if (!date.isValid())
        return 0;
    // Qt's Sunday 7 becomes 0 by the modulo, then 1; Monday 1 becomes 2, and Saturday 6 becomes 7.
    return date.dayOfWeek() % 7 + 1; // Qt: Monday 1 ... Sunday 7
}

QString SQLDateText(const QDate& date)
{
    // The year is padded to four digits, so year 5 is written as "0005".
    const QDate shown = date.isValid() ? date : kZeroDate;
    return QString("%1-%2-%3")
        .arg(shown.year(), 4, 10, QChar('0'))
        .arg(TwoDigits(shown.month()), TwoDigits(shown.day()));
}

QString SQLDateTimeText(const QDateTime& dateTime)
{
    // An invalid date-time falls back in both parts, giving "1899-12-30 00:00:00.000".
    const QTime time = dateTime.isValid() ? dateTime.time() : QTime(0, 0);
    return SQLDateText(dateTime.isValid() ? dateTime.date() : QDate()) + " " +
           QString("%1:%2:%3.%4")
               .arg(TwoDigits(time.hour()), TwoDigits(time.minute()), TwoDigits(time.second()))
               .arg(time.msec(), 3, 10, QChar('0'));
}

QDateTime ParseSQLDateTime(const QString& text)
{
    // Groups 1 to 3 hold the date, 4 and 5 the hour and minute, 6 the seconds and 7 up to three
    // fraction digits. Seconds may only follow minutes, and the fraction may only follow seconds.
    // Absent groups capture empty text, which toInt reads as 0.
    static const QRegularExpression pattern(
        R"(^\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2}))"
        R"((?:\s+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:\.([0-9]{1,3}))?)?)?\s*$)");
    // Texts that are too long throw at once, without being matched.
    if (text.size() > kMaxDateTimeTextLength)
        ThrowBadDateTime(text);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        ThrowBadDateTime(text);

    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QString millis = match.captured(7);
    // "5" after the point is half a second, not five milliseconds.
    const int msec = millis.isEmpty() ? 0 : QString(millis).leftJustified(3, '0').toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), msec);
    // Digits of the right length can still name no date or time, as in "2026-02-30" or hour 25,
    // and throw here.
    if (!date.isValid() || !time.isValid())
        ThrowBadDateTime(text);
    return LocalDateTime(date, time);
}

int MonthDayCount(const QDate& date)
{
    return date.daysInMonth();
}

QDate MonthFirstDate(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate MonthLastDate(int year, int month)
{
    if (month < 1 || month > 12)
        return QDate();
    const QDate first(year, month, 1);
    // For February 2024 this adds 29 - 1 = 28 days to the 1st, giving 29 February.
    return first.addDays(first.daysInMonth() - 1);
}

int MonthDayOf(const QDate& date)
{
    return date.day();
}

int MonthNumber(const QDate& date)
{
    return date.month();
}

int YearNumber(const QDate& date)
{
    return date.year();
}

QDate WeekStartDate(int startDay, const QDate& date)
{
    if (!date.isValid())
        return QDate();
    // The second modulo keeps the count between 0 and 6. With startDay 2 (Monday) and a Sunday
    // (1): (1 - 2) % 7 = -1, then -1 + 7 = 6, so the date moves back six days to a Monday.
    const int daysBack = ((DayNumber(date) - startDay) % 7 + 7) % 7;
    return date.addDays(-daysBack);
}

QDateTime WeekStartDate(int startDay, const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QDateTime();
    // The date is rebuilt through LocalDateTime, so the time of day is kept even on a day whose
    // clock skips it.
    return LocalDateTime(WeekStartDate(startDay, dateTime.date()), dateTime.time());
}

QString WeekdayName(int dayNumber)
{
    static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    if (dayNumber < 1 || dayNumber > 7)
        return QString();
    return QString::fromLatin1(names[dayNumber - 1]);
}

QString WeekdayAbbrev(int n, int length)
{
    if (length <= 0)
        return QString();
    // Numbers below 8, including 0 and negative ones, pass unchanged, and WeekdayName turns those
    // below 1 into an empty text; 13 gives 6, Friday.
    const QString name = WeekdayName(n < 8 ? n : n % 7);
    return name.left(length);
}

bool IsWorkday(const QDate& date)
{
    const int day = DayNumber(date);
    // An invalid date has day number 0 and is not a workday.
    return day >= 2 && day <= 6;
}

double RoundToIncrement(bool roundUp, double increment, double value)
{
    // This check also keeps the division below from dividing by zero.
    if (increment == 0)
        return 0;
    const double quotient = SnappedToHalves(value / increment);
    // Increment 0.25 and value 0.375 give quotient 1.5, which rounds to the even 2, so the result
    // is 0.5. Rounding 0.3 up gives ceil(1.2) = 2, also 0.5.
    return increment * (roundUp ? std::ceil(quotient) : RoundHalfToEven(quotient));
}

double TextToFloatOrZero(const QString& text)
{
    bool ok = false;
    const double value = ParsedFiniteNumber(QLocale(), text, &ok);
    return ok ? value : 0;
}

QString FloatToDotText(double value)
{
    // QString::number ignores the default locale, so the separator is always "."; large or tiny
    // numbers come out in exponent form, such as "1e+20".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double DotTextToFloat(const QString& text)
{
    bool ok = false;
    const double value = ParsedFiniteNumber(QLocale::c(), text, &ok);
    if (!ok)
        ThrowBadFloat(text);
    return value;
}

QString ShortDateFormat()
{
    std::optional<QString>& format = StoredShortDateFormat();
    // Filled only while nothing is stored, so a later QLocale::setDefault does not change a format
    // that was already read.
    if (!format)
        format = QLocale().dateFormat(QLocale::ShortFormat);
    return *format;
}

void SetShortDateFormat(const QString& format)
{
    StoredShortDateFormat() = format;
}

QString WithNumericMonth(const QString& format)
{
    QString result = format;
    // "MMMM" is tried first: replacing "MMM" inside "MMMM" would leave "MMM". Only the first
    // occurrence is replaced.
    for (const QString& monthName : {QStringLiteral("MMMM"), QStringLiteral("MMM")}) {
        const qsizetype at = result.indexOf(monthName);
        if (at >= 0)
            return result.replace(at, monthName.size(), "MM");
    }
    return result;
}

QString ShortDateText(const QDate& date)
{
    return QLocale().toString(date, ShortDateFormat());
}

namespace {

// The order of day, month and year in a date format ("M/d/yy": month, day, year).
QString DateOrder(const QString& format)
{
    QString order;
    for (const QChar c : format) {
        // Only the first d, M and y count, so "dd.MM.yyyy" gives "dMy"; a format lacking one of
        // them falls back to "dMy".
        const QChar field = c == u'd' ? u'd' : c == u'M' ? u'M' : c == u'y' ? u'y' : QChar();
        if (!field.isNull() && !order.contains(field))
            order += field;
    }
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

int FullYear(int year, int digits, const QDate& today)
{
    if (digits != 2)
        return year;
    // Two-digit years land after today's year minus 50, up to today's year plus 50. In 2026, 26
    // gives 2026 and 80 gives 2080, which is above 2076, so 1980.
    int full = today.year() / 100 * 100 + year;
    if (full > today.year() + 50)
        full -= 100;
    else if (full <= today.year() - 50)
        full += 100;
    return full;
}

std::optional<QDate> DateOfParts(const QStringList& parts, const QString& order, const QDate& today)
{
    int day = 0, month = 0, year = 0, yearDigits = 0;
    for (int i = 0; i < 3; ++i) {
        const int value = parts[i].toInt();
        if (order[i] == u'd')
            day = value;
        else if (order[i] == u'M')
            month = value;
        else {
            year = value;
            yearDigits = int(parts[i].size());
        }
    }
    // A one- or three-digit year is rejected rather than guessed.
    if (yearDigits != 2 && yearDigits != 4)
        return std::nullopt;
    const QDate date(FullYear(year, yearDigits, today), month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Bare digits split by the order: two for the day and the month, two or four for the year.
std::optional<QStringList> DigitParts(const QString& digits, const QString& order)
{
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // Six digits give a two-digit year and eight a four-digit one: "141226" in "dMy" order splits
    // into "14", "12" and "26".
    const int yearLength = int(digits.size()) - 4;
    QStringList parts;
    int at = 0;
    for (const QChar field : order) {
        const int length = field == u'y' ? yearLength : 2;
        parts << digits.mid(at, length);
        at += length;
    }
    return parts;
}

} // namespace

std::optional<QDate> TypedDate(const QString& text, const QString& format, const QDate& today)
{
    const QString typed = text.trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // The ISO form is tried before the format's order, so "2026-12-14" reads year first in every
    // format.
    if (const QRegularExpressionMatch match = iso.match(typed); match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    const QString order = DateOrder(format);
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,4})[/.\\- ](\\d{1,4})[/.\\- ](\\d{1,4})$"));
    if (const QRegularExpressionMatch match = separated.match(typed); match.hasMatch())
        return DateOfParts({match.captured(1), match.captured(2), match.captured(3)}, order, today);
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (digits.match(typed).hasMatch()) {
        if (const std::optional<QStringList> parts = DigitParts(typed, order))
            return DateOfParts(*parts, order, today);
    }
    return std::nullopt;
}

double DateTimeToDays(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const double wholeDays = static_cast<double>(kZeroDate.daysTo(dateTime.date()));
    const double dayFraction = dateTime.time().msecsSinceStartOfDay() / static_cast<double>(kMsecsPerDay);
    // The sign applies to the fraction as well: 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    return wholeDays >= 0 ? wholeDays + dayFraction : wholeDays - dayFraction;
}

QDateTime DaysToDateTime(double days)
{
    if (days == 0 || !std::isfinite(days) || days < kFirstStoredDay || days >= kLastStoredDay + 1)
        return QDateTime();
    const double wholeDays = std::trunc(days);
    // The fraction is taken as a positive amount, so -1.25 gives whole -1 and 6 hours: 1899-12-29
    // 06:00, matching DateTimeToDays.
    qint64 msecs = std::llround(std::fabs(days - wholeDays) * kMsecsPerDay);
    QDate date = kZeroDate.addDays(static_cast<qint64>(wholeDays));
    // Rounding can reach a full day, as with a fraction of 0.9999999999. QTime cannot hold 24:00,
    // so the time carries into the next date.
    if (msecs >= kMsecsPerDay) { // rounded up to the next midnight
        date = date.addDays(1);
        msecs = 0;
    }
    return LocalDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}
