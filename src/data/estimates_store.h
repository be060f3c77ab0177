#pragma once
// Estimates: the planned and the actual hours, cost and dates of a piece of work for an employee,
// client, project and task. The database numbers them.

#include "data/record_store.h"

#include <QDate>
#include <QString>
#include <QVariant>

class TDM;

struct TEstimate
{
    // The number the database gave the estimate; invalid for one not stored yet.
    QVariant EstimateID;
    // Empty texts are stored as NULL.
    QString Description;
    QString EmployeeID;
    QString ClientID;
    QString ProjectID;
    QString TaskID;
    int EstHrs = 0;
    int ActHrs = 0;
    double EstCost = 0.0;
    double ActCost = 0.0;
    QDate EstStart;
    QDate EstFinish;
    QDate ActStart;
    QDate ActFinish;
    int Priority = 0;
    int Status = 0;
};

const TRecordTable& EstimatesTable();

// Writes the estimate over the stored one when it has a number that is still stored, else inserts it.
// Returns its number (invalid where the database cannot tell a new one). Throws EDatabaseError.
QVariant SaveEstimate(TDM& dm, const TEstimate& estimate);
