/*
 * Builds a protocol's creation script from the schema description, splits script text into
 * statements, and runs them on an open database. CreationScriptFor picks the script kind from the
 * protocol. SplitSqlScript relies on the rule that a statement ends with a semicolon at the end of
 * a line. RunSchemaStatements runs the table definitions first, inside one transaction except on
 * MySQL-class dialects, and runs the INSERT statements only after that commit. A failing statement
 * stops the run with an EDatabaseError that quotes it.
 */
#include "data/schema_script.h"

#include "data/dialect.h"
#include "data/schema_scripts.h"
#include "data/sql.h"
#include "util/errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

QString CreationScriptFor(const QString& protocol)
{
    const std::optional<TScriptKind> kind = ScriptKindForProtocol(protocol);
    if (!kind)
        throw TError(
            QStringLiteral("There is no database creation script for the protocol \"%1\".").arg(protocol));
    return CreationScript(Schema(), *kind);
}

QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    // Carriage returns are removed so that no statement text keeps a stray "\r" from a CRLF
    // script.
    const QStringList lines = QString(script).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // Only whole comment lines are dropped; a "--" after code on the same line stays in the
        // statement.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        // Lines keep their indentation and are joined with "\n": "CREATE TABLE A (" then "  X
        // INT);" gives "CREATE TABLE A (\n  X INT".
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            // Trimming first makes the semicolon the last character, so chop(1) removes exactly
            // that semicolon.
            current.chop(1);
            statements.append(current.trimmed());
            current.clear();
        }
    }
    // A last statement without a closing semicolon is still kept.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

void RunCreationScript(QSqlDatabase database, const QString& protocol)
{
    RunSchemaStatements(database, protocol, SplitSqlScript(CreationScriptFor(protocol)));
}

namespace {

void RunEach(QSqlQuery& query, const QStringList& statements)
{
    for (const QString& statement : statements) {
        if (!query.exec(statement))
            throw EDatabaseError(
                QStringLiteral("%1\nStatement: %2").arg(query.lastError().text(), statement));
        // finish() frees the statement's result before the same query object runs the next
        // statement.
        query.finish();
    }
}

bool AddsRows(const QString& statement)
{
    return statement.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive);
}

} // namespace

void RunSchemaStatements(QSqlDatabase database, const QString& protocol, const QStringList& statements)
{
    QStringList definitions;
    QStringList rows;
    for (const QString& statement : statements)
        (AddsRows(statement) ? rows : definitions).append(statement);
    QSqlQuery query(database);
    {
        // Where the database can undo table definitions, a failing script leaves no half-made schema
        // behind, and one commit instead of one per statement makes an embedded database quick to
        // make. MySQL/MariaDB commit every definition at once anyway.
        std::optional<TTransaction> transaction;
        if (DialectClassOf(protocol) != TDialectClass::MySql)
            transaction.emplace(database);
        RunEach(query, definitions);
        if (transaction)
            transaction->Commit();
    }
    // Firebird cannot use a table in the transaction that defines it.
    RunEach(query, rows);
}
