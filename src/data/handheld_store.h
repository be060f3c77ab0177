#pragma once
// What the handheld synchronisation reads and writes: the lists it copies to the device, and the
// time records the device sends back.

#include "data/sql.h"

#include <QDate>
#include <QList>
#include <QString>

class TDM;

enum class THandheldList
{
    Clients,
    Projects,
    Tasks,
};

// Runs the SELECT of a list on query: every row of the table, or, with limitToEmployee, the ID and
// description of the projects or tasks the employee is assigned to (the client list is never
// limited). Throws EDatabaseError.
[[nodiscard]] TRows OpenHandheldList(QSqlQuery& query, THandheldList list, const QString& employee,
                                     bool limitToEmployee);

// One time record as the handheld recorded it.
struct THandheldTime
{
    QString EmployeeID;
    QString ClientID;
    QString ProjectID;
    QString TaskID;
    QDate WorkDate;
    double Hours = 0;
    QString Comments;
    // Where it came from (the line of the handheld's file), for messages.
    int Line = 0;
};

// Inserts every record into EmployeeTime in one transaction; an empty client, project or task is
// written as NULL. When the database refuses a record nothing is inserted, failedRecord (when given)
// receives the index of that record and EDatabaseError is thrown.
void InsertHandheldTime(TDM& dm, const QList<THandheldTime>& records, qsizetype* failedRecord = nullptr);
