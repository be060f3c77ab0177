// The data manager's tables, read from the schema description.

#include "data/table_columns.h"

#include "data/data_module.h"
#include "data/lookup_list.h"
#include "data/record_store.h"
#include "data/schema_description.h"
#include "data/sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

using K = TColumnKind;

// The data manager's list entry of each table it shows, in the list's order, and the tables its form
// page opens for its pull-down lists.
struct TShownTable
{
    // The table's name as the schema description knows it; BuildTables looks its columns up by
    // this name.
    QString Table;
    QString Entry;
    // Tables whose rows fill the form page's pull-down lists. HasLookupList checks a reference
    // column's target against these without regard to case.
    QStringList LookupTables;
};

const QString kEmployees = QStringLiteral("Employees");
const QString kClients = QStringLiteral("Clients");
const QString kProjects = QStringLiteral("Projects");
const QString kTasks = QStringLiteral("Tasks");
const QString kDivisions = QStringLiteral("Divisions");
// Shared by the time, estimate and expense tables, which refer to all four.
const QStringList kPeopleAndAccounts = {kEmployees, kClients, kProjects, kTasks};

const QList<TShownTable>& ShownTables()
{
    // Built once, on the first call. The order here is the order of DataManagerTables. Every Table
    // must exist in the schema description, because BuildTables uses the lookup's pointer without
    // a check.
    static const QList<TShownTable> tables = {
        {QStringLiteral("Actions"), QStringLiteral("Actions"), {}},
        {QStringLiteral("Audit"), QStringLiteral("Audit"), {kEmployees}},
        {kClients, QStringLiteral("Clients"), {}},
        {kDivisions, QStringLiteral("Divisions"), {kEmployees}},
        {kEmployees, QStringLiteral("Employees"), {kDivisions}},
        {QStringLiteral("EmployeeProjects"), QStringLiteral("Employee Projects"), {kEmployees, kProjects}},
        {QStringLiteral("EmployeeTasks"), QStringLiteral("Employee Tasks"), {kEmployees, kTasks}},
        {QStringLiteral("EmployeeTime"), QStringLiteral("Employee Time"), kPeopleAndAccounts},
        {QStringLiteral("EmployeeTimeArchive"), QStringLiteral("Employee Time Archive"), kPeopleAndAccounts},
        {QStringLiteral("Equipment"), QStringLiteral("Equipment"), {kEmployees}},
        {QStringLiteral("EquipmentTime"),
         QStringLiteral("Equipment Time"),
         {QStringLiteral("Equipment"), kClients, kProjects, kTasks}},
        {QStringLiteral("Estimates"), QStringLiteral("Estimates"), kPeopleAndAccounts},
        {QStringLiteral("Expenses"), QStringLiteral("Expenses"),
         kPeopleAndAccounts + QStringList{QStringLiteral("ExpenseTypes")}},
        {QStringLiteral("ExpenseTypes"), QStringLiteral("Expense Types"), {}},
        {QStringLiteral("Holidays"), QStringLiteral("Holidays"), {kDivisions}},
        {QStringLiteral("Invoices"), QStringLiteral("Invoices"), {kClients}},
        {QStringLiteral("LeaveRequests"), QStringLiteral("Leave Requests"), {}},
        {QStringLiteral("Phases"), QStringLiteral("Phases"), {kTasks}},
        {kProjects, QStringLiteral("Projects"), {kClients, kDivisions}},
        {kTasks, QStringLiteral("Tasks"), {kProjects}},
        {QStringLiteral("Users"), QStringLiteral("Users"), {}},
    };
    return tables;
}

TColumnKind KindOf(const TSchemaColumn& column)
{
    // A column's use wins over its stored kind: Level and BillingType columns get that kind
    // whatever they store, and Lines columns become LongText. Only Plain columns fall through to
    // the stored kind.
    switch (column.Use) {
    case TColumnUse::Level:
        return K::Level;
    case TColumnUse::BillingType:
        return K::BillingType;
    case TColumnUse::Lines:
        return K::LongText;
    case TColumnUse::Plain:
        break;
    }
    switch (column.Kind) {
    case TStoredKind::Key:
        return K::KeyText;
    case TStoredKind::Text:
        return K::Text;
    case TStoredKind::LongText:
        return K::LongText;
    case TStoredKind::Number:
        return K::Number;
    case TStoredKind::Integer:
        return K::Integer;
    case TStoredKind::Flag:
        return K::Flag;
    case TStoredKind::Date:
        return K::Date;
    case TStoredKind::DateTime:
        return K::DateTime;
    case TStoredKind::AutoNumber:
        return K::AutoNumber;
    }
    // Reached only for a stored kind outside the cases above, which is then treated as plain text.
    return K::Text;
}

TColumnReference ReferenceOf(const TSchemaColumn& column)
{
    // A column that refers to nothing gives an empty reference, whose empty Table makes
    // IsReference false.
    if (!column.IsReference())
        return {};
    // The referenced table must be in the schema description, since the pointer is used unchecked.
    // The key and describing columns come from that table, not from the referring column.
    const TSchemaTable* target = Schema().Table(column.Reference.Table);
    return {target->Name, target->KeyColumn(), target->NameColumn,
            column.Reference.AdministratorsAndManagersOnly};
}

TColumnInfo ColumnOf(const TSchemaColumn& stored)
{
    TColumnInfo column;
    column.Name = stored.Name;
    column.Kind = KindOf(stored);
    // Billing-type columns carry their largest value in Length, so a MaxValue of 3 gives Length 3;
    // every other column carries its character length.
    column.Length = stored.Use == TColumnUse::BillingType ? stored.MaxValue : stored.Length;
    column.Default = stored.Default;
    column.Reference = ReferenceOf(stored);
    return column;
}

std::vector<TTableInfo> BuildTables()
{
    std::vector<TTableInfo> tables;
    for (const TShownTable& shown : ShownTables()) {
        // Columns start empty and are appended in the schema description's order.
        TTableInfo table{shown.Table, shown.Entry, {}, shown.LookupTables};
        for (const TSchemaColumn& column : Schema().Table(shown.Table)->Columns)
            table.Columns.append(ColumnOf(column));
        tables.push_back(table);
    }
    return tables;
}

} // namespace

bool TColumnInfo::IsTextual() const
{
    // Level counts as textual because its values are letters.
    return Kind == TColumnKind::KeyText || Kind == TColumnKind::Text || Kind == TColumnKind::LongText ||
           Kind == TColumnKind::Level;
}

const TColumnInfo* TTableInfo::Column(const QString& name) const
{
    // A linear search that ignores case and returns the first match.
    const auto found = std::find_if(Columns.begin(), Columns.end(), [&](const TColumnInfo& column) {
        return column.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == Columns.end() ? nullptr : &*found;
}

bool TTableInfo::HasLookupList(const TColumnInfo& column) const
{
    // True only for a reference column whose target is one of the table's lookup tables. An Audit
    // column referring to Employees gets a list; one referring to Clients would not.
    return column.IsReference() && LookupTables.contains(column.Reference.Table, Qt::CaseInsensitive);
}

const std::vector<TTableInfo>& DataManagerTables()
{
    // Built on first use and kept for the program's run, so the pointers that Column and FindTable
    // return stay valid.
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

// Builds "SELECT K,N FROM T ORDER BY K" from the reference's key column K, name column N and table
// T. For references limited to administrators and managers, a WHERE on the level column is added
// before the ORDER BY.
TSelection ReferenceStatement(const TColumnReference& reference)
{
    TSelection selection;
    selection.Sql = QStringLiteral("SELECT %1,%2 FROM %3")
                        .arg(reference.KeyColumn, reference.NameColumn, reference.Table);
    if (reference.AdministratorsAndManagersOnly) {
        // The level column's name comes from the data module's dialect; without a data module the
        // name Level is used.
        const QString level = DM ? DM->Dialect().LevelColumn : QStringLiteral("Level");
        selection.Sql += QStringLiteral(" WHERE %1=:administrator OR %1=:manager").arg(level);
        // The level letters are bound as parameters, with A for administrators and M for managers.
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
    // The rows are read once and in order, so a forward-only query is enough.
    query.setForwardOnly(true);
    // The list is cleared before the query runs, so a failure leaves it empty. EndUpdate is called
    // on both the normal and the throwing path, so the list never stays in update mode.
    list.BeginUpdate();
    list.Clear();
    try {
        TRows rows = Open(query, selection.Sql, selection.Params);
        // The blank item is added only after the query succeeded, and it takes no part in the
        // width.
        if (blank)
            list.AddItem(QString(), QString(), QString());
        int longestFirst = 0;
        while (rows.Next()) {
            const QString id = rows.Text(reference.KeyColumn);
            const QString name = rows.Text(reference.NameColumn);
            // Whichever text the list shows first is the one measured for the column width.
            const QString& first = list.IDsInFirstColumn() ? id : name;
            longestFirst = std::max(longestFirst, static_cast<int>(first.size()));
            if (list.IDsInFirstColumn())
                list.AddItem(id, QString(), name);
            else
                list.AddItem(name, QString(), id);
        }
        // Allows FontSize + 2 per character of the longest first-column text, with at least four
        // characters. FontSize 8 with a longest text of 10 gives 100; texts of 2 characters still
        // give 40.
        list.SetColumnWidth(0, (list.FontSize + 2) * std::max(longestFirst, 4));
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}
