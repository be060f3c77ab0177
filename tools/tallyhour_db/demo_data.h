#pragma once
// The demo organisation: two divisions with administrators, managers and staff, clients, projects,
// tasks, phases, actions, holidays, equipment and expense types, and weeks of time in every state
// (entered, submitted, approved, rejected, invoiced). A newcomer gets it on the first run; the
// benchmarks grow the same shapes to any size.
//
//     TDemoSize size;
//     size.Employees = 500;
//     size.Weeks = 200;
//     LoadDemoOrganisation(params, size);

#include "data/data_module.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class TConfig;

struct TDemoSize
{
    // Employees besides the Administrator; the first two administer the two divisions.
    int Employees = 20;
    // Weeks of time, ending with the week of Today. Every state shows from five weeks on.
    int Weeks = 8;
    // Projects, the first two without a client; from four on the last one is inactive.
    int Projects = 8;
    int Clients = 5;
    // Every date of the demo is reckoned from this day, so a load is repeatable.
    QDate Today = QDate::currentDate();
};

// The passwords of the demo logins: every demo employee, and the Administrator's built-in one.
inline constexpr const char* kDemoPassword = "demo";
inline constexpr const char* kDemoAdministratorPassword = "tulip";
// The file of the first-run demo database, in the data folder.
inline constexpr const char* kDemoDatabaseFile = "tallyhour-demo.db";

// Fills a database that holds the schema and no employees with the demo organisation, in one
// transaction on a connection of its own. Throws TError for a size below the minimum (two employees,
// one project, one week) or a database that already holds employees, EDatabaseError when a
// statement fails; either way nothing is left behind.
void LoadDemoOrganisation(const TConnectionParams& params, const TDemoSize& size = {});
// The same on an open connection of the caller's, whose protocol decides the dialect.
void LoadDemoOrganisation(QSqlDatabase database, const QString& protocol, const TDemoSize& size = {});

enum class TFirstRunResult
{
    DemoCreated,       // the demo database was made and the machine file points at it
    MachineFileExists, // this computer is set up already; nothing was touched
};

// The newcomer's first run. Initializes the configuration to find its folders; when the machine
// file does not exist yet, creates the SQLite demo database in the data folder, loads the demo
// organisation and writes the machine file with protocol "sqlite" and the database's file name.
// Throws TError when a demo database is already there (it is never overwritten) or the machine file
// cannot be written, EDatabaseError when the load fails; a database made by a failed run is removed.
TFirstRunResult SetUpDemoOnFirstRun(TConfig& config, const TDemoSize& size = {});
