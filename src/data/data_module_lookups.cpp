// The pull-down list fillers and the one-value questions of the data module.
//
// Every value reaches the database as a bound parameter; the statement texts hold only the
// program's own vocabulary. Flags are compared with the integer 1, dates are bound as QDate.
// A text longer than the column it is compared with is "not found" without asking the database:
// a driver may cut it to the column's length and find a row that only begins with it.

#include "data/data_module.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/holidays.h"
#include "data/lookup_list.h"
#include "data/sql.h"
#include "data/text_limits.h"
#include "util/messages.h"
#include "util/periods.h"
#include "util/quor_sql.h"
#include "util/quor_strings.h"
#include "util/security_levels.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <functional>

namespace {

// What the flag columns hold for "yes".
const QVariant kFlagTrue(1);

bool UserHasDivision()
{
    return !Config->DivisionID.isEmpty();
}

// The two manager levels; an administrator is not limited to his reports.
bool IsManagerLevel(QChar level)
{
    return level == u'M' || level == u'T';
}

// The employee whose time the main window shows: the chosen one, else the logged-in user.
QString ShownEmployee()
{
    return Config->EmployeeID.isEmpty() ? Config->LoginID : Config->EmployeeID;
}

// "<table> WHERE <column>=:value AND Active=1" for an ID or, with names first, a name.
bool IsActive(QSqlQuery& query, const QString& idField, const QString& table, const QString& nameColumn,
              const QString& value)
{
    const QString column = Config->IDsInFirstColumn ? idField : nameColumn;
    if (!TextFits(table, column, value))
        return false;
    return HasRows(
        query,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=:value AND Active=:true").arg(idField, table, column),
        {{QStringLiteral(":value"), value}, {QStringLiteral(":true"), kFlagTrue}});
}

// The first column of the first row, or the empty text without a row.
QString FirstText(QSqlQuery& query, const QString& sql, const TParams& params, const QString& field)
{
    TRows rows = Open(query, sql, params);
    return rows.Next() ? rows.Text(field) : QString();
}

QString IdByName(QSqlQuery& query, const QString& idField, const QString& table, const QString& nameColumn,
                 const QString& value)
{
    if (Config->IDsInFirstColumn)
        return value;
    if (!TextFits(table, nameColumn, value))
        return QString();
    return FirstText(query,
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3=:value").arg(idField, table, nameColumn),
                     {{QStringLiteral(":value"), value}}, idField);
}

// Whether the text can be an employee ID at all.
bool IsEmployeeIDText(const QString& employee)
{
    return TextFits(QStringLiteral("Employees"), QStringLiteral("EmployeeID"), employee);
}

QString FieldOfKey(QSqlQuery& query, const QString& field, const QString& table, const QString& keyColumn,
                   const QString& key)
{
    if (!TextFits(table, keyColumn, key))
        return QString();
    return FirstText(query, QStringLiteral("SELECT %1 FROM %2 WHERE %3=:key").arg(field, table, keyColumn),
                     {{QStringLiteral(":key"), key}}, field);
}

bool KeyExists(QSqlQuery& query, const QString& table, const QString& keyColumn, const QString& key)
{
    if (key.isEmpty() || !TextFits(table, keyColumn, key))
        return false;
    return HasRows(query, QStringLiteral("SELECT Active FROM %1 WHERE %2=:key").arg(table, keyColumn),
                   {{QStringLiteral(":key"), key}});
}

// An optional reference matches the value or is none (NULL or the empty text).
QString MatchesOrNone(const QString& column, const QString& placeholder)
{
    return QStringLiteral("(%1=%2 OR %1 IS NULL OR %1='')").arg(column, placeholder);
}

// Whose time the period questions look at: the table and the condition with its bound value.
struct TPeriodSubject
{
    QString Table;
    QString Condition;
    TParams Params;
};

TPeriodSubject ProjectSubject(const QString& table)
{
    return {
        table, QStringLiteral("ProjectID=:subject"), {{QStringLiteral(":subject"), Config->ApproveProject}}};
}

TPeriodSubject ShownSubject(bool byProject)
{
    if (Config->TrackingEquipment) {
        const QString table = QStringLiteral("EquipmentTime");
        if (byProject)
            return ProjectSubject(table);
        return {table,
                QStringLiteral("EquipmentID=:subject"),
                {{QStringLiteral(":subject"), Config->EquipmentID}}};
    }
    const QString table = QStringLiteral("EmployeeTime");
    if (byProject)
        return ProjectSubject(table);
    return {table, QStringLiteral("EmployeeID=:subject"), {{QStringLiteral(":subject"), ShownEmployee()}}};
}

QDate EntryPeriodEnd(const QDate& periodStart)
{
    return PeriodEnd(PeriodKindFromSetting(Config->TimesheetEntryPeriod), periodStart);
}

TParams DateRange(const QDate& from, const QDate& to)
{
    return {{QStringLiteral(":from"), from}, {QStringLiteral(":to"), to}};
}

// Whether the approval week of the subject has a row of that billing type with the flag set.
bool ApprovalWeekHasFlag(QSqlQuery& query, const QString& selected, const QString& flagColumn,
                         int billingType, bool byProject, const QDate& weekStart)
{
    const TPeriodSubject subject = ShownSubject(byProject);
    const TDateRange week = ApprovalWeek(weekStart);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND BillingType=:billingType"
                                       " AND WorkDate BETWEEN :from AND :to AND %4=:true")
                            .arg(selected, subject.Table, subject.Condition, flagColumn);
    TParams params = subject.Params + DateRange(week.First, week.Last);
    params.append({QStringLiteral(":billingType"), billingType});
    params.append({QStringLiteral(":true"), kFlagTrue});
    return HasRows(query, sql, params);
}

} // namespace

// --- Pull-down lists ---------------------------------------------------------------------------
//
// Every list is one entry of a table: its statement, its columns and order, the conditions that
// narrow it and the change flag it clears. One filler runs any entry with the values of one call.

namespace {

enum class TLookup
{
    Administrators,
    Managers,
    Employees,
    Equipment,
    Projects,
    Tasks,
    Clients,
    Phases,
    Actions,
    Divisions,
    ExpenseTypes,
};

// What a filler does with a row whose name or description is empty.
enum class TNameless
{
    Ignore,     // add it as it is
    Skip,       // warn and leave it out
    WarnAndAdd, // warn and add it with the empty name
};

// How one list is filled. The texts are the program's own vocabulary, "%1" the dialect's spelling of
// the Level column; the values conditions compare with are bound when the list is filled.
struct TLookupSource
{
    TLookup Kind{};
    // "SELECT <ID>,<name>[,...] FROM <table>".
    QStringView Select{};
    QStringView IdColumn{};
    QStringView NameColumn{};
    // The ID column as the order clause names it: qualified where a join makes the name ambiguous.
    QStringView IdOrder{};
    // Without a connection that found the tables, the list is left as it is.
    bool NeedsTables = false;
    // The projects run on qry2, leaving qry1 to the questions asked while their statement is built.
    QSqlQuery TDM::*Query = &TDM::qry1;
    // Says that the rows changed since the list was last filled; cleared by every fill.
    bool TConfig::*ChangeFlag = nullptr;
    TNameless Nameless = TNameless::Ignore;
    // Untranslated text before the ID in the nameless warning ("Project ID:"); may be empty.
    QStringView NamelessLead{};
    // Untranslated text after the ID.
    QStringView NamelessTail{};
    // A condition every row meets: the administrator and manager levels.
    QStringView LevelCondition{};
    // Below the manager levels a user sees only his own rows.
    bool OwnRowsBelowManagers = false;
    // A manager with direct reports sees only himself and them.
    bool ManagersSeeTheirReports = false;
    // The user's division narrows the list with this condition on ":division"; empty for none.
    QStringView DivisionCondition{};
    // With the option on, an employee who is no administrator sees only the rows assigned to him:
    // the statement joins the assignments and the condition holds ":employee".
    bool TConfig::*LimitToAssignments = nullptr;
    QStringView AssignedSelect{};
    // The assigned rows are only the active ones, whatever the caller asked.
    bool AssignedActiveOnly = false;
    // A parent account (client, project, task) narrows the list to its rows and those without a
    // parent, when it exists.
    QStringView ParentTable{};
    QStringView ParentColumn{};
    QStringView ParentPlaceholder{};
    // Overtime only: a condition on the row's own flag, or the column naming a client that must
    // allow overtime (rows without a client stay).
    QStringView OvertimeCondition{};
    QStringView OvertimeClientColumn{};
    // An item the caller may ask for after the rows: its ID and its untranslated name.
    QStringView ExtraItemId{};
    QStringView ExtraItemName{};
};

constexpr QStringView kNoName = u"has no associated name.";
constexpr QStringView kNoDescription = u"has no associated description.";

constexpr std::array<TLookupSource, 11> kLookups{{
    {.Kind = TLookup::Administrators,
     .Select = u"SELECT EmployeeID,Name FROM Employees",
     .IdColumn = u"EmployeeID",
     .NameColumn = u"Name",
     .IdOrder = u"EmployeeID",
     .Nameless = TNameless::Skip,
     .NamelessTail = kNoName,
     .LevelCondition = u"%1='A'"},
    {.Kind = TLookup::Managers,
     .Select = u"SELECT EmployeeID,Name FROM Employees",
     .IdColumn = u"EmployeeID",
     .NameColumn = u"Name",
     .IdOrder = u"EmployeeID",
     .Nameless = TNameless::Skip,
     .NamelessTail = kNoName,
     .LevelCondition = u"(%1='T' or %1='M' or %1='A')"},
    {.Kind = TLookup::Employees,
     .Select = u"SELECT EmployeeID,Name,%1 FROM Employees",
     .IdColumn = u"EmployeeID",
     .NameColumn = u"Name",
     .IdOrder = u"EmployeeID",
     .ChangeFlag = &TConfig::EmployeesChanged,
     .Nameless = TNameless::Skip,
     .NamelessTail = kNoName,
     .OwnRowsBelowManagers = true,
     .ManagersSeeTheirReports = true,
     .DivisionCondition = u"DivisionID=:division"},
    // Equipment has no division of its own: it belongs to its owner's division, and equipment
    // without an owner is offered in every division.
    {.Kind = TLookup::Equipment,
     .Select = u"SELECT EquipmentID,Description FROM Equipment",
     .IdColumn = u"EquipmentID",
     .NameColumn = u"Description",
     .IdOrder = u"EquipmentID",
     .ChangeFlag = &TConfig::EquipmentChanged,
     .Nameless = TNameless::Skip,
     .NamelessTail = kNoDescription,
     .OwnRowsBelowManagers = true,
     .DivisionCondition = u"(EmployeeID IS NULL OR EmployeeID='' OR EmployeeID IN"
                          u" (SELECT EmployeeID FROM Employees WHERE DivisionID=:division))"},
    {.Kind = TLookup::Projects,
     .Select = u"SELECT ProjectID,Description,ClientID FROM Projects P",
     .IdColumn = u"ProjectID",
     .NameColumn = u"Description",
     .IdOrder = u"P.ProjectID",
     .NeedsTables = true,
     .Query = &TDM::qry2,
     .Nameless = TNameless::WarnAndAdd,
     .NamelessLead = u"Project ID:",
     .NamelessTail = kNoDescription,
     .DivisionCondition =
         u"(DivisionID=:division OR DivisionID='All' OR DivisionID IS Null OR DivisionID='')",
     .LimitToAssignments = &TConfig::LimitProjectsByEmployee,
     .AssignedSelect = u"SELECT P.ProjectID,Description,ClientID FROM Projects P"
                       u" JOIN EmployeeProjects E ON(P.ProjectID=E.ProjectID)",
     .ParentTable = u"Clients",
     .ParentColumn = u"ClientID",
     .ParentPlaceholder = u":client",
     .OvertimeClientColumn = u"ClientID"},
    {.Kind = TLookup::Tasks,
     .Select = u"SELECT TaskID,Description FROM Tasks T",
     .IdColumn = u"TaskID",
     .NameColumn = u"Description",
     .IdOrder = u"T.TaskID",
     .NeedsTables = true,
     .Nameless = TNameless::WarnAndAdd,
     .NamelessLead = u"Task ID:",
     .NamelessTail = kNoDescription,
     .LimitToAssignments = &TConfig::LimitTasksByEmployee,
     .AssignedSelect = u"SELECT T.TaskID,Description FROM Tasks T JOIN EmployeeTasks E ON(T.TaskID=E.TaskID)",
     .AssignedActiveOnly = true,
     .ParentTable = u"Projects",
     .ParentColumn = u"ProjectID",
     .ParentPlaceholder = u":project"},
    {.Kind = TLookup::Clients,
     .Select = u"SELECT ClientID,Name FROM Clients",
     .IdColumn = u"ClientID",
     .NameColumn = u"Name",
     .IdOrder = u"ClientID",
     .NeedsTables = true,
     .ChangeFlag = &TConfig::ClientsChanged,
     .Nameless = TNameless::WarnAndAdd,
     .NamelessLead = u"Client ID:",
     .NamelessTail = kNoName,
     .OvertimeCondition = u"AllowOvertime=:overtime"},
    {.Kind = TLookup::Phases,
     .Select = u"SELECT PhaseID,Description FROM Phases",
     .IdColumn = u"PhaseID",
     .NameColumn = u"Description",
     .IdOrder = u"PhaseID",
     .NeedsTables = true,
     .ChangeFlag = &TConfig::PhasesChanged,
     .Nameless = TNameless::WarnAndAdd,
     .NamelessLead = u"Phase ID:",
     .NamelessTail = kNoDescription,
     .ParentTable = u"Tasks",
     .ParentColumn = u"TaskID",
     .ParentPlaceholder = u":task"},
    {.Kind = TLookup::Actions,
     .Select = u"SELECT ActionID,Description FROM Actions",
     .IdColumn = u"ActionID",
     .NameColumn = u"Description",
     .IdOrder = u"ActionID",
     .NeedsTables = true,
     .ChangeFlag = &TConfig::ActionsChanged,
     .Nameless = TNameless::WarnAndAdd,
     .NamelessLead = u"Action ID:",
     .NamelessTail = kNoDescription},
    // The reserved division "All" is not translated.
    {.Kind = TLookup::Divisions,
     .Select = u"SELECT DivisionID,Description,AdminID FROM Divisions",
     .IdColumn = u"DivisionID",
     .NameColumn = u"Description",
     .IdOrder = u"DivisionID",
     .ExtraItemId = u"All",
     .ExtraItemName = u"All Divisions"},
    {.Kind = TLookup::ExpenseTypes,
     .Select = u"SELECT ExpenseType,Description FROM ExpenseTypes",
     .IdColumn = u"ExpenseType",
     .NameColumn = u"Description",
     .IdOrder = u"ExpenseType"},
}};

constexpr bool InOrderOfKind(const std::array<TLookupSource, 11>& table)
{
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (static_cast<std::size_t>(table[index].Kind) != index)
            return false;
    }
    return true;
}

static_assert(InOrderOfKind(kLookups), "kLookups is indexed by TLookup");

// What one call asks of a list.
struct TLookupRequest
{
    bool Blank = true;
    bool ActiveOnly = false;
    // The parent account the list belongs to; empty for all.
    QString Parent{};
    // Whose assignments limit the list.
    QString Employee{};
    bool OvertimeOnly = false;
    bool AddExtraItem = false;
};

// Conditions joined with " AND ", and the values of their placeholders.
struct TConditions
{
    QString Text;
    TParams Params;

    void Add(const QString& condition, const TParams& values = {})
    {
        Text = AddCondition(Text, condition);
        Params += values;
    }
};

// A list's statement as one call runs it, and the rows it leaves out for a reason of its own.
struct TLookupStatement
{
    QString Sql;
    TParams Params;
    std::function<bool(const TRows&)> Skip;
};

QString WithLevelColumn(QStringView text, const TDialect& dialect)
{
    const QString result = text.toString();
    return result.contains(QLatin1String("%1")) ? result.arg(dialect.LevelColumn) : result;
}

QString OrderBy(const TLookupSource& source)
{
    return QStringLiteral(" ORDER BY ") +
           (Config->IDsInFirstColumn ? source.IdOrder : source.NameColumn).toString();
}

bool LimitedToAssignments(TDM& dm, const TLookupSource& source, const TLookupRequest& request)
{
    return source.LimitToAssignments && Config->*source.LimitToAssignments &&
           dm.GetEmployeeLevel(request.Employee) != QLatin1String("A");
}

void AddAssignmentCondition(TConditions& conditions, const TLookupSource& source, const QString& employee)
{
    const TParams employeeValue{{QStringLiteral(":employee"), employee}};
    if (!source.AssignedActiveOnly) {
        conditions.Add(QStringLiteral("EmployeeID=:employee"), employeeValue);
        return;
    }
    conditions.Add(QStringLiteral("Active=:assignedActive AND EmployeeID=:employee"),
                   TParams{{QStringLiteral(":assignedActive"), kFlagTrue}} + employeeValue);
}

bool NarrowedToParent(TDM& dm, const TLookupSource& source, const QString& parent)
{
    return !source.ParentColumn.isEmpty() && !parent.isEmpty() &&
           KeyExists(dm.qry1, source.ParentTable.toString(), source.ParentColumn.toString(), parent);
}

// The clients that allow overtime: what ClientAllowsOvertime answers, for every client at once.
QSet<QString> ClientsAllowingOvertime(QSqlQuery& query)
{
    QSet<QString> clients;
    TRows rows = Open(query, QStringLiteral("SELECT ClientID FROM Clients WHERE AllowOvertime=:true"),
                      {{QStringLiteral(":true"), kFlagTrue}});
    while (rows.Next())
        clients.insert(rows.Text(QStringLiteral("ClientID")));
    return clients;
}

// Leaves out the rows whose client does not allow overtime. One question for all clients instead of
// one per row: the list may hold thousands of projects, and every question is a round trip to a server.
std::function<bool(const TRows&)> SkipClientsWithoutOvertime(TDM& dm, const QString& clientColumn)
{
    const QSet<QString> allowing = ClientsAllowingOvertime(dm.qry1);
    return [allowing, clientColumn](const TRows& row) {
        const QString client = row.Text(clientColumn);
        return !client.isEmpty() && !allowing.contains(client);
    };
}

// The conditions are added in one order for every list, so that each statement reads as it always did;
// the questions some of them ask run on qry1 before the list's statement.
TLookupStatement BuildStatement(TDM& dm, const TLookupSource& source, const TLookupRequest& request)
{
    TConditions conditions;
    QString select = WithLevelColumn(source.Select, dm.Dialect());
    if (request.ActiveOnly)
        conditions.Add(QStringLiteral("Active=:true"), {{QStringLiteral(":true"), kFlagTrue}});
    if (!source.LevelCondition.isEmpty())
        conditions.Add(WithLevelColumn(source.LevelCondition, dm.Dialect()));
    if (source.OwnRowsBelowManagers && !IsManagerClass(Config->SecurityLevel))
        conditions.Add(QStringLiteral("EmployeeID=:login"), {{QStringLiteral(":login"), Config->LoginID}});
    if (LimitedToAssignments(dm, source, request)) {
        select = source.AssignedSelect.toString();
        AddAssignmentCondition(conditions, source, request.Employee);
    }
    if (NarrowedToParent(dm, source, request.Parent)) {
        const QString placeholder = source.ParentPlaceholder.toString();
        conditions.Add(MatchesOrNone(source.ParentColumn.toString(), placeholder),
                       {{placeholder, request.Parent}});
    }
    if (!source.DivisionCondition.isEmpty() && UserHasDivision()) {
        conditions.Add(source.DivisionCondition.toString(),
                       {{QStringLiteral(":division"), Config->DivisionID}});
    }
    if (request.OvertimeOnly && !source.OvertimeCondition.isEmpty())
        conditions.Add(source.OvertimeCondition.toString(), {{QStringLiteral(":overtime"), kFlagTrue}});
    if (source.ManagersSeeTheirReports && IsManagerLevel(Config->SecurityLevel) &&
        dm.HasSubordinates(request.ActiveOnly)) {
        conditions.Add(
            QStringLiteral("((Manager=:manager) OR (EmployeeID=:self))"),
            {{QStringLiteral(":manager"), Config->LoginID}, {QStringLiteral(":self"), Config->LoginID}});
    }
    TLookupStatement statement{AddWhere(select, conditions.Text) + OrderBy(source), conditions.Params, {}};
    if (request.OvertimeOnly && !source.OvertimeClientColumn.isEmpty())
        statement.Skip = SkipClientsWithoutOvertime(dm, source.OvertimeClientColumn.toString());
    return statement;
}

void AddItem(TLookupList& list, const QString& id, const QString& name)
{
    if (list.IDsInFirstColumn())
        list.AddItem(id, QString(), name);
    else
        list.AddItem(name, QString(), id);
}

void AddRow(TLookupList& list, const QString& id, const QString& name, int& longestFirstText)
{
    const QString& first = list.IDsInFirstColumn() ? id : name;
    longestFirstText = std::max(longestFirstText, static_cast<int>(first.size()));
    if (!Config->HideIDColumn)
        list.SetColumnWidth(0, (list.FontSize + 2) * longestFirstText);
    AddItem(list, id, name);
}

QString TranslatedOrEmpty(QStringView text)
{
    return text.isEmpty() ? QString() : TranslateMsg(text.toString());
}

void WarnNameless(const TLookupSource& source, const QString& id)
{
    const QString text = JoinWith(JoinWith(TranslatedOrEmpty(source.NamelessLead), QStringLiteral(" "), id),
                                  QStringLiteral(" "), TranslatedOrEmpty(source.NamelessTail));
    MsgBox(text, mbOK | mbIconWarning);
}

// Whether a row of the statement is listed; warns about a nameless one on the way.
bool KeepRow(const TLookupSource& source, const TLookupStatement& statement, const TRows& rows,
             const QString& id, const QString& name)
{
    if (name.isEmpty() && source.Nameless != TNameless::Ignore) {
        WarnNameless(source, id);
        if (source.Nameless == TNameless::Skip)
            return false;
    }
    return !(statement.Skip && statement.Skip(rows));
}

// The position of a result column, found without regard to case.
int ColumnIndex(const QSqlQuery& query, QStringView column)
{
    const int index = query.record().indexOf(column.toString());
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(column));
    return index;
}

void AddRows(TLookupList& list, QSqlQuery& query, TRows& rows, const TLookupSource& source,
             const TLookupStatement& statement)
{
    // Columns are looked up once: a lookup by name per row costs as much as the fetch itself.
    const int idIndex = ColumnIndex(query, source.IdColumn);
    const int nameIndex = ColumnIndex(query, source.NameColumn);
    int longestFirstText = 0;
    while (rows.Next()) {
        const QString id = query.value(idIndex).toString();
        const QString name = query.value(nameIndex).toString();
        if (KeepRow(source, statement, rows, id, name))
            AddRow(list, id, name, longestFirstText);
    }
}

void AddExtraItem(TLookupList& list, const TLookupSource& source)
{
    list.BeginUpdate();
    AddItem(list, source.ExtraItemId.toString(), source.ExtraItemName.toString());
    list.EndUpdate();
}

// One bulk update: the list emptied, the statement built and run, the blank item, the rows. Any
// failure is shown as a warning and the list keeps what it got.
void FillLookup(TDM& dm, TLookupList& list, TLookup kind, const TLookupRequest& request)
{
    const TLookupSource& source = kLookups[static_cast<std::size_t>(kind)];
    if (source.NeedsTables && !(dm.Connected() && dm.TablesExist))
        return;
    QSqlQuery& query = dm.*source.Query;
    list.BeginUpdate();
    list.Clear();
    list.SetIDsInFirstColumn(Config->IDsInFirstColumn);
    try {
        const TLookupStatement statement = BuildStatement(dm, source, request);
        TRows rows = Open(query, statement.Sql, statement.Params);
        if (request.Blank)
            list.AddItem(QString(), QString(), QString());
        AddRows(list, query, rows, source, statement);
    } catch (const std::exception& error) {
        MsgBox(QString::fromStdString(error.what()), mbOK | mbIconWarning);
    }
    list.EndUpdate();
    if (request.AddExtraItem)
        AddExtraItem(list, source);
    if (source.ChangeFlag)
        Config->*source.ChangeFlag = false;
}

} // namespace

void TDM::FillAdminCombo(TLookupList& list, bool blank)
{
    FillLookup(*this, list, TLookup::Administrators, {.Blank = blank, .ActiveOnly = true});
}

void TDM::FillManagerCombo(TLookupList& list, bool blank)
{
    FillLookup(*this, list, TLookup::Managers, {.Blank = blank, .ActiveOnly = true});
}

void TDM::FillEmployeeCombo(TLookupList& list, bool blank, bool activeOnly)
{
    FillLookup(*this, list, TLookup::Employees, {.Blank = blank, .ActiveOnly = activeOnly});
}

void TDM::FillEquipmentCombo(TLookupList& list, bool blank, bool activeOnly)
{
    FillLookup(*this, list, TLookup::Equipment, {.Blank = blank, .ActiveOnly = activeOnly});
}

void TDM::FillProjectCombo(TLookupList& list, const QString& client, const QString& employee, bool activeOnly,
                           bool overtimeOnly)
{
    FillLookup(
        *this, list, TLookup::Projects,
        {.ActiveOnly = activeOnly, .Parent = client, .Employee = employee, .OvertimeOnly = overtimeOnly});
}

void TDM::FillTaskCombo(TLookupList& list, const QString& project, const QString& employee, bool activeOnly)
{
    FillLookup(*this, list, TLookup::Tasks,
               {.ActiveOnly = activeOnly, .Parent = project, .Employee = employee});
}

void TDM::FillClientTaskCombo(TLookupList& list, const QString& client, const QString& employee,
                              bool activeOnly)
{
    TLookupList tasks;
    FillTaskCombo(tasks, QString(), employee, activeOnly);
    struct TTaskProject
    {
        QString Description;
        QString Client;
    };
    QHash<QString, TTaskProject> projects;
    try {
        TRows rows = Open(qry1, QStringLiteral("SELECT T.TaskID,P.Description,P.ClientID FROM Tasks T"
                                               " JOIN Projects P ON (T.ProjectID=P.ProjectID)"));
        while (rows.Next())
            projects.insert(rows.Text(QStringLiteral("TaskID")), {rows.Text(QStringLiteral("Description")),
                                                                  rows.Text(QStringLiteral("ClientID"))});
    } catch (const std::exception& error) {
        MsgBox(QString::fromStdString(error.what()), mbOK | mbIconWarning);
    }
    list.BeginUpdate();
    list.Clear();
    list.SetIDsInFirstColumn(tasks.IDsInFirstColumn());
    int longest[TLookupList::kColumnCount] = {};
    for (int row = 0; row < tasks.Count(); ++row) {
        const QString id = tasks.IdAt(row);
        QString name = tasks.NameAt(row);
        const auto project = projects.constFind(id);
        if (project != projects.cend()) {
            if (!client.isEmpty() && !project->Client.isEmpty() && project->Client != client)
                continue;
            name += QStringLiteral(" (%1)").arg(project->Description);
        }
        AddItem(list, id, name);
        for (int column : {0, TLookupList::kColumnCount - 1})
            longest[column] =
                std::max(longest[column], static_cast<int>(list.Text(list.Count() - 1, column).size()));
    }
    // Both text columns are as wide as their longest text: the ID is what tells equal names apart.
    if (!Config->HideIDColumn)
        for (int column : {0, TLookupList::kColumnCount - 1})
            list.SetColumnWidth(column, (list.FontSize + 2) * longest[column]);
    list.EndUpdate();
}

void TDM::FillClientCombo(TLookupList& list, bool overtimeOnly, bool activeOnly)
{
    FillLookup(*this, list, TLookup::Clients, {.ActiveOnly = activeOnly, .OvertimeOnly = overtimeOnly});
}

void TDM::FillPhaseCombo(TLookupList& list, const QString& task, bool activeOnly)
{
    FillLookup(*this, list, TLookup::Phases, {.ActiveOnly = activeOnly, .Parent = task});
}

void TDM::FillActionCombo(TLookupList& list, bool activeOnly)
{
    FillLookup(*this, list, TLookup::Actions, {.ActiveOnly = activeOnly});
}

void TDM::FillDivisionCombo(TLookupList& list, bool addAll)
{
    FillLookup(*this, list, TLookup::Divisions, {.AddExtraItem = addAll});
}

void TDM::FillExpenseTypeCombo(TLookupList& list)
{
    FillLookup(*this, list, TLookup::ExpenseTypes, {});
}

// --- One-value questions -----------------------------------------------------------------------

bool TDM::UserLacksDivision()
{
    if (!HasRows(qry1, QStringLiteral(
                           "SELECT Active FROM Employees WHERE DivisionID IS NOT Null AND DivisionID<>''")))
        return false;
    return GetEmployeeDivision(Config->LoginID).isEmpty();
}

bool TDM::EmployeeExists(const QString& employee)
{
    if (!IsEmployeeIDText(employee))
        return false;
    return HasRows(
        qry1, QStringLiteral("SELECT %1 From Employees WHERE EmployeeID=:employee").arg(dialect_.LevelColumn),
        {{QStringLiteral(":employee"), employee}});
}

QString TDM::GetEmployeeLevel(const QString& employee)
{
    if (!IsEmployeeIDText(employee))
        return QString();
    return FirstText(
        qry1, QStringLiteral("SELECT %1 From Employees WHERE EmployeeID=:employee").arg(dialect_.LevelColumn),
        {{QStringLiteral(":employee"), employee}}, QStringLiteral("Level"));
}

bool TDM::HasSubordinates(bool activeOnly)
{
    if (!IsManagerLevel(Config->SecurityLevel))
        return false;
    QString sql = QStringLiteral("SELECT Active FROM Employees WHERE Manager=:manager");
    TParams params{{QStringLiteral(":manager"), Config->LoginID}};
    if (activeOnly) {
        sql += QStringLiteral("\n AND Active=:true");
        params.append({QStringLiteral(":true"), kFlagTrue});
    }
    return HasRows(qry1, sql, params);
}

bool TDM::IsActiveClient(const QString& value)
{
    return IsActive(qry1, QStringLiteral("ClientID"), QStringLiteral("Clients"), QStringLiteral("Name"),
                    value);
}

bool TDM::IsActiveAction(const QString& value)
{
    return IsActive(qry1, QStringLiteral("ActionID"), QStringLiteral("Actions"),
                    QStringLiteral("Description"), value);
}

bool TDM::IsActivePhase(const QString& value)
{
    return IsActive(qry1, QStringLiteral("PhaseID"), QStringLiteral("Phases"), QStringLiteral("Description"),
                    value);
}

bool TDM::IsActiveProject(const QString& value)
{
    return IsActive(qry1, QStringLiteral("ProjectID"), QStringLiteral("Projects"),
                    QStringLiteral("Description"), value);
}

bool TDM::IsActiveTask(const QString& value)
{
    return IsActive(qry1, QStringLiteral("TaskID"), QStringLiteral("Tasks"), QStringLiteral("Description"),
                    value);
}

bool TDM::ClientExists(const QString& id)
{
    return KeyExists(qry1, QStringLiteral("Clients"), QStringLiteral("ClientID"), id);
}

bool TDM::ProjectExists(const QString& id)
{
    return KeyExists(qry1, QStringLiteral("Projects"), QStringLiteral("ProjectID"), id);
}

bool TDM::TaskExists(const QString& id)
{
    return KeyExists(qry1, QStringLiteral("Tasks"), QStringLiteral("TaskID"), id);
}

bool TDM::ClientAllowsOvertime(const QString& client)
{
    if (client.isEmpty())
        return true;
    if (!TextFits(QStringLiteral("Clients"), QStringLiteral("ClientID"), client))
        return false;
    TRows rows = Open(qry1, QStringLiteral("SELECT AllowOvertime FROM Clients WHERE ClientID=:client"),
                      {{QStringLiteral(":client"), client}});
    return rows.Next() && rows.Flag(QStringLiteral("AllowOvertime"));
}

QString TDM::GetClientName(const QString& client)
{
    if (client.isEmpty())
        return QString();
    return FieldOfKey(qry1, QStringLiteral("Name"), QStringLiteral("Clients"), QStringLiteral("ClientID"),
                      client);
}

QString TDM::GetClientIDByName(const QString& value)
{
    return IdByName(qry1, QStringLiteral("ClientID"), QStringLiteral("Clients"), QStringLiteral("Name"),
                    value);
}

QString TDM::GetProjectIDByDescription(const QString& value)
{
    return IdByName(qry1, QStringLiteral("ProjectID"), QStringLiteral("Projects"),
                    QStringLiteral("Description"), value);
}

QString TDM::GetTaskIDByDescription(const QString& value)
{
    return IdByName(qry1, QStringLiteral("TaskID"), QStringLiteral("Tasks"), QStringLiteral("Description"),
                    value);
}

QString TDM::GetProjectDescription(const QString& project)
{
    if (project.isEmpty())
        return QString();
    return FieldOfKey(qry1, QStringLiteral("Description"), QStringLiteral("Projects"),
                      QStringLiteral("ProjectID"), project);
}

QString TDM::GetTaskDescription(const QString& task)
{
    if (task.isEmpty())
        return QString();
    return FieldOfKey(qry1, QStringLiteral("Description"), QStringLiteral("Tasks"), QStringLiteral("TaskID"),
                      task);
}

QString TDM::GetPhaseDescription(const QString& phase)
{
    return FieldOfKey(qry1, QStringLiteral("Description"), QStringLiteral("Phases"),
                      QStringLiteral("PhaseID"), phase);
}

QString TDM::GetActionDescription(const QString& action)
{
    return FieldOfKey(qry1, QStringLiteral("Description"), QStringLiteral("Actions"),
                      QStringLiteral("ActionID"), action);
}

QString TDM::GetTaskProject(const QString& task)
{
    return FieldOfKey(qry1, QStringLiteral("ProjectID"), QStringLiteral("Tasks"), QStringLiteral("TaskID"),
                      task);
}

QString TDM::GetPhaseTask(const QString& phase)
{
    if (phase.isEmpty())
        return QString();
    return FieldOfKey(qry1, QStringLiteral("TaskID"), QStringLiteral("Phases"), QStringLiteral("PhaseID"),
                      phase);
}

QString TDM::GetProjectClient(const QString& project)
{
    if (project.isEmpty())
        return QString();
    const QString client = FieldOfKey(qry1, QStringLiteral("ClientID"), QStringLiteral("Projects"),
                                      QStringLiteral("ProjectID"), project);
    if (client.isEmpty())
        return QString();
    return FieldOfKey(qry1, QStringLiteral("ClientID"), QStringLiteral("Clients"), QStringLiteral("ClientID"),
                      client);
}

QString TDM::GetEmployeeDivision(const QString& employee)
{
    return FieldOfKey(qry1, QStringLiteral("DivisionID"), QStringLiteral("Employees"),
                      QStringLiteral("EmployeeID"), employee);
}

QString TDM::GetEmployeeEMail(const QString& employee)
{
    if (employee.isEmpty())
        return QString();
    return FieldOfKey(qry1, QStringLiteral("EMail"), QStringLiteral("Employees"),
                      QStringLiteral("EmployeeID"), employee);
}

int TDM::GetEmployeeType(const QString& employee)
{
    if (!IsEmployeeIDText(employee))
        return 0;
    TRows rows = Open(qry1, QStringLiteral("SELECT Type FROM Employees WHERE EmployeeID=:employee"),
                      {{QStringLiteral(":employee"), employee}});
    return rows.Next() ? rows.Integer(QStringLiteral("Type")) : 0;
}

QString TDM::GetDivisionEmployeeFilter(const QString& division, TParams& values)
{
    QStringList conditions;
    TRows rows = Open(qry1, QStringLiteral("SELECT EmployeeID FROM Employees WHERE DivisionID=:division"),
                      {{QStringLiteral(":division"), division}});
    while (rows.Next()) {
        const QString placeholder = QStringLiteral(":divisionEmployee%1").arg(conditions.size());
        conditions.append(QStringLiteral("EmployeeID=") + placeholder);
        values.append({placeholder, rows.Text(QStringLiteral("EmployeeID"))});
    }
    return conditions.join(QStringLiteral(" OR "));
}

bool TDM::DivisionHasHolidays()
{
    return DivisionKeepsOwnHolidays(qry2, Config->DivisionID);
}

bool TDM::IsOpenHoliday(const QDate& date)
{
    if (!Connected())
        return false;
    QString sql = QStringLiteral("SELECT HolidayDate FROM Holidays WHERE HolidayDate = :date");
    TParams params{{QStringLiteral(":date"), date}};
    if (DivisionHasHolidays()) {
        sql += QStringLiteral(" AND DivisionID=:division");
        params.append({QStringLiteral(":division"), Config->DivisionID});
    }
    if (!HasRows(qry1, sql, params))
        return false;
    const bool equipment = Config->TrackingEquipment;
    const QString table = equipment ? QStringLiteral("EquipmentTime") : QStringLiteral("EmployeeTime");
    const QString key = equipment ? QStringLiteral("EquipmentID") : QStringLiteral("EmployeeID");
    const QString value = equipment ? Config->EquipmentID : Config->EmployeeID;
    return !HasRows(
        qry1,
        QStringLiteral("SELECT Approved FROM %1 WHERE %2 = :subject AND WorkDate = :date").arg(table, key),
        {{QStringLiteral(":subject"), value}, {QStringLiteral(":date"), date}});
}

bool TDM::HasPendingLeaveRequests()
{
    return HasRows(
        qry1,
        QStringLiteral("SELECT E.Active FROM LeaveRequests L JOIN Employees E ON(L.EmployeeID=E.EmployeeID)"
                       " WHERE E.Manager=:manager AND ApproveDate IS NULL"),
        {{QStringLiteral(":manager"), Config->EmployeeID}});
}

double TDM::GetSickDaysThisYear(const QString& employee)
{
    if (Config->HoursPerDay == 0.0)
        return 0.0;
    const int year = QDate::currentDate().year();
    TParams params = DateRange(QDate(year, 1, 1), QDate(year, 12, 31));
    params.append({QStringLiteral(":employee"), employee});
    TRows rows = Open(qry1,
                      QStringLiteral("SELECT SUM(Hours) AS SickHours FROM EmployeeTime WHERE BillingType=2"
                                     " AND EmployeeID=:employee AND WorkDate BETWEEN :from AND :to"),
                      params);
    const double sickHours = rows.Next() ? rows.Real(QStringLiteral("SickHours")) : 0.0;
    return sickHours / Config->HoursPerDay;
}

bool TDM::HasTimeInPeriod(bool byProject, const QDate& periodStart)
{
    const TPeriodSubject subject = ShownSubject(byProject);
    const QString sql = QStringLiteral("SELECT Approved FROM %1 WHERE %2 AND WorkDate BETWEEN :from AND :to")
                            .arg(subject.Table, subject.Condition);
    return HasRows(qry1, sql, subject.Params + DateRange(periodStart, EntryPeriodEnd(periodStart)));
}

double TDM::GetPeriodTotal(const QString& employee, bool byProject, const QDate& periodStart)
{
    const QString table = QStringLiteral("EmployeeTime");
    const TPeriodSubject subject =
        byProject
            ? ProjectSubject(table)
            : TPeriodSubject{table,
                             QStringLiteral("EmployeeID=:subject"),
                             {{QStringLiteral(":subject"), employee.isEmpty() ? Config->LoginID : employee}}};
    const QString sql = QStringLiteral("SELECT SUM(Hours) AS GrandTotal FROM EmployeeTime WHERE %1"
                                       " AND WorkDate BETWEEN :from AND :to")
                            .arg(subject.Condition);
    TRows rows = Open(qry1, sql, subject.Params + DateRange(periodStart, EntryPeriodEnd(periodStart)));
    return rows.Next() ? rows.Real(QStringLiteral("GrandTotal")) : 0.0;
}

bool TDM::IsPeriodApproved(int billingType, bool byProject, const QDate& weekStart)
{
    const QString flag = byProject ? QStringLiteral("ProjectApproved") : QStringLiteral("Approved");
    return ApprovalWeekHasFlag(qry1, QStringLiteral("Approved"), flag, billingType, byProject, weekStart);
}

bool TDM::IsPeriodSubmitted(int billingType, bool byProject, const QDate& weekStart)
{
    return ApprovalWeekHasFlag(qry1, QStringLiteral("Submitted"), QStringLiteral("Submitted"), billingType,
                               byProject, weekStart);
}

bool TDM::HasUnusualHolidayHours(const QDate& weekStart)
{
    const TDateRange week = ApprovalWeek(weekStart);
    TParams params = DateRange(week.First, week.Last);
    params.append({QStringLiteral(":employee"), Config->EmployeeID});
    // Hours are compared with the day's hours as two decimals, the precision the column keeps.
    params.append({QStringLiteral(":hoursPerDay"), SQLNumberText(Config->HoursPerDay).toDouble()});
    return HasRows(
        qry1,
        QStringLiteral("SELECT Approved FROM EmployeeTime WHERE  EmployeeID=:employee AND BillingType=1"
                       " AND WorkDate BETWEEN :from AND :to AND Hours <> :hoursPerDay"),
        params);
}

QList<QDate> TDM::DivisionHolidays()
{
    QString sql = QStringLiteral("SELECT HolidayDate FROM Holidays");
    TParams params;
    // A division with holidays of its own keeps only those; otherwise every holiday counts.
    if (DivisionHasHolidays()) {
        sql += QStringLiteral(" WHERE DivisionID=:division");
        params.append({QStringLiteral(":division"), Config->DivisionID});
    }
    sql += QStringLiteral(" ORDER BY HolidayDate");
    QList<QDate> dates;
    TRows rows = Open(qry2, sql, params);
    while (rows.Next())
        dates.append(rows.Date(QStringLiteral("HolidayDate")));
    return dates;
}
