/*
 * Builds the program's description of its database once: its tables with their columns, keys,
 * references and message nouns, and its lookup indexes. It then answers questions about that
 * description by name, without regard to case. The small builders in the anonymous namespace
 * return TSchemaColumn values that later builders copy and adjust, so a reference is simply a text
 * or key column with its Reference filled in. Table derives each primary key from the Key and
 * AutoNumber columns, and Schema joins the tables, the indexes and the version into a
 * function-local static on first call. The lookups return pointers into that static.
 */
#include "data/schema_description.h"

#include <algorithm>

namespace {

using K = TStoredKind;

// Every builder below goes through here. The length stays 0 for kinds that take none, such as
// numbers, dates and flags.
TSchemaColumn Column(const QString& name, TStoredKind kind, int length = 0)
{
    TSchemaColumn column;
    column.Name = name;
    column.Kind = kind;
    column.Length = length;
    return column;
}

// Keys default to 15 characters, the same width Ref gives the text columns that hold them, so a
// key always fits its references.
TSchemaColumn Key(const QString& name, int length = 15)
{
    return Column(name, K::Key, length);
}
TSchemaColumn Text(const QString& name, int length)
{
    return Column(name, K::Text, length);
}
TSchemaColumn Lines(const QString& name, int length)
{
    // Has the kind and length of Text; only Use differs, marking the column as several lines.
    TSchemaColumn column = Text(name, length);
    column.Use = TColumnUse::Lines;
    return column;
}
TSchemaColumn Number(const QString& name)
{
    return Column(name, K::Number);
}
TSchemaColumn Integer(const QString& name)
{
    return Column(name, K::Integer);
}
TSchemaColumn Date(const QString& name)
{
    return Column(name, K::Date);
}
TSchemaColumn DateTime(const QString& name)
{
    return Column(name, K::DateTime);
}
TSchemaColumn AutoNumber(const QString& name)
{
    return Column(name, K::AutoNumber);
}
TSchemaColumn Flag(const QString& name, int initial)
{
    // initial becomes the column's Default: 1 for every Active flag and 0 for the flags of the
    // time tables.
    TSchemaColumn column = Column(name, K::Flag);
    column.Default = initial;
    return column;
}
TSchemaColumn BillingType(const QString& name, int maxValue)
{
    // An Integer column with its Use marked as a billing type and MaxValue set: 3 in the time
    // tables, 1 for an employee's Type.
    TSchemaColumn column = Integer(name);
    column.Use = TColumnUse::BillingType;
    column.MaxValue = maxValue;
    return column;
}

// A column of the same kind that refers to the key of table.
TSchemaColumn Refers(TSchemaColumn column, const QString& table, const QString& role)
{
    // The column arrives by value, so the result is a copy with the target table and role set
    // while kind and length stay as given. That is how EmployeeProjects and EmployeeTasks get Key
    // columns that are references too.
    column.Reference.Table = table;
    column.Reference.Role = role;
    return column;
}
// A 15-character text holding a key of table.
TSchemaColumn Ref(const QString& name, const QString& table, const QString& role)
{
    return Refers(Text(name, 15), table, role);
}
// A reference the database does not hold as a foreign key (see TSchemaReference::Constraint).
TSchemaColumn LooseRef(const QString& name, const QString& table)
{
    // Role stays empty here; apart from that, only Constraint differs from what Ref builds.
    TSchemaColumn column = Ref(name, table, QString());
    column.Reference.Constraint = false;
    return column;
}
TSchemaColumn SharingCascadePath(TSchemaColumn column)
{
    // Applied in BuildTables to Divisions' AdminID, Employees' DivisionID and Manager, Phases'
    // TaskID, Projects' ClientID and Tasks' ProjectID.
    column.Reference.SharesCascadePath = true;
    return column;
}

// Names shared between a table and the references to it, so both spell the table alike. The
// lookups compare without case in any event.
const QString kEmployees = QStringLiteral("Employees");
const QString kClients = QStringLiteral("Clients");
const QString kProjects = QStringLiteral("Projects");
const QString kTasks = QStringLiteral("Tasks");
const QString kDivisions = QStringLiteral("Divisions");

TSchemaTable Table(const QString& name, const QString& shortName, const QList<TSchemaColumn>& columns,
                   const QString& nameColumn = {})
{
    TSchemaTable table;
    table.Name = name;
    table.ShortName = shortName;
    table.Columns = columns;
    table.NameColumn = nameColumn;
    // Key and AutoNumber columns form the primary key in column order. EmployeeProjects gets the
    // two-part key EmployeeID, ProjectID. Audit, Config, Holidays and the version table have none
    // of these columns and get an empty PrimaryKey.
    for (const TSchemaColumn& column : columns)
        if (column.Kind == K::Key || column.Kind == K::AutoNumber)
            table.PrimaryKey << column.Name;
    return table;
}

// The columns the three time tables share; subject is the employee or the equipment.
QList<TSchemaColumn> TimeColumns(const TSchemaColumn& subject)
{
    // Up to 1000 characters, kept as several lines.
    TSchemaColumn comments = Lines(QStringLiteral("Comments"), 1000);
    TSchemaColumn billingType = BillingType(QStringLiteral("BillingType"), 3);
    // Only the time tables give BillingType a Default of 0. The employee Type column, built by the
    // same builder, has no Default set here.
    billingType.Default = 0;
    // ID comes first, so it alone is the primary key. The three time tables get these columns in
    // this order and differ only in the subject in second place.
    return {AutoNumber(QStringLiteral("ID")),
            subject,
            Date(QStringLiteral("WorkDate")),
            Ref(QStringLiteral("ClientID"), kClients, QStringLiteral("client")),
            Ref(QStringLiteral("ProjectID"), kProjects, QStringLiteral("project")),
            Ref(QStringLiteral("TaskID"), kTasks, QStringLiteral("task")),
            Ref(QStringLiteral("PhaseID"), QStringLiteral("Phases"), QStringLiteral("phase")),
            Ref(QStringLiteral("ActionID"), QStringLiteral("Actions"), QStringLiteral("action")),
            Number(QStringLiteral("Hours")),
            comments,
            Flag(QStringLiteral("Submitted"), 0),
            Flag(QStringLiteral("Approved"), 0),
            Flag(QStringLiteral("ProjectApproved"), 0),
            billingType,
            Text(QStringLiteral("Invoice"), 10),
            Flag(QStringLiteral("Archived"), 0)};
}

TSchemaColumn EmployeeRef()
{
    return Ref(QStringLiteral("EmployeeID"), kEmployees, QStringLiteral("employee"));
}

// What the rows of the tables that refer to others are called in messages.
void NameRows(std::vector<TSchemaTable>& tables)
{
    // Each table name is paired with its singular and plural row nouns. Actions, Clients, Config,
    // ExpenseTypes, Users and the version table are absent, so NameRows leaves their nouns
    // untouched.
    const std::pair<const char*, std::pair<const char*, const char*>> nouns[] = {
        {"Audit", {"audit entry", "audit entries"}},
        {"Divisions", {"division", "divisions"}},
        {"EmployeeProjects", {"project assignment", "project assignments"}},
        {"EmployeeTasks", {"task assignment", "task assignments"}},
        {"Employees", {"employee", "employees"}},
        {"EmployeeTime", {"time record", "time records"}},
        {"EmployeeTimeArchive", {"archived time record", "archived time records"}},
        {"Equipment", {"piece of equipment", "pieces of equipment"}},
        {"EquipmentTime", {"equipment time record", "equipment time records"}},
        {"Estimates", {"estimate", "estimates"}},
        {"Expenses", {"expense", "expenses"}},
        {"Holidays", {"holiday", "holidays"}},
        {"Invoices", {"invoice", "invoices"}},
        {"LeaveRequests", {"leave request", "leave requests"}},
        {"Phases", {"phase", "phases"}},
        {"Projects", {"project", "projects"}},
        {"Tasks", {"task", "tasks"}},
    };
    for (TSchemaTable& table : tables) {
        for (const auto& [name, noun] : nouns) {
            // Unlike the lookups, this comparison is exact in case, so a name here must match the
            // spelling in BuildTables character for character.
            if (table.Name == QLatin1String(name)) {
                table.RowNoun = QLatin1String(noun.first);
                table.RowsNoun = QLatin1String(noun.second);
            }
        }
    }
}

std::vector<TSchemaTable> BuildTables()
{
    // Shared names for the descriptive column, which Table is also given as the NameColumn of the
    // tables that have one.
    const QString description = QStringLiteral("Description");
    const QString name = QStringLiteral("Name");

    TSchemaTable audit =
        Table(QStringLiteral("Audit"), QStringLiteral("audit"),
              {EmployeeRef(), Text(QStringLiteral("LoginID"), 30), Date(QStringLiteral("TimesheetDate")),
               DateTime(QStringLiteral("ModifyDate")), Text(QStringLiteral("State"), 100)});
    audit.Reserved = true;

    // Divisions' AdminID is the only reference built with AdministratorsAndManagersOnly set, and
    // it also shares a cascade path.
    TSchemaColumn administrator =
        SharingCascadePath(Ref(QStringLiteral("AdminID"), kEmployees, QStringLiteral("admin")));
    administrator.Reference.AdministratorsAndManagersOnly = true;

    // One character, marked with the Level use and Reserved, as the Audit table is.
    TSchemaColumn level = Text(QStringLiteral("Level"), 1);
    level.Use = TColumnUse::Level;
    level.Reserved = true;

    TSchemaTable version =
        Table(kSchemaVersionTable, QStringLiteral("version"), {Integer(QStringLiteral("Version"))});
    // Since is set only on the version table, to 2; every other table keeps whatever the type
    // gives it.
    version.Since = 2;

    // ReferencesTo walks this list in order, so the order of tables here is the order in which
    // referring columns, and the uses built from them, are reported. Estimates and Expenses hold
    // their employee, client, project and task through LooseRef, while the time tables use Ref.
    return {
        Table(QStringLiteral("Actions"), QStringLiteral("actions"),
              {Key(QStringLiteral("ActionID")), Text(description, 25), Number(QStringLiteral("Rate")),
               Flag(QStringLiteral("Active"), 1)},
              description),
        audit,
        Table(kClients, QStringLiteral("clients"),
              {Key(QStringLiteral("ClientID")), Text(name, 50), Text(QStringLiteral("Contact"), 50),
               Text(QStringLiteral("Address1"), 20), Text(QStringLiteral("Address2"), 20),
               Text(QStringLiteral("City"), 15), Text(QStringLiteral("State"), 15),
               Text(QStringLiteral("Country"), 15), Text(QStringLiteral("Postal"), 15),
               Text(QStringLiteral("EMail"), 50), Text(QStringLiteral("Web"), 50),
               Text(QStringLiteral("Phone"), 20), Text(QStringLiteral("Fax"), 20),
               Number(QStringLiteral("Rate")), Flag(QStringLiteral("Active"), 1),
               Flag(QStringLiteral("AllowOvertime"), 0)},
              name),
        // DivisionID is empty for the general record, so it refers to nothing.
        Table(QStringLiteral("Config"), QStringLiteral("config"),
              {Column(QStringLiteral("ini"), K::LongText), Text(QStringLiteral("DivisionID"), 15),
               DateTime(QStringLiteral("LastUpdate"))}),
        Table(kDivisions, QStringLiteral("divisions"),
              {Key(QStringLiteral("DivisionID")), Text(description, 25), administrator}, description),
        Table(QStringLiteral("EmployeeProjects"), QStringLiteral("empprojects"),
              {Refers(Key(QStringLiteral("EmployeeID")), kEmployees, QStringLiteral("employee")),
               Refers(Key(QStringLiteral("ProjectID")), kProjects, QStringLiteral("project")),
               Number(QStringLiteral("Rate"))}),
        Table(QStringLiteral("EmployeeTasks"), QStringLiteral("emptasks"),
              {Refers(Key(QStringLiteral("EmployeeID")), kEmployees, QStringLiteral("employee")),
               Refers(Key(QStringLiteral("TaskID")), kTasks, QStringLiteral("task")),
               Number(QStringLiteral("Rate"))}),
        Table(kEmployees, QStringLiteral("employees"),
              {Key(QStringLiteral("EmployeeID")), Text(name, 25),
               SharingCascadePath(Ref(QStringLiteral("DivisionID"), kDivisions, QStringLiteral("division"))),
               Text(QStringLiteral("ShiftID"), 10), Number(QStringLiteral("Rate")),
               Text(QStringLiteral("Password"), 128), level, Text(QStringLiteral("EMail"), 50),
               SharingCascadePath(Ref(QStringLiteral("Manager"), kEmployees, QStringLiteral("manager"))),
               BillingType(QStringLiteral("Type"), 1), Number(QStringLiteral("BankedTime")),
               Number(QStringLiteral("HolidayTime")), Text(QStringLiteral("DeptNo"), 20),
               Flag(QStringLiteral("Active"), 1)},
              name),
        Table(QStringLiteral("EmployeeTime"), QStringLiteral("et"), TimeColumns(EmployeeRef())),
        Table(QStringLiteral("EmployeeTimeArchive"), QStringLiteral("eta"), TimeColumns(EmployeeRef())),
        Table(QStringLiteral("Equipment"), QStringLiteral("equipment"),
              {Key(QStringLiteral("EquipmentID")), Text(description, 40),
               Text(QStringLiteral("ShortDescription"), 20), Integer(QStringLiteral("Type")),
               Text(QStringLiteral("Reference"), 6), Number(QStringLiteral("Rate")),
               Text(QStringLiteral("LicenseNumber"), 7), EmployeeRef(),
               Text(QStringLiteral("SerialNumber"), 20), Text(QStringLiteral("Location"), 30),
               Date(QStringLiteral("PurchaseDate")), Flag(QStringLiteral("Active"), 1)},
              description),
        Table(QStringLiteral("EquipmentTime"), QStringLiteral("eqt"),
              TimeColumns(Ref(QStringLiteral("EquipmentID"), QStringLiteral("Equipment"),
                              QStringLiteral("equipment")))),
        Table(QStringLiteral("Estimates"), QStringLiteral("estimates"),
              {AutoNumber(QStringLiteral("EstimateID")), Text(description, 15),
               LooseRef(QStringLiteral("EmployeeID"), kEmployees),
               LooseRef(QStringLiteral("ClientID"), kClients),
               LooseRef(QStringLiteral("ProjectID"), kProjects), LooseRef(QStringLiteral("TaskID"), kTasks),
               Number(QStringLiteral("EstHrs")), Number(QStringLiteral("ActHrs")),
               Number(QStringLiteral("EstCost")), Number(QStringLiteral("ActCost")),
               Date(QStringLiteral("EstStart")), Date(QStringLiteral("EstFinish")),
               Date(QStringLiteral("ActStart")), Date(QStringLiteral("ActFinish")),
               Integer(QStringLiteral("Priority")), Integer(QStringLiteral("Status"))}),
        Table(QStringLiteral("Expenses"), QStringLiteral("expenses"),
              {AutoNumber(QStringLiteral("ExpenseID")), Text(description, 50),
               LooseRef(QStringLiteral("ProjectID"), kProjects), LooseRef(QStringLiteral("TaskID"), kTasks),
               LooseRef(QStringLiteral("ClientID"), kClients),
               LooseRef(QStringLiteral("EmployeeID"), kEmployees), Text(QStringLiteral("Invoice"), 10),
               Number(QStringLiteral("Amount")), Date(QStringLiteral("ExpenseDate")),
               Ref(QStringLiteral("ExpenseType"), QStringLiteral("ExpenseTypes"), QStringLiteral("type"))}),
        Table(QStringLiteral("ExpenseTypes"), QStringLiteral("expensetypes"),
              {Key(QStringLiteral("ExpenseType")), Text(description, 30)}, description),
        Table(QStringLiteral("Holidays"), QStringLiteral("holidays"),
              {Date(QStringLiteral("HolidayDate")), Text(QStringLiteral("Holiday"), 50),
               Ref(QStringLiteral("DivisionID"), kDivisions, QStringLiteral("division"))}),
        Table(QStringLiteral("Invoices"), QStringLiteral("invoices"),
              {Key(QStringLiteral("Invoice"), 10),
               Ref(QStringLiteral("ClientID"), kClients, QStringLiteral("client")),
               Date(QStringLiteral("InvoiceDate")), Date(QStringLiteral("PaidDate")),
               Flag(QStringLiteral("Paid"), 0)}),
        Table(QStringLiteral("LeaveRequests"), QStringLiteral("leave"),
              {AutoNumber(QStringLiteral("ID")), EmployeeRef(), Date(QStringLiteral("DateFrom")),
               Date(QStringLiteral("DateTo")), Lines(QStringLiteral("Reason"), 255),
               Date(QStringLiteral("ApproveDate"))}),
        Table(QStringLiteral("Phases"), QStringLiteral("phases"),
              {Key(QStringLiteral("PhaseID")), Text(description, 25), Number(QStringLiteral("Rate")),
               SharingCascadePath(Ref(QStringLiteral("TaskID"), kTasks, QStringLiteral("task"))),
               Flag(QStringLiteral("Active"), 1)},
              description),
        // DivisionID may hold "All": the project is offered in every division.
        Table(kProjects, QStringLiteral("projects"),
              {Key(QStringLiteral("ProjectID")), Text(description, 40), Number(QStringLiteral("Rate")),
               SharingCascadePath(Ref(QStringLiteral("ClientID"), kClients, QStringLiteral("client"))),
               LooseRef(QStringLiteral("DivisionID"), kDivisions), Number(QStringLiteral("DepositHours")),
               Flag(QStringLiteral("Active"), 1)},
              description),
        Table(kTasks, QStringLiteral("tasks"),
              {Key(QStringLiteral("TaskID")), Text(description, 25), Number(QStringLiteral("Rate")),
               SharingCascadePath(Ref(QStringLiteral("ProjectID"), kProjects, QStringLiteral("project"))),
               Flag(QStringLiteral("Active"), 1)},
              description),
        Table(QStringLiteral("Users"), QStringLiteral("users"),
              {Key(QStringLiteral("LoginID"), 30), DateTime(QStringLiteral("LastIn")),
               DateTime(QStringLiteral("LastOut")), Number(QStringLiteral("Rate"))}),
        version,
    };
}

TSchemaIndex Index(const QString& name, const QString& table, const QStringList& columns)
{
    // Every lookup index starts out non-unique with the trailing 1; the brace order must follow
    // the order of TSchemaIndex's members.
    return {name, table, columns, false, 1};
}

std::vector<TSchemaIndex> LookupIndexes()
{
    const QString workDate = QStringLiteral("WorkDate");
    // Each index leads with the column the lookups filter on, mostly a subject or a project
    // followed by the date, so IsIndexedFirst finds it by its first column.
    std::vector<TSchemaIndex> indexes = {
        Index(QStringLiteral("ix_et_employee_date"), QStringLiteral("EmployeeTime"),
              {QStringLiteral("EmployeeID"), workDate}),
        Index(QStringLiteral("ix_et_project_date"), QStringLiteral("EmployeeTime"),
              {QStringLiteral("ProjectID"), workDate}),
        Index(QStringLiteral("ix_et_invoice"), QStringLiteral("EmployeeTime"), {QStringLiteral("Invoice")}),
        Index(QStringLiteral("ix_eqt_equipment_date"), QStringLiteral("EquipmentTime"),
              {QStringLiteral("EquipmentID"), workDate}),
        Index(QStringLiteral("ix_eqt_project_date"), QStringLiteral("EquipmentTime"),
              {QStringLiteral("ProjectID"), workDate}),
        Index(QStringLiteral("ix_eta_employee_date"), QStringLiteral("EmployeeTimeArchive"),
              {QStringLiteral("EmployeeID"), workDate}),
        Index(QStringLiteral("ix_eta_project_date"), QStringLiteral("EmployeeTimeArchive"),
              {QStringLiteral("ProjectID"), workDate}),
        Index(QStringLiteral("ix_expenses_employee_date"), QStringLiteral("Expenses"),
              {QStringLiteral("EmployeeID"), QStringLiteral("ExpenseDate")}),
        Index(QStringLiteral("ix_expenses_invoice"), QStringLiteral("Expenses"), {QStringLiteral("Invoice")}),
        Index(QStringLiteral("ix_holidays_date"), QStringLiteral("Holidays"),
              {QStringLiteral("HolidayDate")}),
        Index(QStringLiteral("ix_config_division"), QStringLiteral("Config"), {QStringLiteral("DivisionID")}),
    };
    // Only the last entry, ix_config_division, is made unique, so it must stay last. As a result,
    // Config holds at most one row for each DivisionID.
    indexes.back().Unique = true;
    return indexes;
}

bool SameName(const QString& a, const QString& b)
{
    // Equal regardless of case; for example, "employeeid" matches "EmployeeID".
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const TSchemaColumn* TSchemaTable::Column(const QString& name) const
{
    // Returns the first column whose name matches, as a pointer into Columns, or null when none
    // does.
    const auto found = std::find_if(Columns.begin(), Columns.end(),
                                    [&](const TSchemaColumn& column) { return SameName(column.Name, name); });
    return found == Columns.end() ? nullptr : &*found;
}

const TSchemaTable* TSchema::Table(const QString& name) const
{
    const auto found = std::find_if(Tables.begin(), Tables.end(),
                                    [&](const TSchemaTable& table) { return SameName(table.Name, name); });
    return found == Tables.end() ? nullptr : &*found;
}

QList<TReferringColumn> TSchema::ReferencesTo(const QString& table) const
{
    // Scans every column of every table, table by table and column by column, keeping those whose
    // reference targets the named table. A table can refer to itself: Employees appears for
    // Employees through its Manager column. The pointers point into Tables of this schema.
    QList<TReferringColumn> referring;
    for (const TSchemaTable& candidate : Tables)
        for (const TSchemaColumn& column : candidate.Columns)
            if (column.IsReference() && SameName(column.Reference.Table, table))
                referring.append({&candidate, &column});
    return referring;
}

bool TSchema::IsIndexedFirst(const TSchemaTable& table, const QString& column) const
{
    // The table's own primary key counts when the column leads it. In EmployeeProjects, EmployeeID
    // counts this way, but ProjectID counts only if some index leads with it.
    if (!table.PrimaryKey.isEmpty() && SameName(table.PrimaryKey.first(), column))
        return true;
    return std::any_of(Indexes.begin(), Indexes.end(), [&](const TSchemaIndex& index) {
        // Only an index's leading column counts. ix_et_project_date makes ProjectID of
        // EmployeeTime count, but not WorkDate.
        return SameName(index.Table, table.Name) && SameName(index.Columns.first(), column);
    });
}

const TSchema& Schema()
{
    // The lambda runs once, on the first call; a function-local static is initialised once even
    // when callers race. NameRows therefore finishes before any caller sees the schema.
    static const TSchema schema = [] {
        TSchema described{kSchemaVersion, BuildTables(), LookupIndexes()};
        NameRows(described.Tables);
        return described;
    }();
    return schema;
}
