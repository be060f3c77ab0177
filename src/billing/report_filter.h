#pragma once
// The filter a report run adds to a template's statement: from what the user chose (division,
// employee, accounts, timesheet status, period) and what the user may see (security level, login),
// a WHERE condition and a description of it in words. The statement is read to find which tables it
// uses; a choice applies only where its table is used, on the column of that table's alias when the
// statement joins tables.
//
// The template's statement stays text, so the condition is text too: every ID in it is an SQL
// string literal made by SqlTextLiteral, every date a literal made by SqlDateLiteral.

#include "data/dialect.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The filter panel's choices; an empty ID means no choice.
struct TReportChoices
{
    QString division;
    QString employee;
    QString client;
    QString project;
    QString task;
    QString phase;
    QString action;
    // "All" (or empty), "Submitted", "Approved", "ProjectApproved" or "Archived".
    QString status;
    QDate from;
    QDate to;
};

// Who asks, on which database, and how the two questions the filter asks are answered.
struct TReportFilterContext
{
    TDialect dialect;
    QChar securityLevel = u'U';
    QString login;
    // The configured value of a set flag.
    QString sqlTrue = QStringLiteral("1");
    // The division of the login's employee record (empty when none).
    std::function<QString(const QString& login)> loginDivision;
    // The employees of a division.
    std::function<QStringList(const QString& division)> divisionEmployees;
};

struct TReportFilter
{
    QString condition;
    QString description;
};

// The time table's flag column for a status name (case ignored); empty for "All" and an empty
// name; no value for an unknown name.
std::optional<QString> TimesheetStatusColumn(const QString& status);

// Throws TError for an unknown status; the context's lookups may throw EDatabaseError.
TReportFilter BuildReportFilter(const QString& statement, const TReportChoices& choices,
                                const TReportFilterContext& context);
