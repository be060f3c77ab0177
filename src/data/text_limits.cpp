#include "data/text_limits.h"

#include "data/sql.h"

#include <QHash>
#include <vector>

namespace {

struct TColumnLength
{
    const char* Column;
    int Length;
};

struct TTableTexts
{
    const char* Table;
    std::vector<TColumnLength> Columns;
};

// The time tables share their text columns besides the subject's key.
const char* const kTimeTables[] = {"EmployeeTime", "EmployeeTimeArchive", "EquipmentTime"};
const TColumnLength kTimeTexts[] = {{"ClientID", 15}, {"ProjectID", 15},  {"TaskID", 15}, {"PhaseID", 15},
                                    {"ActionID", 15}, {"Comments", 1000}, {"Invoice", 10}};

// Every other limited text column of the creation scripts. Long texts (Config.ini) have no entry.
const TTableTexts kTextColumns[] = {
    {"Actions", {{"ActionID", 15}, {"Description", 25}}},
    {"Audit", {{"EmployeeID", 15}, {"LoginID", 30}, {"State", 100}}},
    {"Clients",
     {{"ClientID", 15},
      {"Name", 50},
      {"Contact", 50},
      {"Address1", 20},
      {"Address2", 20},
      {"City", 15},
      {"State", 15},
      {"Country", 15},
      {"Postal", 15},
      {"EMail", 50},
      {"Web", 50},
      {"Phone", 20},
      {"Fax", 20}}},
    {"Config", {{"DivisionID", 15}}},
    {"Divisions", {{"DivisionID", 15}, {"Description", 25}, {"AdminID", 15}}},
    {"EmployeeProjects", {{"EmployeeID", 15}, {"ProjectID", 15}}},
    {"EmployeeTasks", {{"EmployeeID", 15}, {"TaskID", 15}}},
    {"Employees",
     {{"EmployeeID", 15},
      {"Name", 25},
      {"DivisionID", 15},
      {"ShiftID", 10},
      {"Password", 128},
      {"Level", 1},
      {"EMail", 50},
      {"Manager", 15},
      {"DeptNo", 20}}},
    {"EmployeeTime", {{"EmployeeID", 15}}},
    {"EmployeeTimeArchive", {{"EmployeeID", 15}}},
    {"Equipment",
     {{"EquipmentID", 15},
      {"Description", 40},
      {"ShortDescription", 20},
      {"Reference", 6},
      {"LicenseNumber", 7},
      {"EmployeeID", 15},
      {"SerialNumber", 20},
      {"Location", 30}}},
    {"EquipmentTime", {{"EquipmentID", 15}}},
    {"Estimates",
     {{"Description", 15}, {"EmployeeID", 15}, {"ClientID", 15}, {"ProjectID", 15}, {"TaskID", 15}}},
    {"Expenses",
     {{"Description", 50},
      {"ProjectID", 15},
      {"TaskID", 15},
      {"ClientID", 15},
      {"EmployeeID", 15},
      {"Invoice", 10},
      {"ExpenseType", 15}}},
    {"ExpenseTypes", {{"ExpenseType", 15}, {"Description", 30}}},
    {"Holidays", {{"Holiday", 50}, {"DivisionID", 15}}},
    {"Invoices", {{"Invoice", 10}, {"ClientID", 15}}},
    {"LeaveRequests", {{"EmployeeID", 15}, {"Reason", 255}}},
    {"Phases", {{"PhaseID", 15}, {"Description", 25}, {"TaskID", 15}}},
    {"Projects", {{"ProjectID", 15}, {"Description", 40}, {"ClientID", 15}, {"DivisionID", 15}}},
    {"Tasks", {{"TaskID", 15}, {"Description", 25}, {"ProjectID", 15}}},
    {"Users", {{"LoginID", 30}}},
};

// Table and column names are matched without regard to case, as the databases do.
QString ColumnKey(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

const QHash<QString, int>& LengthsByColumn()
{
    static const QHash<QString, int> lengths = [] {
        QHash<QString, int> byColumn;
        const auto add = [&](const char* table, const TColumnLength& column) {
            byColumn.insert(ColumnKey(QLatin1String(table), QLatin1String(column.Column)), column.Length);
        };
        for (const TTableTexts& table : kTextColumns)
            for (const TColumnLength& column : table.Columns)
                add(table.Table, column);
        for (const char* table : kTimeTables)
            for (const TColumnLength& column : kTimeTexts)
                add(table, column);
        return byColumn;
    }();
    return lengths;
}

} // namespace

qsizetype CharacterCount(const QString& value)
{
    qsizetype count = value.size();
    for (const QChar unit : value)
        if (unit.isLowSurrogate())
            --count;
    return count;
}

int TextColumnLength(const QString& table, const QString& column)
{
    return LengthsByColumn().value(ColumnKey(table, column), 0);
}

bool TextFits(const QString& table, const QString& column, const QString& value)
{
    const int length = TextColumnLength(table, column);
    return length == 0 || CharacterCount(value) <= length;
}

void CheckTextFits(const QString& table, const QString& column, const QString& value)
{
    if (TextFits(table, column, value))
        return;
    throw EDatabaseError(QStringLiteral("The text for %1.%2 has %3 characters; the column holds at most %4.")
                             .arg(table, column)
                             .arg(CharacterCount(value))
                             .arg(TextColumnLength(table, column)));
}
