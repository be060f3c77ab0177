#pragma once
// The rows a project plan is made from and turned into: the project, the rates of the people who
// work on it (Users), its tasks with their estimates, and cost items as expenses. Every value is
// bound.
//
// The writes are steps of one import; the caller runs them inside its own write transaction
// (RunWriteTransaction), so a failure leaves nothing of the import behind.
//
// A client reference that is empty matches rows whose client is NULL or the empty text, as every
// reader of the schema treats both alike.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TDM;

// --- Import steps ---------------------------------------------------------------------------------

// Edits the project with this ID, or appends it: the description, and active.
void SaveImportedProject(TDM& dm, const QString& projectID, const QString& description);
// Edits the Users row with this login ID, or appends it, with the rate.
void SaveImportedUserRate(TDM& dm, const QString& loginID, double rate);
// Whether a task row has this description.
bool TaskDescriptionExists(TDM& dm, const QString& description);
bool TaskIDExists(TDM& dm, const QString& taskID);
void InsertImportedTask(TDM& dm, const QString& taskID, const QString& description, const QString& projectID,
                        bool active);

struct TImportedEstimate
{
    QString ProjectID;
    QString TaskID;
    double EstHrs = 0.0;
    double ActHrs = 0.0;
    double EstCost = 0.0;
    double ActCost = 0.0;
    // A null date is stored as NULL.
    QDate EstStart;
    QDate EstFinish;
    QDate ActStart;
    QDate ActFinish;
};
void InsertImportedEstimate(TDM& dm, const TImportedEstimate& estimate);
// An expense of the project (and the task, when not empty) with this amount and description.
void InsertImportedExpense(TDM& dm, const QString& projectID, const QString& taskID, double amount,
                           const QString& description);

// --- Export rows -----------------------------------------------------------------------------------

struct TPlanEstimateRow
{
    double EstCost = 0.0;
    double ActCost = 0.0;
    QDate EstStart;
    QDate EstFinish;
    QDate ActStart;
    QDate ActFinish;
};

// The time records of a task: the first and the last day and the hours.
struct TPlanTimeRows
{
    QDate FirstDay;
    QDate LastDay;
    double Hours = 0.0;
};

struct TPlanTaskRows
{
    QString TaskID;
    QString Description;
    double Rate = 0.0;
    // The task's first estimate for the project and its client, when it has one.
    std::optional<TPlanEstimateRow> Estimate;
    // Its time records for the project and client, when it has any.
    std::optional<TPlanTimeRows> Time;
    // The sum of its expenses for the project and client.
    double Expenses = 0.0;
};

struct TPlanProjectRows
{
    QString ProjectID;
    QString Description;
    double Rate = 0.0;
    QString ClientID;
    // The rate of the project's client; 0 without a client.
    double ClientRate = 0.0;
    // The tasks of the project, by TaskID.
    QList<TPlanTaskRows> Tasks;
};

// What the export of the project needs; none when no project has this ID. Throws EDatabaseError.
std::optional<TPlanProjectRows> ReadProjectPlanRows(TDM& dm, const QString& projectID);
