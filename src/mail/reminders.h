#pragma once
// Reminder mails. About once a week one running copy of the program reminds every employee who has
// not submitted a timesheet for the previous period and, when managers approve timesheets, tells
// each manager which of their employees still have unapproved time in it.
//
// The copies of a division coordinate through the shared options alone: [MailOptions] LastCheck is
// the day of the last run whose reminders all went out, and Lock the moment a copy started a run.
// A lock older than one hour is taken to be left behind by a copy that stopped mid-run.

#include "util/periods.h"

#include <QDate>
#include <QDateTime>

class TConfig;
class TDM;

// The period before the one today falls in: yesterday for daily periods, the week or two weeks
// before the current week, or the previous calendar month. startOfWeek: 0 = Sunday ... 6 = Saturday.
TDateRange PreviousTimesheetPeriod(TPeriodKind kind, int startOfWeek, const QDate& today);

// One reminder run. Reloads the shared options; does nothing when LastCheck is within the last seven
// days or another copy's lock is younger than an hour. Otherwise publishes its own lock, sends the
// manager notices and one reminder per employee with a missing timesheet, moves LastCheck to today
// when every reminder went out, and releases the lock on every path. A failed or throwing send is
// noted in the mail log or the error log and the run goes on; database errors end the run and reach
// the caller once the lock is released.
void CheckForUnsubmittedTimesheets(TDM& dm, TConfig& config, const QDate& today, const QDateTime& now);

// The run of the program's timer: the program's data module and configuration, and the clock.
// Does nothing unless the database is ready. Database errors reach the caller.
void CheckForUnsubmittedTimesheets();
