#pragma once
// Exchanging a project with a planner through a plan file (project_plan_file.h): the data manager's
// "Import Project from MS Project" and "Export Project to MS &Project", and tallyhour-db's
// import-plan and export-plan.
//
// Import: the project row from the plan's title (the file name without its extension when the title
// is the file name; the first 15 characters of a longer title, with the whole title as the
// description) and the summary task's notes as its description; the hourly rates of the work
// resources in Users under the first 15 characters of their names; the actual cost of material and
// cost resources as expenses; every leaf task whose name no task row has yet as a task row of the
// project with an estimate, and a finished task with a cost as an expense. The plan's own "today"
// (CurrentDate) decides what is finished. Everything is written in one transaction: a failure leaves
// the database as it was.
//
// Export: one plan task per task of the project that has an estimate (dated and costed from it) or
// time records (dated by the first and last day, costed by the expenses plus the hours at the
// task's, project's or client's rate); other tasks are left out.
//
//     const TPlanImportSummary summary = ImportProjectPlanFile(*DM, fileName);  // throws TError
//     MsgBox(summary.Message(), mbOK | mbIconInformation);

#include "data/project_plan_store.h"
#include "datamanager/project_plan_file.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TDM;

struct TPlanImportSummary
{
    QString FileName;
    QString ProjectID;
    // The title the project ID was taken from, when it was longer than an ID may be.
    QString LongTitle;
    int Users = 0;
    int Tasks = 0;
    int Expenses = 0;
    // Names of leaf tasks that a task row had already.
    QStringList SkippedTasks;
    // "ID" for "name", where the first 15 characters of the name were taken already.
    QStringList RenumberedTasks;
    // Names and descriptions cut to the length of their columns.
    int ShortenedTexts = 0;

    // What was imported, for the user: counts, then what was skipped or changed to fit.
    QString Message() const;
};

// Imports a plan read from fileName. Throws TError (EDatabaseError from the database); nothing is
// written then.
TPlanImportSummary ImportProjectPlan(TDM& dm, const TProjectPlan& plan, const QString& fileName);
// Reads the plan file and imports it.
TPlanImportSummary ImportProjectPlanFile(TDM& dm, const QString& fileName);

// The plan of the project: titled with its ID, its description as the summary task's notes, the
// tasks it exports in TaskID order. A task with an estimate takes the actual start, finish and cost,
// and the estimated ones where an actual date is not set or the actual cost is 0. Money of the rows
// is rounded to hundredths by the file.
TProjectPlan BuildProjectPlan(const TPlanProjectRows& project, const QDateTime& now, const QString& fileName);

struct TPlanExportSummary
{
    int Tasks = 0;
    // Tasks with neither an estimate nor time records.
    int LeftOut = 0;
};

// Writes the plan of the project with this ID to fileName. Throws TError when no project has the
// ID, the file cannot be written (the old file stays) or the database fails.
TPlanExportSummary ExportProjectPlan(TDM& dm, const QString& projectID, const QString& fileName);
// The same for project rows already read.
TPlanExportSummary ExportProjectPlan(const TPlanProjectRows& project, const QString& fileName);

// The file name a plan of the project is proposed under: its description (its ID when it has
// none) with ".xml", without the characters file names may not hold.
QString DefaultPlanFileName(const TPlanProjectRows& project);
