#pragma once
// The data module: the program's one database connection, the shared statements every part of the
// program runs its SQL on, and the start-up routine that connects, checks the schema and loads the
// shared options.

#include "data/dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

// What the connection is opened with, copied from the configuration.
struct TConnectionParams
{
    QString Protocol;
    QString HostName;
    int Port = 0;
    QString DatabaseName;
    QString UserName;
    QString Password;
};

class TDM
{
public:
    // Copies the connection settings from the configuration (Config must exist). A port that is not
    // a whole number raises EConvertError.
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The last schema check found table EmployeeTime.
    bool TablesExist = false;
    // Why the last connection attempt failed.
    QString ErrorMsg;

    // The shared statements. One operation at a time uses each; none stays open across another.
    QSqlQuery qry1;
    QSqlQuery qry2;
    QSqlQuery qry3;

    const TDialect& Dialect() const { return dialect_; }
    const TConnectionParams& Params() const { return params_; }
    QSqlDatabase Connection() const;
    bool Connected() const;

    // With false, copies the connection settings from the configuration again and returns 1; with
    // true, shows the connection settings (the options window on its Network page) and returns 1
    // when the user pressed OK.
    int ConnectionSettings(bool showWindow);
    // Opens the connection; on failure fills ErrorMsg and returns false.
    bool Connect();
    // Whether table EmployeeTime exists; without it the connection is closed and ErrorMsg says why.
    bool CheckTables();
    // The connection loop: tries, and shows the connection settings after every failure, until the
    // connection and the schema check succeed or the user gives up.
    bool ConnectToDB();
    // Start-up: the connection loop, then the shared options and whatever the program does once it
    // is connected.
    void Initialize();
    void Disconnect();

    // The connection settings window; returns 1 for OK. Without one, the loop gives up at once.
    std::function<int()> ShowConnectionWindow;
    // Runs once the connection works and the shared options are loaded (main window initialisation,
    // reminder timer).
    std::function<void()> AfterConnected;

private:
    void CopySettingsFromConfig();
    QString DatabaseFileOrName() const;
    void ApplyConnectOptions(QSqlDatabase& database) const;
    void PrepareSession(QSqlDatabase& database) const;

    QString connectionName_;
    TConnectionParams params_;
    TDialect dialect_;
};

// The data module of the running program; created after the main window, freed at exit.
extern TDM* DM;

// The data module exists, is connected and the tables exist: the test every command that needs the
// database makes first.
bool DatabaseReady();
