// The data manager's tables as the creation scripts make them.

#include "data/table_columns.h"

#include "data/data_module.h"
#include "data/lookup_list.h"
#include "data/record_store.h"
#include "data/sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

using K = TColumnKind;

TColumnInfo Column(const QString& name, TColumnKind kind, int length = 0)
{
    TColumnInfo column;
    column.Name = name;
    column.Kind = kind;
    column.Length = length;
    return column;
}

TColumnInfo Key(const QString& name, int length = 15)
{
    return Column(name, K::KeyText, length);
}

TColumnInfo Text(const QString& name, int length)
{
    return Column(name, K::Text, length);
}

TColumnInfo Number(const QString& name)
{
    return Column(name, K::Number);
}

TColumnInfo Integer(const QString& name)
{
    return Column(name, K::Integer);
}

TColumnInfo Date(const QString& name)
{
    return Column(name, K::Date);
}

TColumnInfo DateTime(const QString& name)
{
    return Column(name, K::DateTime);
}

TColumnInfo AutoNumber(const QString& name)
{
    return Column(name, K::AutoNumber);
}

TColumnInfo Flag(const QString& name, int initial)
{
    TColumnInfo column = Column(name, K::Flag);
    column.Default = initial;
    return column;
}

TColumnInfo BillingType(int maxValue)
{
    TColumnInfo column = Column(QStringLiteral("BillingType"), K::BillingType, maxValue);
    column.Default = 0;
    return column;
}

TColumnReference To(const QString& table, const QString& key, const QString& name)
{
    return {table, key, name, false};
}

TColumnReference ToEmployees()
{
    return To(QStringLiteral("Employees"), QStringLiteral("EmployeeID"), QStringLiteral("Name"));
}
TColumnReference ToClients()
{
    return To(QStringLiteral("Clients"), QStringLiteral("ClientID"), QStringLiteral("Name"));
}
TColumnReference ToProjects()
{
    return To(QStringLiteral("Projects"), QStringLiteral("ProjectID"), QStringLiteral("Description"));
}
TColumnReference ToTasks()
{
    return To(QStringLiteral("Tasks"), QStringLiteral("TaskID"), QStringLiteral("Description"));
}
TColumnReference ToPhases()
{
    return To(QStringLiteral("Phases"), QStringLiteral("PhaseID"), QStringLiteral("Description"));
}
TColumnReference ToActions()
{
    return To(QStringLiteral("Actions"), QStringLiteral("ActionID"), QStringLiteral("Description"));
}
TColumnReference ToDivisions()
{
    return To(QStringLiteral("Divisions"), QStringLiteral("DivisionID"), QStringLiteral("Description"));
}
TColumnReference ToEquipment()
{
    return To(QStringLiteral("Equipment"), QStringLiteral("EquipmentID"), QStringLiteral("Description"));
}
TColumnReference ToExpenseTypes()
{
    return To(QStringLiteral("ExpenseTypes"), QStringLiteral("ExpenseType"), QStringLiteral("Description"));
}

TColumnInfo Refers(TColumnInfo column, const TColumnReference& reference)
{
    column.Reference = reference;
    return column;
}

// A text column of 15 characters that holds a key of another table.
TColumnInfo RefText(const QString& name, const TColumnReference& reference)
{
    return Refers(Text(name, 15), reference);
}

TTableInfo Table(const QString& table, const QString& entry, const QList<TColumnInfo>& columns,
                 const QStringList& lookups = {})
{
    return {table, entry, columns, lookups};
}

// The columns the three time tables share; the first reference is the employee or the equipment.
QList<TColumnInfo> TimeColumns(const TColumnInfo& subject)
{
    return {AutoNumber(QStringLiteral("ID")),
            subject,
            Date(QStringLiteral("WorkDate")),
            RefText(QStringLiteral("ClientID"), ToClients()),
            RefText(QStringLiteral("ProjectID"), ToProjects()),
            RefText(QStringLiteral("TaskID"), ToTasks()),
            RefText(QStringLiteral("PhaseID"), ToPhases()),
            RefText(QStringLiteral("ActionID"), ToActions()),
            Number(QStringLiteral("Hours")),
            Column(QStringLiteral("Comments"), K::LongText, 1000),
            Flag(QStringLiteral("Submitted"), 0),
            Flag(QStringLiteral("Approved"), 0),
            Flag(QStringLiteral("ProjectApproved"), 0),
            BillingType(3),
            Text(QStringLiteral("Invoice"), 10),
            Flag(QStringLiteral("Archived"), 0)};
}

const QStringList kPeopleAndAccounts = {QStringLiteral("Employees"), QStringLiteral("Clients"),
                                        QStringLiteral("Projects"), QStringLiteral("Tasks")};

std::vector<TTableInfo> BuildTables()
{
    const QString employeeID = QStringLiteral("EmployeeID");
    TColumnReference administrators = ToEmployees();
    administrators.AdministratorsAndManagersOnly = true;
    TColumnInfo level = Column(QStringLiteral("Level"), K::Level, 1);
    TColumnInfo employeeBilling = Column(QStringLiteral("Type"), K::BillingType, 1);

    return {
        Table(QStringLiteral("Actions"), QStringLiteral("Actions"),
              {Key(QStringLiteral("ActionID")), Text(QStringLiteral("Description"), 25),
               Number(QStringLiteral("Rate")), Flag(QStringLiteral("Active"), 1)}),
        Table(QStringLiteral("Audit"), QStringLiteral("Audit"),
              {RefText(employeeID, ToEmployees()), Text(QStringLiteral("LoginID"), 30),
               Date(QStringLiteral("TimesheetDate")), DateTime(QStringLiteral("ModifyDate")),
               Text(QStringLiteral("State"), 100)},
              {QStringLiteral("Employees")}),
        Table(QStringLiteral("Clients"), QStringLiteral("Clients"),
              {Key(QStringLiteral("ClientID")), Text(QStringLiteral("Name"), 50),
               Text(QStringLiteral("Contact"), 50), Text(QStringLiteral("Address1"), 20),
               Text(QStringLiteral("Address2"), 20), Text(QStringLiteral("City"), 15),
               Text(QStringLiteral("State"), 15), Text(QStringLiteral("Country"), 15),
               Text(QStringLiteral("Postal"), 15), Text(QStringLiteral("EMail"), 50),
               Text(QStringLiteral("Web"), 50), Text(QStringLiteral("Phone"), 20),
               Text(QStringLiteral("Fax"), 20), Number(QStringLiteral("Rate")),
               Flag(QStringLiteral("Active"), 1), Flag(QStringLiteral("AllowOvertime"), 0)}),
        Table(QStringLiteral("Divisions"), QStringLiteral("Divisions"),
              {Key(QStringLiteral("DivisionID")), Text(QStringLiteral("Description"), 25),
               RefText(QStringLiteral("AdminID"), administrators)},
              {QStringLiteral("Employees")}),
        Table(QStringLiteral("Employees"), QStringLiteral("Employees"),
              {Key(employeeID), Text(QStringLiteral("Name"), 25),
               RefText(QStringLiteral("DivisionID"), ToDivisions()), Text(QStringLiteral("ShiftID"), 10),
               Number(QStringLiteral("Rate")), Text(QStringLiteral("Password"), 128), level,
               Text(QStringLiteral("EMail"), 50), RefText(QStringLiteral("Manager"), ToEmployees()),
               employeeBilling, Number(QStringLiteral("BankedTime")), Number(QStringLiteral("HolidayTime")),
               Text(QStringLiteral("DeptNo"), 20), Flag(QStringLiteral("Active"), 1)},
              {QStringLiteral("Divisions")}),
        Table(QStringLiteral("EmployeeProjects"), QStringLiteral("Employee Projects"),
              {Refers(Key(employeeID), ToEmployees()), Refers(Key(QStringLiteral("ProjectID")), ToProjects()),
               Number(QStringLiteral("Rate"))},
              {QStringLiteral("Employees"), QStringLiteral("Projects")}),
        Table(QStringLiteral("EmployeeTasks"), QStringLiteral("Employee Tasks"),
              {Refers(Key(employeeID), ToEmployees()), Refers(Key(QStringLiteral("TaskID")), ToTasks()),
               Number(QStringLiteral("Rate"))},
              {QStringLiteral("Employees"), QStringLiteral("Tasks")}),
        Table(QStringLiteral("EmployeeTime"), QStringLiteral("Employee Time"),
              TimeColumns(RefText(employeeID, ToEmployees())), kPeopleAndAccounts),
        Table(QStringLiteral("EmployeeTimeArchive"), QStringLiteral("Employee Time Archive"),
              TimeColumns(RefText(employeeID, ToEmployees())), kPeopleAndAccounts),
        Table(QStringLiteral("Equipment"), QStringLiteral("Equipment"),
              {Key(QStringLiteral("EquipmentID")), Text(QStringLiteral("Description"), 40),
               Text(QStringLiteral("ShortDescription"), 20), Integer(QStringLiteral("Type")),
               Text(QStringLiteral("Reference"), 6), Number(QStringLiteral("Rate")),
               Text(QStringLiteral("LicenseNumber"), 7), RefText(employeeID, ToEmployees()),
               Text(QStringLiteral("SerialNumber"), 20), Text(QStringLiteral("Location"), 30),
               Date(QStringLiteral("PurchaseDate")), Flag(QStringLiteral("Active"), 1)},
              {QStringLiteral("Employees")}),
        Table(QStringLiteral("EquipmentTime"), QStringLiteral("Equipment Time"),
              TimeColumns(RefText(QStringLiteral("EquipmentID"), ToEquipment())),
              {QStringLiteral("Equipment"), QStringLiteral("Clients"), QStringLiteral("Projects"),
               QStringLiteral("Tasks")}),
        Table(QStringLiteral("Estimates"), QStringLiteral("Estimates"),
              {AutoNumber(QStringLiteral("EstimateID")), Text(QStringLiteral("Description"), 15),
               RefText(employeeID, ToEmployees()), RefText(QStringLiteral("ClientID"), ToClients()),
               RefText(QStringLiteral("ProjectID"), ToProjects()),
               RefText(QStringLiteral("TaskID"), ToTasks()), Number(QStringLiteral("EstHrs")),
               Number(QStringLiteral("ActHrs")), Number(QStringLiteral("EstCost")),
               Number(QStringLiteral("ActCost")), Date(QStringLiteral("EstStart")),
               Date(QStringLiteral("EstFinish")), Date(QStringLiteral("ActStart")),
               Date(QStringLiteral("ActFinish")), Integer(QStringLiteral("Priority")),
               Integer(QStringLiteral("Status"))},
              kPeopleAndAccounts),
        Table(QStringLiteral("Expenses"), QStringLiteral("Expenses"),
              {AutoNumber(QStringLiteral("ExpenseID")), Text(QStringLiteral("Description"), 50),
               RefText(QStringLiteral("ProjectID"), ToProjects()),
               RefText(QStringLiteral("TaskID"), ToTasks()), RefText(QStringLiteral("ClientID"), ToClients()),
               RefText(employeeID, ToEmployees()), Text(QStringLiteral("Invoice"), 10),
               Number(QStringLiteral("Amount")), Date(QStringLiteral("ExpenseDate")),
               RefText(QStringLiteral("ExpenseType"), ToExpenseTypes())},
              kPeopleAndAccounts + QStringList{QStringLiteral("ExpenseTypes")}),
        Table(QStringLiteral("ExpenseTypes"), QStringLiteral("Expense Types"),
              {Key(QStringLiteral("ExpenseType")), Text(QStringLiteral("Description"), 30)}),
        Table(QStringLiteral("Holidays"), QStringLiteral("Holidays"),
              {Date(QStringLiteral("HolidayDate")), Text(QStringLiteral("Holiday"), 50),
               RefText(QStringLiteral("DivisionID"), ToDivisions())},
              {QStringLiteral("Divisions")}),
        Table(QStringLiteral("Invoices"), QStringLiteral("Invoices"),
              {Key(QStringLiteral("Invoice"), 10), RefText(QStringLiteral("ClientID"), ToClients()),
               Date(QStringLiteral("InvoiceDate")), Date(QStringLiteral("PaidDate")),
               Flag(QStringLiteral("Paid"), 0)},
              {QStringLiteral("Clients")}),
        Table(QStringLiteral("LeaveRequests"), QStringLiteral("Leave Requests"),
              {AutoNumber(QStringLiteral("ID")), RefText(employeeID, ToEmployees()),
               Date(QStringLiteral("DateFrom")), Date(QStringLiteral("DateTo")),
               Column(QStringLiteral("Reason"), K::LongText, 255), Date(QStringLiteral("ApproveDate"))}),
        Table(QStringLiteral("Phases"), QStringLiteral("Phases"),
              {Key(QStringLiteral("PhaseID")), Text(QStringLiteral("Description"), 25),
               Number(QStringLiteral("Rate")), RefText(QStringLiteral("TaskID"), ToTasks()),
               Flag(QStringLiteral("Active"), 1)},
              {QStringLiteral("Tasks")}),
        // DivisionID may hold "All", so it is a plain text here as in the database.
        Table(QStringLiteral("Projects"), QStringLiteral("Projects"),
              {Key(QStringLiteral("ProjectID")), Text(QStringLiteral("Description"), 40),
               Number(QStringLiteral("Rate")), RefText(QStringLiteral("ClientID"), ToClients()),
               RefText(QStringLiteral("DivisionID"), ToDivisions()), Number(QStringLiteral("DepositHours")),
               Flag(QStringLiteral("Active"), 1)},
              {QStringLiteral("Clients"), QStringLiteral("Divisions")}),
        Table(QStringLiteral("Tasks"), QStringLiteral("Tasks"),
              {Key(QStringLiteral("TaskID")), Text(QStringLiteral("Description"), 25),
               Number(QStringLiteral("Rate")), RefText(QStringLiteral("ProjectID"), ToProjects()),
               Flag(QStringLiteral("Active"), 1)},
              {QStringLiteral("Projects")}),
        Table(QStringLiteral("Users"), QStringLiteral("Users"),
              {Key(QStringLiteral("LoginID"), 30), DateTime(QStringLiteral("LastIn")),
               DateTime(QStringLiteral("LastOut")), Number(QStringLiteral("Rate"))}),
    };
}

} // namespace

bool TColumnInfo::IsTextual() const
{
    return Kind == TColumnKind::KeyText || Kind == TColumnKind::Text || Kind == TColumnKind::LongText ||
           Kind == TColumnKind::Level;
}

const TColumnInfo* TTableInfo::Column(const QString& name) const
{
    const auto found = std::find_if(Columns.begin(), Columns.end(), [&](const TColumnInfo& column) {
        return column.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == Columns.end() ? nullptr : &*found;
}

bool TTableInfo::HasLookupList(const TColumnInfo& column) const
{
    return column.IsReference() && LookupTables.contains(column.Reference.Table, Qt::CaseInsensitive);
}

const std::vector<TTableInfo>& DataManagerTables()
{
    static const std::vector<TTableInfo> tables = BuildTables();
    return tables;
}

const TTableInfo* FindTable(const QString& name)
{
    const auto& tables = DataManagerTables();
    const auto found = std::find_if(tables.begin(), tables.end(), [&](const TTableInfo& table) {
        return table.Table.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == tables.end() ? nullptr : &*found;
}

namespace {

TSelection ReferenceStatement(const TColumnReference& reference)
{
    TSelection selection;
    selection.Sql = QStringLiteral("SELECT %1,%2 FROM %3")
                        .arg(reference.KeyColumn, reference.NameColumn, reference.Table);
    if (reference.AdministratorsAndManagersOnly) {
        const QString level = DM ? DM->Dialect().LevelColumn : QStringLiteral("Level");
        selection.Sql += QStringLiteral(" WHERE %1=:administrator OR %1=:manager").arg(level);
        selection.Params = {{QStringLiteral(":administrator"), QStringLiteral("A")},
                            {QStringLiteral(":manager"), QStringLiteral("M")}};
    }
    selection.Sql += QStringLiteral(" ORDER BY ") + reference.KeyColumn;
    return selection;
}

} // namespace

void FillReferenceList(const QSqlDatabase& database, const TColumnReference& reference, bool blank,
                       TLookupList& list)
{
    const TSelection selection = ReferenceStatement(reference);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    list.BeginUpdate();
    list.Clear();
    try {
        TRows rows = Open(query, selection.Sql, selection.Params);
        if (blank)
            list.AddItem(QString(), QString(), QString());
        int longestFirst = 0;
        while (rows.Next()) {
            const QString id = rows.Text(reference.KeyColumn);
            const QString name = rows.Text(reference.NameColumn);
            const QString& first = list.IDsInFirstColumn() ? id : name;
            longestFirst = std::max(longestFirst, static_cast<int>(first.size()));
            if (list.IDsInFirstColumn())
                list.AddItem(id, QString(), name);
            else
                list.AddItem(name, QString(), id);
        }
        list.SetColumnWidth(0, (list.FontSize + 2) * std::max(longestFirst, 4));
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}
