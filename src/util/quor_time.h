#pragma once
// Time utilities used throughout the program: SQL date texts, month and week arithmetic, weekday
// names, rounding to an increment, and number texts that are independent of the user's settings.
//
// Dates are QDate, date-times are QDateTime in local time. Day numbers run 1 = Sunday, 2 = Monday,
// ... 7 = Saturday (unlike Qt's dayOfWeek, which starts the week on Monday).
//
// None of these functions changes a process-wide setting: the texts meant for SQL and for option
// files are always built with "-", ":" and "." whatever QLocale::setDefault says.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Day number of a date: 1 = Sunday ... 7 = Saturday; 0 for an invalid date.
int DayNumber(const QDate& date);

// "yyyy-MM-dd". A null date is written as the zero date, "1899-12-30".
QString SQLDateText(const QDate& date);
// "yyyy-MM-dd hh:mm:ss.zzz", 24-hour clock. A null date-time is the zero date at midnight.
QString SQLDateTimeText(const QDateTime& dateTime);
// Reads "yyyy-M-d" optionally followed by a blank and "h:mm", "h:mm:ss" or "h:mm:ss.zzz" (the form
// SQLDateTimeText writes). Blanks around the text are ignored. Throws EConvertError on anything else.
QDateTime ParseSQLDateTime(const QString& text);

int MonthDayCount(const QDate& date);
QDate MonthFirstDate(const QDate& date);
// The last day of the month; a null date when month is outside 1 to 12.
QDate MonthLastDate(int year, int month);
int MonthDayOf(const QDate& date);
int MonthNumber(const QDate& date);
int YearNumber(const QDate& date);

// The latest date on or before the given one whose day number is startDay (1 to 7).
QDate WeekStartDate(int startDay, const QDate& date);
// As above; the result keeps the time of day of dateTime.
QDateTime WeekStartDate(int startDay, const QDateTime& dateTime);

// "Sunday" ... "Saturday" for 1 to 7; empty for any other number.
QString WeekdayName(int dayNumber);
// The first length letters of the weekday name of n; numbers from 8 on are taken mod 7, so 8 is
// Sunday and 14 gives an empty text.
QString WeekdayAbbrev(int n, int length);
// Monday to Friday.
bool IsWorkday(const QDate& date);

// 0 when increment is 0; otherwise value rounded to a multiple of increment: up when roundUp is set,
// else to the nearest multiple with halves going to the even neighbour.
double RoundToIncrement(bool roundUp, double increment, double value);

// A number in the user's number format (QLocale()); anything that is not a finite number gives 0.
double TextToFloatOrZero(const QString& text);
// The shortest text that reads back as the same number, with "." as decimal separator.
QString FloatToDotText(double value);
// A number written with "." as decimal separator; throws EConvertError on a bad or non-finite text.
double DotTextToFloat(const QString& text);

// The process-wide short date format used to show dates to the user (a QLocale date format). It
// starts as the default locale's short format; start-up adjusts it with WithNumericMonth.
QString ShortDateFormat();
void SetShortDateFormat(const QString& format);
// The format with its month name ("MMMM", else "MMM") replaced by the month number "MM".
QString WithNumericMonth(const QString& format);
// A date in the short date format, with the default locale's day names.
QString ShortDateText(const QDate& date);

// A whole date as a user types it into a field shown in format: its day, month and year in the
// format's order, apart by any of "/", ".", "-" or a blank ("14/12/2026", "14.12.26" for a
// day-month-year format), or as bare digits ("14122026", "141226"), or "2026-12-14" in any format.
// A two-digit year falls within fifty years of today. Nothing else is guessed: none for text that is
// no date in that order, or a day the calendar does not have.
std::optional<QDate> TypedDate(const QString& text, const QString& format, const QDate& today);

// Date-times stored as real numbers: days since 30 December 1899 with the time of day as fraction
// (before that day the whole part is negative and the fraction still counts forward into the day).
// 0 means "no date": a null or invalid QDateTime converts to 0, and 0 converts back to a null
// QDateTime. A non-finite or unrepresentable number also gives a null QDateTime.
double DateTimeToDays(const QDateTime& dateTime);
QDateTime DaysToDateTime(double days);
