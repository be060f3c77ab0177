// The pull-down list fillers and the one-value questions of the data module.
//
// Every value reaches the database as a bound parameter; the statement texts hold only the
// program's own vocabulary. Flags are compared with the integer 1, dates are bound as QDate.
// A text longer than the column it is compared with is "not found" without asking the database:
// a driver may cut it to the column's length and find a row that only begins with it.

#include "data/data_module.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/lookup_list.h"
#include "data/sql.h"
#include "data/text_limits.h"
#include "util/messages.h"
#include "util/periods.h"
#include "util/quor_sql.h"
#include "util/quor_strings.h"
#include "util/security_levels.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>

namespace {

// What the flag columns hold for "yes".
const QVariant kFlagTrue(1);

// What a filler does with a row whose name or description is empty.
enum class TNameless
{
    Ignore,     // add it as it is
    Skip,       // warn and leave it out
    WarnAndAdd, // warn and add it with the empty name
};

// One list filler: its statement, how its rows become items and which ones it leaves out.
struct TFill
{
    QString Sql;
    TParams Params;
    QString IdField;
    QString NameField;
    bool Blank = true;
    TNameless Nameless = TNameless::Ignore;
    // Translated text before the ID in the nameless warning ("Project ID:"); may be empty.
    QString NamelessLead;
    // Translated text after the ID ("has no associated description.").
    QString NamelessTail;
    // A row the list leaves out for a reason of its own.
    std::function<bool(const TRows&)> Skip;
};

QString NoNameText()
{
    return TranslateMsg(QStringLiteral("has no associated name."));
}

QString NoDescriptionText()
{
    return TranslateMsg(QStringLiteral("has no associated description."));
}

QString OrderBy(const QString& idColumn, const QString& nameColumn)
{
    return QStringLiteral(" ORDER BY ") + (Config->IDsInFirstColumn ? idColumn : nameColumn);
}

// Conditions joined with " AND ", and the values of their placeholders.
struct TConditions
{
    QString Text;
    TParams Params;

    void Add(const QString& condition, const TParams& values)
    {
        Text = AddCondition(Text, condition);
        Params += values;
    }
};

// The statement with the conditions after " WHERE ", then the order clause.
void SetStatement(TFill& fill, const QString& statement, const TConditions& conditions, const QString& order)
{
    fill.Sql = AddWhere(statement, conditions.Text) + order;
    fill.Params = conditions.Params;
}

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

void AddRow(TLookupList& list, const QString& id, const QString& name, int& longestFirstText)
{
    const bool idsFirst = list.IDsInFirstColumn();
    const QString& first = idsFirst ? id : name;
    longestFirstText = std::max(longestFirstText, static_cast<int>(first.size()));
    if (!Config->HideIDColumn)
        list.SetColumnWidth(0, (list.FontSize + 2) * longestFirstText);
    if (idsFirst)
        list.AddItem(id, QString(), name);
    else
        list.AddItem(name, QString(), id);
}

void WarnNameless(const TFill& fill, const QString& id)
{
    const QString text = JoinWith(JoinWith(fill.NamelessLead, QStringLiteral(" "), id), QStringLiteral(" "),
                                  fill.NamelessTail);
    MsgBox(text, mbOK | mbIconWarning);
}

// Whether a row of the statement is listed; warns about a nameless one on the way.
bool KeepRow(const TFill& fill, const TRows& rows, const QString& id, const QString& name)
{
    if (name.isEmpty() && fill.Nameless != TNameless::Ignore) {
        WarnNameless(fill, id);
        if (fill.Nameless == TNameless::Skip)
            return false;
    }
    return !(fill.Skip && fill.Skip(rows));
}

// The position of a result column, found without regard to case.
int ColumnIndex(const QSqlQuery& query, const QString& column)
{
    const int index = query.record().indexOf(column);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(column));
    return index;
}

// The common course of every filler: one bulk update, the list emptied, the statement built and
// run, the blank item, the rows. Any failure is shown as a warning and the list keeps what it got.
void FillList(TLookupList& list, QSqlQuery& query, const std::function<TFill()>& build)
{
    list.BeginUpdate();
    list.Clear();
    list.SetIDsInFirstColumn(Config->IDsInFirstColumn);
    try {
        const TFill fill = build();
        TRows rows = Open(query, fill.Sql, fill.Params);
        if (fill.Blank)
            list.AddItem(QString(), QString(), QString());
        // Columns are looked up once: a lookup by name per row costs as much as the fetch itself.
        const int idIndex = ColumnIndex(query, fill.IdField);
        const int nameIndex = ColumnIndex(query, fill.NameField);
        int longestFirstText = 0;
        while (rows.Next()) {
            const QString id = query.value(idIndex).toString();
            const QString name = query.value(nameIndex).toString();
            if (KeepRow(fill, rows, id, name))
                AddRow(list, id, name, longestFirstText);
        }
    } catch (const std::exception& error) {
        MsgBox(QString::fromStdString(error.what()), mbOK | mbIconWarning);
    }
    list.EndUpdate();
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

void TDM::FillAdminCombo(TLookupList& list, bool blank)
{
    FillList(list, qry1, [&] {
        TFill fill;
        fill.Sql = QStringLiteral("SELECT EmployeeID,Name FROM Employees WHERE Active=:true AND %1='A'")
                       .arg(dialect_.LevelColumn) +
                   OrderBy(QStringLiteral("EmployeeID"), QStringLiteral("Name"));
        fill.Params = {{QStringLiteral(":true"), kFlagTrue}};
        fill.IdField = QStringLiteral("EmployeeID");
        fill.NameField = QStringLiteral("Name");
        fill.Blank = blank;
        fill.Nameless = TNameless::Skip;
        fill.NamelessTail = NoNameText();
        return fill;
    });
}

void TDM::FillManagerCombo(TLookupList& list, bool blank)
{
    FillList(list, qry1, [&] {
        TFill fill;
        fill.Sql = QStringLiteral("SELECT EmployeeID,Name FROM Employees WHERE Active=:true"
                                  " AND (%1='T' or %1='M' or %1='A')")
                       .arg(dialect_.LevelColumn) +
                   OrderBy(QStringLiteral("EmployeeID"), QStringLiteral("Name"));
        fill.Params = {{QStringLiteral(":true"), kFlagTrue}};
        fill.IdField = QStringLiteral("EmployeeID");
        fill.NameField = QStringLiteral("Name");
        fill.Blank = blank;
        fill.Nameless = TNameless::Skip;
        fill.NamelessTail = NoNameText();
        return fill;
    });
}

void TDM::FillEmployeeCombo(TLookupList& list, bool blank, bool activeOnly)
{
    FillList(list, qry1, [&] {
        TFill fill;
        TConditions conditions;
        if (activeOnly)
            conditions.Add(QStringLiteral("Active=:true"), {{QStringLiteral(":true"), kFlagTrue}});
        if (!IsManagerClass(Config->SecurityLevel)) {
            conditions.Add(QStringLiteral("EmployeeID=:login"),
                           {{QStringLiteral(":login"), Config->LoginID}});
        }
        if (UserHasDivision()) {
            conditions.Add(QStringLiteral("DivisionID=:division"),
                           {{QStringLiteral(":division"), Config->DivisionID}});
        }
        // A manager with reports sees himself and his direct reports.
        if (IsManagerLevel(Config->SecurityLevel) && HasSubordinates(activeOnly)) {
            conditions.Add(
                QStringLiteral("((Manager=:manager) OR (EmployeeID=:self))"),
                {{QStringLiteral(":manager"), Config->LoginID}, {QStringLiteral(":self"), Config->LoginID}});
        }
        SetStatement(fill,
                     QStringLiteral("SELECT EmployeeID,Name,%1 FROM Employees").arg(dialect_.LevelColumn),
                     conditions, OrderBy(QStringLiteral("EmployeeID"), QStringLiteral("Name")));
        fill.IdField = QStringLiteral("EmployeeID");
        fill.NameField = QStringLiteral("Name");
        fill.Blank = blank;
        fill.Nameless = TNameless::Skip;
        fill.NamelessTail = NoNameText();
        return fill;
    });
    Config->EmployeesChanged = false;
}

void TDM::FillEquipmentCombo(TLookupList& list, bool blank, bool activeOnly)
{
    FillList(list, qry1, [&] {
        TFill fill;
        TConditions conditions;
        if (activeOnly)
            conditions.Add(QStringLiteral("Active=:true"), {{QStringLiteral(":true"), kFlagTrue}});
        if (!IsManagerClass(Config->SecurityLevel)) {
            conditions.Add(QStringLiteral("EmployeeID=:login"),
                           {{QStringLiteral(":login"), Config->LoginID}});
        }
        // Equipment has no division of its own: it belongs to its owner's division, and equipment
        // without an owner is offered in every division.
        if (UserHasDivision()) {
            conditions.Add(QStringLiteral("(EmployeeID IS NULL OR EmployeeID='' OR EmployeeID IN"
                                          " (SELECT EmployeeID FROM Employees"
                                          " WHERE DivisionID=:division))"),
                           {{QStringLiteral(":division"), Config->DivisionID}});
        }
        SetStatement(fill, QStringLiteral("SELECT EquipmentID,Description FROM Equipment"), conditions,
                     OrderBy(QStringLiteral("EquipmentID"), QStringLiteral("Description")));
        fill.IdField = QStringLiteral("EquipmentID");
        fill.NameField = QStringLiteral("Description");
        fill.Blank = blank;
        fill.Nameless = TNameless::Skip;
        fill.NamelessTail = NoDescriptionText();
        return fill;
    });
    Config->EquipmentChanged = false;
}

namespace {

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

} // namespace

void TDM::FillProjectCombo(TLookupList& list, const QString& client, const QString& employee, bool activeOnly,
                           bool overtimeOnly)
{
    if (!Connected() || !TablesExist)
        return;
    // The project list runs on qry2, leaving qry1 to the questions asked while it is built.
    FillList(list, qry2, [&] {
        TFill fill;
        TConditions conditions;
        if (activeOnly)
            conditions.Add(QStringLiteral("Active=:true"), {{QStringLiteral(":true"), kFlagTrue}});
        QString statement = QStringLiteral("SELECT ProjectID,Description,ClientID FROM Projects P");
        if (Config->LimitProjectsByEmployee && GetEmployeeLevel(employee) != QLatin1String("A")) {
            statement = QStringLiteral("SELECT P.ProjectID,Description,ClientID FROM Projects P"
                                       " JOIN EmployeeProjects E ON(P.ProjectID=E.ProjectID)");
            conditions.Add(QStringLiteral("EmployeeID=:employee"), {{QStringLiteral(":employee"), employee}});
        }
        if (!client.isEmpty() && ClientExists(client)) {
            conditions.Add(MatchesOrNone(QStringLiteral("ClientID"), QStringLiteral(":client")),
                           {{QStringLiteral(":client"), client}});
        }
        if (UserHasDivision()) {
            conditions.Add(QStringLiteral("(DivisionID=:division OR DivisionID='All'"
                                          " OR DivisionID IS Null OR DivisionID='')"),
                           {{QStringLiteral(":division"), Config->DivisionID}});
        }
        SetStatement(fill, statement, conditions,
                     OrderBy(QStringLiteral("P.ProjectID"), QStringLiteral("Description")));
        fill.IdField = QStringLiteral("ProjectID");
        fill.NameField = QStringLiteral("Description");
        fill.Nameless = TNameless::WarnAndAdd;
        fill.NamelessLead = TranslateMsg(QStringLiteral("Project ID:"));
        fill.NamelessTail = NoDescriptionText();
        if (overtimeOnly) {
            // One question for all clients instead of one per project: the list may hold
            // thousands of projects, and every question is a round trip to a server.
            const QSet<QString> allowing = ClientsAllowingOvertime(qry1);
            fill.Skip = [allowing](const TRows& row) {
                const QString projectClient = row.Text(QStringLiteral("ClientID"));
                return !projectClient.isEmpty() && !allowing.contains(projectClient);
            };
        }
        return fill;
    });
}

void TDM::FillTaskCombo(TLookupList& list, const QString& project, const QString& employee, bool activeOnly)
{
    if (!Connected() || !TablesExist)
        return;
    FillList(list, qry1, [&] {
        TFill fill;
        TConditions conditions;
        if (activeOnly)
            conditions.Add(QStringLiteral("Active=:true"), {{QStringLiteral(":true"), kFlagTrue}});
        QString statement = QStringLiteral("SELECT TaskID,Description FROM Tasks T");
        if (Config->LimitTasksByEmployee && GetEmployeeLevel(employee) != QLatin1String("A")) {
            statement = QStringLiteral("SELECT T.TaskID,Description FROM Tasks T"
                                       " JOIN EmployeeTasks E ON(T.TaskID=E.TaskID)");
            conditions.Add(
                QStringLiteral("Active=:assignedActive AND EmployeeID=:employee"),
                {{QStringLiteral(":assignedActive"), kFlagTrue}, {QStringLiteral(":employee"), employee}});
        }
        if (!project.isEmpty() && ProjectExists(project)) {
            conditions.Add(MatchesOrNone(QStringLiteral("ProjectID"), QStringLiteral(":project")),
                           {{QStringLiteral(":project"), project}});
        }
        SetStatement(fill, statement, conditions,
                     OrderBy(QStringLiteral("T.TaskID"), QStringLiteral("Description")));
        fill.IdField = QStringLiteral("TaskID");
        fill.NameField = QStringLiteral("Description");
        fill.Nameless = TNameless::WarnAndAdd;
        fill.NamelessLead = TranslateMsg(QStringLiteral("Task ID:"));
        fill.NamelessTail = NoDescriptionText();
        return fill;
    });
}

void TDM::FillClientCombo(TLookupList& list, bool overtimeOnly, bool activeOnly)
{
    if (!Connected() || !TablesExist)
        return;
    FillList(list, qry1, [&] {
        TFill fill;
        TConditions conditions;
        if (activeOnly)
            conditions.Add(QStringLiteral("Active=:true"), {{QStringLiteral(":true"), kFlagTrue}});
        if (overtimeOnly) {
            conditions.Add(QStringLiteral("AllowOvertime=:overtime"),
                           {{QStringLiteral(":overtime"), kFlagTrue}});
        }
        SetStatement(fill, QStringLiteral("SELECT ClientID,Name FROM Clients"), conditions,
                     OrderBy(QStringLiteral("ClientID"), QStringLiteral("Name")));
        fill.IdField = QStringLiteral("ClientID");
        fill.NameField = QStringLiteral("Name");
        fill.Nameless = TNameless::WarnAndAdd;
        fill.NamelessLead = TranslateMsg(QStringLiteral("Client ID:"));
        fill.NamelessTail = NoNameText();
        return fill;
    });
    Config->ClientsChanged = false;
}

void TDM::FillPhaseCombo(TLookupList& list, const QString& task, bool activeOnly)
{
    if (!Connected() || !TablesExist)
        return;
    FillList(list, qry1, [&] {
        TFill fill;
        TConditions conditions;
        if (activeOnly)
            conditions.Add(QStringLiteral("Active=:true"), {{QStringLiteral(":true"), kFlagTrue}});
        if (!task.isEmpty() && TaskExists(task)) {
            conditions.Add(MatchesOrNone(QStringLiteral("TaskID"), QStringLiteral(":task")),
                           {{QStringLiteral(":task"), task}});
        }
        SetStatement(fill, QStringLiteral("SELECT PhaseID,Description FROM Phases"), conditions,
                     OrderBy(QStringLiteral("PhaseID"), QStringLiteral("Description")));
        fill.IdField = QStringLiteral("PhaseID");
        fill.NameField = QStringLiteral("Description");
        fill.Nameless = TNameless::WarnAndAdd;
        fill.NamelessLead = TranslateMsg(QStringLiteral("Phase ID:"));
        fill.NamelessTail = NoDescriptionText();
        return fill;
    });
    Config->PhasesChanged = false;
}

void TDM::FillActionCombo(TLookupList& list, bool activeOnly)
{
    if (!Connected() || !TablesExist)
        return;
    FillList(list, qry1, [&] {
        TFill fill;
        TConditions conditions;
        if (activeOnly)
            conditions.Add(QStringLiteral("Active=:true"), {{QStringLiteral(":true"), kFlagTrue}});
        SetStatement(fill, QStringLiteral("SELECT ActionID,Description FROM Actions"), conditions,
                     OrderBy(QStringLiteral("ActionID"), QStringLiteral("Description")));
        fill.IdField = QStringLiteral("ActionID");
        fill.NameField = QStringLiteral("Description");
        fill.Nameless = TNameless::WarnAndAdd;
        fill.NamelessLead = TranslateMsg(QStringLiteral("Action ID:"));
        fill.NamelessTail = NoDescriptionText();
        return fill;
    });
    Config->ActionsChanged = false;
}

void TDM::FillDivisionCombo(TLookupList& list, bool addAll)
{
    FillList(list, qry1, [] {
        TFill fill;
        fill.Sql = QStringLiteral("SELECT DivisionID,Description,AdminID FROM Divisions") +
                   OrderBy(QStringLiteral("DivisionID"), QStringLiteral("Description"));
        fill.IdField = QStringLiteral("DivisionID");
        fill.NameField = QStringLiteral("Description");
        return fill;
    });
    if (!addAll)
        return;
    // The reserved division "All" is not translated.
    list.BeginUpdate();
    if (list.IDsInFirstColumn())
        list.AddItem(QStringLiteral("All"), QString(), QStringLiteral("All Divisions"));
    else
        list.AddItem(QStringLiteral("All Divisions"), QString(), QStringLiteral("All"));
    list.EndUpdate();
}

void TDM::FillExpenseTypeCombo(TLookupList& list)
{
    FillList(list, qry1, [] {
        TFill fill;
        fill.Sql = QStringLiteral("SELECT ExpenseType,Description FROM ExpenseTypes") +
                   OrderBy(QStringLiteral("ExpenseType"), QStringLiteral("Description"));
        fill.IdField = QStringLiteral("ExpenseType");
        fill.NameField = QStringLiteral("Description");
        return fill;
    });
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
    if (!UserHasDivision())
        return false;
    return HasRows(qry2, QStringLiteral("SELECT HolidayDate FROM Holidays WHERE DivisionID =:division"),
                   {{QStringLiteral(":division"), Config->DivisionID}});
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
