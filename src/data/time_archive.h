#pragma once
// Old time records move out of EmployeeTime into EmployeeTimeArchive, a table of the same columns,
// so that the live table stays small; chosen archived records move back. A move copies every
// column but ID (the receiving table numbers the row anew) and keeps every flag as it was, the
// Archived flag included; the copy and the delete run in one transaction, so a failure leaves both
// tables as they were.

#include <QDate>
#include <QList>
#include <QVariant>

class TDM;

// Moves the time records dated before the day into the archive. Returns how many moved. Throws
// EDatabaseError; nothing moves then.
int ArchiveTimeRecords(TDM& dm, const QDate& before);

// Moves the archive rows with these IDs back into EmployeeTime, under new IDs. Returns how many
// moved (an ID no row has moves nothing). Throws EDatabaseError; nothing moves then.
int UnarchiveTimeRecords(TDM& dm, const QList<QVariant>& archiveIDs);
