// Finding the account a text names within the row it stands in: a project among its client's, a
// task among its project's, a phase among its task's. A name alone may belong to several accounts
// of different parents; a pasted or typed row must book on the one its parents say.

#include "data/data_module.h"

namespace {

struct TAccountTable
{
    QString Table;
    QString KeyColumn;
    QString NameColumn;
    // The column naming the parent; empty for accounts that stand alone.
    QString ParentColumn;
};

// The rows whose column holds text, among those of parent and those without one; the key of the
// only such row, or empty when there is none or more than one.
QString OnlyKeyWhere(QSqlQuery& query, const TAccountTable& table, const QString& column, const QString& text,
                     const QString& parent)
{
    TParams params{{QStringLiteral(":text"), text}};
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=:text").arg(table.KeyColumn, table.Table, column);
    if (!table.ParentColumn.isEmpty() && !parent.isEmpty()) {
        sql += QStringLiteral(" AND (%1=:parent OR %1 IS NULL OR %1='')").arg(table.ParentColumn);
        params.append({QStringLiteral(":parent"), parent});
    }
    TRows rows = Open(query, sql, params);
    if (!rows.Next())
        return QString();
    const QString key = rows.Text(table.KeyColumn);
    return rows.Next() ? QString() : key;
}

QString FindAccount(QSqlQuery& query, const TAccountTable& table, const QString& text, const QString& parent)
{
    if (text.isEmpty())
        return QString();
    const QString byKey = OnlyKeyWhere(query, table, table.KeyColumn, text, parent);
    return byKey.isEmpty() ? OnlyKeyWhere(query, table, table.NameColumn, text, parent) : byKey;
}

} // namespace

QString TDM::FindClientID(const QString& text)
{
    return FindAccount(
        qry1, {QStringLiteral("Clients"), QStringLiteral("ClientID"), QStringLiteral("Name"), {}}, text, {});
}

QString TDM::FindProjectID(const QString& text, const QString& client)
{
    return FindAccount(qry1,
                       {QStringLiteral("Projects"), QStringLiteral("ProjectID"),
                        QStringLiteral("Description"), QStringLiteral("ClientID")},
                       text, client);
}

QString TDM::FindTaskID(const QString& text, const QString& project)
{
    return FindAccount(qry1,
                       {QStringLiteral("Tasks"), QStringLiteral("TaskID"), QStringLiteral("Description"),
                        QStringLiteral("ProjectID")},
                       text, project);
}

QString TDM::FindPhaseID(const QString& text, const QString& task)
{
    return FindAccount(qry1,
                       {QStringLiteral("Phases"), QStringLiteral("PhaseID"), QStringLiteral("Description"),
                        QStringLiteral("TaskID")},
                       text, task);
}

QString TDM::FindActionID(const QString& text)
{
    return FindAccount(
        qry1, {QStringLiteral("Actions"), QStringLiteral("ActionID"), QStringLiteral("Description"), {}},
        text, {});
}
