/*
 * Reads and changes which projects or tasks are assigned to each employee, and lists the active
 * employee and account IDs that go with them. TablesOf turns the account type into table and key
 * column names, which are formatted into each statement, while every value is bound through
 * TParams. All statements run on dm.qry1. Only AddAssignment wraps its work in a write
 * transaction.
 */
#include "data/employee_accounts_store.h"

#include "config/config.h"
#include "data/data_module.h"
#include "data/sql.h"
#include "data/write_transaction.h"

namespace {

// The table of the accounts and the table of their assignments, with the account's key column.
struct TAccountTables
{
    QString Accounts;
    QString Assignments;
    // The key column has the same name in the accounts table and in the assignments table, so this
    // one name serves the statements on both.
    QString Key;
};

TAccountTables TablesOf(TAccountType type)
{
    // Any type other than atTask, that is atProject, falls through to the project tables.
    if (type == atTask)
        return {QStringLiteral("Tasks"), QStringLiteral("EmployeeTasks"), QStringLiteral("TaskID")};
    return {QStringLiteral("Projects"), QStringLiteral("EmployeeProjects"), QStringLiteral("ProjectID")};
}

QVariant ActiveValue()
{
    // The configured SQL true value is bound as an integer, so Active must equal it numerically. A
    // SQLTrue text that is not a number binds 0.
    return Config->SQLTrue.toInt();
}

QStringList Column(TRows rows, const QString& column)
{
    QStringList values;
    // Consumes the rows to the end and collects the named column as text, in the order the query
    // returned them.
    while (rows.Next())
        values << rows.Text(column);
    return values;
}

TParams AssignmentParams(const QString& employee, const QString& account)
{
    return {{QStringLiteral(":employee"), employee}, {QStringLiteral(":account"), account}};
}

} // namespace

QStringList ActiveEmployeeIDs(TDM& dm, const QString& managedBy)
{
    TParams params = {{QStringLiteral(":active"), ActiveValue()}};
    QString sql = QStringLiteral("SELECT EmployeeID FROM Employees WHERE Active=:active");
    // An empty managedBy adds no manager condition. Otherwise only employees whose Manager equals
    // it are kept.
    if (!managedBy.isEmpty()) {
        sql += QStringLiteral(" AND Manager=:manager");
        params.append({QStringLiteral(":manager"), managedBy});
    }
    sql += QStringLiteral(" ORDER BY EmployeeID");
    return Column(Open(dm.qry1, sql, params), QStringLiteral("EmployeeID"));
}

QStringList ActiveAccountIDs(TDM& dm, TAccountType type)
{
    const TAccountTables tables = TablesOf(type);
    return Column(Open(dm.qry1,
                       QStringLiteral("SELECT %1 FROM %2 WHERE Active=:active ORDER BY %1")
                           .arg(tables.Key, tables.Accounts),
                       {{QStringLiteral(":active"), ActiveValue()}}),
                  tables.Key);
}

QList<TAccountAssignment> ReadAssignments(TDM& dm, TAccountType type)
{
    const TAccountTables tables = TablesOf(type);
    // Sorting by employee and then by account keeps each employee's assignments together.
    TRows rows = Open(dm.qry1, QStringLiteral("SELECT EmployeeID,%1 FROM %2 ORDER BY EmployeeID,%1")
                                   .arg(tables.Key, tables.Assignments));
    QList<TAccountAssignment> assignments;
    while (rows.Next())
        assignments.append({rows.Text(QStringLiteral("EmployeeID")), rows.Text(tables.Key)});
    return assignments;
}

void AddAssignment(TDM& dm, TAccountType type, const QString& employee, const QString& account)
{
    const TAccountTables tables = TablesOf(type);
    const TParams params = AssignmentParams(employee, account);
    RunWriteTransaction(dm, [&] {
        // Any existing row for the pair counts as assigned, whatever its Rate. Finding one ends
        // the lambda without writing anything.
        if (HasRows(dm.qry1,
                    QStringLiteral("SELECT Rate FROM %1 WHERE EmployeeID=:employee AND %2=:account")
                        .arg(tables.Assignments, tables.Key),
                    params))
            return;
        Execute(dm.qry1,
                QStringLiteral("INSERT INTO %1 (EmployeeID,%2) VALUES(:employee,:account)")
                    .arg(tables.Assignments, tables.Key),
                params);
    });
}

void RemoveAssignment(TDM& dm, TAccountType type, const QString& employee, const QString& account)
{
    const TAccountTables tables = TablesOf(type);
    // Runs outside a write transaction. Removing a pair that is not assigned matches no rows.
    Execute(dm.qry1,
            QStringLiteral("DELETE FROM %1 WHERE EmployeeID=:employee AND %2=:account")
                .arg(tables.Assignments, tables.Key),
            AssignmentParams(employee, account));
}
