/*
 * Runs the SQL behind importing a project plan and reading one back for export, always through
 * dm.qry1 with bound values. Import steps check whether a row exists and then update or insert.
 * ReadProjectPlanRows reads the project and its tasks by TaskID. For each task it then reads the
 * first estimate, the time totals and the expense sum. Those three reads are narrowed by the
 * project's client through ClientCondition, which returns a SQL fragment and adds its bound value
 * to the caller's parameter list.
 */
#include "data/project_plan_store.h"

#include "data/data_module.h"
#include "data/sql.h"

namespace {

// The condition on the client column, with its value bound when there is one.
QString ClientCondition(const QString& clientID, TParams& params)
{
    // No value is bound in this branch, so the caller's params keep only the project and task.
    if (clientID.isEmpty())
        return QStringLiteral("(ClientID IS NULL OR ClientID = '')");
    // Appends to the caller's list, so the fragment and its binding always travel together. With
    // clientID "C1" the list grows from two to three entries; with "" it stays at two.
    params.append({QStringLiteral(":client"), clientID});
    return QStringLiteral("ClientID = :client");
}

TParams TaskParams(const QString& projectID, const QString& taskID)
{
    return {{QStringLiteral(":project"), projectID}, {QStringLiteral(":task"), taskID}};
}

std::optional<TPlanEstimateRow> ReadEstimate(TDM& dm, const QString& clientID, const QString& projectID,
                                             const QString& taskID)
{
    // The task parameters must exist before ClientCondition appends the client binding to the same
    // list.
    TParams params = TaskParams(projectID, taskID);
    const QString client = ClientCondition(clientID, params);
    TRows rows =
        Open(dm.qry1,
             QStringLiteral("SELECT EstCost, ActCost, EstStart, EstFinish, ActStart, ActFinish FROM Estimates"
                            " WHERE ProjectID = :project AND TaskID = :task AND %1 ORDER BY EstimateID")
                 .arg(client),
             params);
    // The ORDER BY EstimateID makes this the task's earliest estimate row; any later rows are
    // ignored.
    if (!rows.Next())
        return std::nullopt;
    return TPlanEstimateRow{rows.Real(QStringLiteral("EstCost")),  rows.Real(QStringLiteral("ActCost")),
                            rows.Date(QStringLiteral("EstStart")), rows.Date(QStringLiteral("EstFinish")),
                            rows.Date(QStringLiteral("ActStart")), rows.Date(QStringLiteral("ActFinish"))};
}

std::optional<TPlanTimeRows> ReadTime(TDM& dm, const QString& clientID, const QString& projectID,
                                      const QString& taskID)
{
    TParams params = TaskParams(projectID, taskID);
    const QString client = ClientCondition(clientID, params);
    TRows rows = Open(
        dm.qry1,
        QStringLiteral("SELECT COUNT(*) AS RecordCount, MIN(WorkDate) AS FirstDay, MAX(WorkDate) AS LastDay,"
                       " SUM(Hours) AS TotalHours FROM EmployeeTime"
                       " WHERE ProjectID = :project AND TaskID = :task AND %1")
            .arg(client),
        params);
    // An aggregate SELECT always yields one row, and with no matching records MIN, MAX and SUM are
    // NULL. The COUNT check turns that case into no value instead of a row of null dates.
    if (!rows.Next() || rows.Integer(QStringLiteral("RecordCount")) == 0)
        return std::nullopt;
    return TPlanTimeRows{rows.Date(QStringLiteral("FirstDay")), rows.Date(QStringLiteral("LastDay")),
                         rows.Real(QStringLiteral("TotalHours"))};
}

double ReadExpenseSum(TDM& dm, const QString& clientID, const QString& projectID, const QString& taskID)
{
    TParams params = TaskParams(projectID, taskID);
    const QString client = ClientCondition(clientID, params);
    TRows rows = Open(dm.qry1,
                      QStringLiteral("SELECT SUM(Amount) AS TotTaskExp FROM Expenses"
                                     " WHERE ProjectID = :project AND TaskID = :task AND %1")
                          .arg(client),
                      params);
    // The aggregate query returns one row whether or not any expense matches; 0.0 is used only
    // when no row can be read.
    return rows.Next() ? rows.Real(QStringLiteral("TotTaskExp")) : 0.0;
}

} // namespace

void SaveImportedProject(TDM& dm, const QString& projectID, const QString& description)
{
    const TParams params{{QStringLiteral(":project"), projectID},
                         {QStringLiteral(":description"), description}};
    // The check binds only :project, while the UPDATE or INSERT binds both values. Either way the
    // project ends up active.
    if (HasRows(dm.qry1, QStringLiteral("SELECT ProjectID FROM Projects WHERE ProjectID = :project"),
                {{QStringLiteral(":project"), projectID}}))
        Execute(dm.qry1,
                QStringLiteral(
                    "UPDATE Projects SET Description = :description, Active = 1 WHERE ProjectID = :project"),
                params);
    else
        Execute(
            dm.qry1,
            QStringLiteral(
                "INSERT INTO Projects (ProjectID, Description, Active) VALUES (:project, :description, 1)"),
            params);
}

void SaveImportedUserRate(TDM& dm, const QString& loginID, double rate)
{
    // An existing Users row keeps every column but Rate; a new one gets only the login and the
    // rate.
    const TParams params{{QStringLiteral(":login"), loginID}, {QStringLiteral(":rate"), rate}};
    if (HasRows(dm.qry1, QStringLiteral("SELECT LoginID FROM Users WHERE LoginID = :login"),
                {{QStringLiteral(":login"), loginID}}))
        Execute(dm.qry1, QStringLiteral("UPDATE Users SET Rate = :rate WHERE LoginID = :login"), params);
    else
        Execute(dm.qry1, QStringLiteral("INSERT INTO Users (LoginID, Rate) VALUES (:login, :rate)"), params);
}

bool TaskDescriptionExists(TDM& dm, const QString& description)
{
    return HasRows(dm.qry1, QStringLiteral("SELECT TaskID FROM Tasks WHERE Description = :description"),
                   {{QStringLiteral(":description"), description}});
}

bool TaskIDExists(TDM& dm, const QString& taskID)
{
    return HasRows(dm.qry1, QStringLiteral("SELECT TaskID FROM Tasks WHERE TaskID = :task"),
                   {{QStringLiteral(":task"), taskID}});
}

void InsertImportedTask(TDM& dm, const QString& taskID, const QString& description, const QString& projectID,
                        bool active)
{
    // The flag is stored as 1 or 0, and the project ID goes through OptionalRef.
    Execute(dm.qry1,
            QStringLiteral("INSERT INTO Tasks (TaskID, Description, ProjectID, Active)"
                           " VALUES (:task, :description, :project, :active)"),
            {{QStringLiteral(":task"), taskID},
             {QStringLiteral(":description"), description},
             {QStringLiteral(":project"), OptionalRef(projectID)},
             {QStringLiteral(":active"), active ? 1 : 0}});
}

void InsertImportedEstimate(TDM& dm, const TImportedEstimate& estimate)
{
    // Placeholders are bound by name, so the binding list need not follow the column order
    // (EstStart, ActStart, EstFinish, ActFinish). Each date goes through DateOrNull and each ID
    // through OptionalRef.
    Execute(
        dm.qry1,
        QStringLiteral("INSERT INTO Estimates (ProjectID, TaskID, EstHrs, ActHrs, EstCost, ActCost, EstStart,"
                       " ActStart, EstFinish, ActFinish) VALUES (:project, :task, :estHrs, :actHrs, :estCost,"
                       " :actCost, :estStart, :actStart, :estFinish, :actFinish)"),
        {{QStringLiteral(":project"), OptionalRef(estimate.ProjectID)},
         {QStringLiteral(":task"), OptionalRef(estimate.TaskID)},
         {QStringLiteral(":estHrs"), estimate.EstHrs},
         {QStringLiteral(":actHrs"), estimate.ActHrs},
         {QStringLiteral(":estCost"), estimate.EstCost},
         {QStringLiteral(":actCost"), estimate.ActCost},
         {QStringLiteral(":estStart"), DateOrNull(estimate.EstStart)},
         {QStringLiteral(":actStart"), DateOrNull(estimate.ActStart)},
         {QStringLiteral(":estFinish"), DateOrNull(estimate.EstFinish)},
         {QStringLiteral(":actFinish"), DateOrNull(estimate.ActFinish)}});
}

// Not billed yet: the empty invoice, as the expenses window writes it.
void InsertImportedExpense(TDM& dm, const QString& projectID, const QString& taskID, double amount,
                           const QString& description)
{
    Execute(dm.qry1,
            QStringLiteral("INSERT INTO Expenses (ProjectID, TaskID, Amount, Description, Invoice)"
                           " VALUES (:project, :task, :amount, :description, '')"),
            {{QStringLiteral(":project"), OptionalRef(projectID)},
             {QStringLiteral(":task"), OptionalRef(taskID)},
             {QStringLiteral(":amount"), amount},
             {QStringLiteral(":description"), description}});
}

std::optional<TPlanProjectRows> ReadProjectPlanRows(TDM& dm, const QString& projectID)
{
    // Built in three passes over dm.qry1: the project row, then its task list, then per-task
    // reads. The braces end each TRows before the next statement opens on the same query.
    TPlanProjectRows project;
    {
        // LEFT JOIN keeps a project that has no client or an unknown one; ClientRate then comes
        // from a NULL column.
        TRows rows =
            Open(dm.qry1,
                 QStringLiteral("SELECT P.ProjectID, P.Description, P.Rate, P.ClientID, C.Rate AS ClientRate"
                                " FROM Projects P LEFT JOIN Clients C ON C.ClientID = P.ClientID"
                                " WHERE P.ProjectID = :project"),
                 {{QStringLiteral(":project"), projectID}});
        // No row means no project with this ID, and the result is empty rather than a project
        // without tasks.
        if (!rows.Next())
            return std::nullopt;
        project.ProjectID = rows.Text(QStringLiteral("ProjectID"));
        project.Description = rows.Text(QStringLiteral("Description"));
        project.Rate = rows.Real(QStringLiteral("Rate"));
        project.ClientID = rows.Text(QStringLiteral("ClientID"));
        project.ClientRate = rows.Real(QStringLiteral("ClientRate"));
    }
    {
        TRows rows =
            Open(dm.qry1,
                 QStringLiteral("SELECT TaskID, Description, Rate FROM Tasks WHERE ProjectID = :project"
                                " ORDER BY TaskID"),
                 {{QStringLiteral(":project"), projectID}});
        // Estimate, Time and Expenses start empty here; the loop below fills them once the task
        // list is complete.
        while (rows.Next())
            project.Tasks.append({rows.Text(QStringLiteral("TaskID")),
                                  rows.Text(QStringLiteral("Description")), rows.Real(QStringLiteral("Rate")),
                                  std::nullopt, std::nullopt, 0.0});
    }
    // Three statements run per task, so a project with 10 tasks costs 32 queries in all.
    for (TPlanTaskRows& task : project.Tasks) {
        // The project's client ID narrows every per-task read, so rows booked under another client
        // for the same project and task are not counted.
        task.Estimate = ReadEstimate(dm, project.ClientID, projectID, task.TaskID);
        task.Time = ReadTime(dm, project.ClientID, projectID, task.TaskID);
        task.Expenses = ReadExpenseSum(dm, project.ClientID, projectID, task.TaskID);
    }
    return project;
}
