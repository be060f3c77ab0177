#pragma once
// A weekly timesheet as the loader reads it and the save writes it back: the statements, with the
// shape the timesheet window gives them, and a ten-row week to read and write.

#include "data/sql.h"
#include "timesheet/timesheet_store.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <vector>

// One grid row's account.
struct TAccount
{
    QString Client;
    QString Project;
    QString Task;
    QString Phase;
    QString Action;
};

inline constexpr int kTimesheetRows = 10;
inline constexpr int kDaysPerWeek = 7;

// The employees whose ten-row weeks the benchmarks read and write: spread over the whole table.
QStringList TenRowSubjects();
// The week of the ten-row timesheets: two weeks after the generated time, where no other time is.
QDate TenRowMonday();
// Writes the ten-row weeks of the subjects unless the database holds them already. They stay,
// so that the benchmarks read the same records every run and no benchmark run churns the table.
void EnsureTenRowWeeks();

// Ten accounts of active tasks with their projects and clients, phases and actions, read from the
// database (qry3), so that every record written refers to rows that exist.
std::vector<TAccount> TenAccounts();

// The save's first step, the statement whose plan is shown: the period's records of the billing
// type go.
QString DeleteTimesheetSql();

struct TLoadedWeek
{
    int Records = 0;
    int GridRows = 0;
    double Hours = 0;
    QDate LastDate;
};

// Reads the week as the loader fills the grid: the week's records, grouped into grid rows. With
// describe, also looks up the names the grid shows for each grid row's account.
TLoadedWeek LoadWeek(QSqlQuery& query, const QString& employee, const QDate& monday, bool describe);
// The save of the timesheet window: the week's regular hours replaced by one record per day and
// account, seventy in all, in one transaction.
void WriteTenRowWeek(const QString& employee, const QDate& monday, const std::vector<TAccount>& accounts);
