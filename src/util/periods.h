#pragma once
// Timesheet periods: which days a period holds, which grid column shows which day, how day headers
// and hints read, which past periods an employee may still edit, and how dates are written into SQL
// for each database kind.
//
// The grid's columns 0 to 4 hold the account (client, project, task, phase, action); the day columns
// follow from column 5, one per day of the period; then the comment column.
//
// startOfWeek is the configured first day of the week, 0 = Sunday ... 6 = Saturday.

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

// The values are those stored in the configuration.
enum class TPeriodKind
{
    Daily = 0,
    Weekly = 1,
    BiWeekly = 2,
    Monthly = 3
};

// The stored setting as a period kind; a value outside 0 to 3 is read as weekly, the default.
TPeriodKind PeriodKindFromSetting(int timesheetEntryPeriod);

constexpr int kFirstDayColumn = 5;

// The inclusive range of dates from First to Last.
struct TDateRange
{
    QDate First;
    QDate Last;
};

QDate PeriodStart(TPeriodKind kind, int startOfWeek, const QDate& date);
QDate PeriodEnd(TPeriodKind kind, const QDate& periodStart);
int PeriodDayCount(TPeriodKind kind, const QDate& periodStart);
// The grid column that holds the comment for a period containing date; the day columns end before it.
int CommentsColumn(TPeriodKind kind, const QDate& date);
// "Date:" or "Week start date:"; not translated.
QString DateLabelText(TPeriodKind kind);

// The grid column of a stored date. Weekly periods place a date by its weekday, so a date of another
// week lands in the column of the same weekday; bi-weekly periods use the second week's columns for
// dates from periodStart + 7 on.
int ColumnOfDate(TPeriodKind kind, int startOfWeek, const QDate& periodStart, const QDate& workDate);
QDate DateOfColumn(const QDate& periodStart, int column);
QDate PreviousPeriodStart(TPeriodKind kind, const QDate& periodStart);
// Submitting, approving and their status checks always cover the seven days from the period start.
TDateRange ApprovalWeek(const QDate& periodStart);

// The date the date picker shows at start-up.
QDate InitialPickerDate(TPeriodKind kind, int startOfWeek, bool defaultPrevWeek, const QDate& today);
// Whether an employee of securityLevel may no longer enter time for the period starting on
// periodStart: only ordinary users are limited, to pastTimeEntryPeriod whole weeks back from the start
// of the current week; 0 weeks means no limit.
bool IsPastEntryClosed(int pastTimeEntryPeriod, int startOfWeek, QChar securityLevel,
                       const QDate& periodStart, const QDate& today);

// The header texts of the day columns: running days of the month for a monthly period, otherwise
// two-letter weekday names ("Su", "Mo", ...) starting at the day number firstValue.
QStringList DayHeaderTexts(TPeriodKind kind, int firstValue, int dayColumnCount);
// The firstValue for DayHeaderTexts: the day number of shownDate (daily), the first day of the week
// (weekly, bi-weekly) or 1 (monthly).
int DayHeaderFirstValue(TPeriodKind kind, int startOfWeek, const QDate& shownDate);
// The hint over a day column's header: for a monthly period the weekday name of the day the header
// names in the picker's month, otherwise the column's date in the short date format. Empty when the
// header names no day of that month.
QString DayHintText(TPeriodKind kind, const QString& headerText, const QDate& pickerDate,
                    const QDate& periodStart, int column);

