#pragma once
// Statements users own that only ever read: a report template's SELECT, the SQL file of an
// accounting export. Before one runs it is checked to be exactly one SELECT (or WITH ... SELECT),
// and it runs in a transaction the database itself keeps from writing where it can, which is
// always rolled back.
//
//     const QString select = CheckReadOnlyStatement(database, sql); // throws EStatementRefused
//     TReadOnlyTransaction readOnly(database);
//     QSqlQuery query(database);
//     query.exec(sql); ... read the rows ...; query.finish();
//     // leaving the block rolls back
//
// The check reads the statement as the database will: comments, texts, quoted names and the
// spellings only some databases have (MySQL's backslash escapes and "#" comments, PostgreSQL's
// dollar-quoted texts and nested comments) hide what they hold. A statement the check cannot read
// with certainty is refused rather than run.

#include "util/errors.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>

// A statement refused because it is not one SELECT; the message says why.
class EStatementRefused : public TError
{
public:
    using TError::TError;
};

// How a database's statements are written where the check must know it.
struct TStatementSyntax
{
    bool BackslashEscapes = false;   // MySQL/MariaDB: "\'" inside a text is a quote
    bool HashComments = false;       // MySQL/MariaDB: "#" starts a comment to the line end
    bool ExecutableComments = false; // MySQL/MariaDB: "/*! ... */" is run, not skipped
    bool BacktickNames = false;      // MySQL/MariaDB: `name`
    bool BracketNames = false;       // SQL Server: [name]
    bool DollarQuotes = false;       // PostgreSQL: $$text$$, $tag$text$tag$, E'...' escapes
    bool NestedComments = false;     // PostgreSQL: /* /* */ */
};

TStatementSyntax StatementSyntaxOf(QSqlDriver::DbmsType driver);

// Empty when sql is exactly one SELECT or WITH ... SELECT that writes nothing (a trailing ";" and
// comments allowed); otherwise the reason it is not, for the user.
QString ReadOnlyStatementProblem(const QString& sql, const TStatementSyntax& syntax);

// Throws EStatementRefused when ReadOnlyStatementProblem finds one on this database's syntax, and
// with singleSelect also for a statement holding more than one SELECT (a subquery, UNION or WITH
// reads rows a condition added to the statement does not narrow). Returns the statement without its
// closing ";" and the comments after its last word, so that a condition appended to it lands in the
// statement, not after its end or inside a comment.
[[nodiscard]] QString CheckReadOnlyStatement(const QSqlDatabase& database, const QString& sql,
                                             bool singleSelect = false);

// A transaction in which the database refuses to write, where it has such a thing, and which is
// always rolled back: PostgreSQL's READ ONLY transaction, MariaDB's read-only session (the one
// form that also refuses DDL, which commits by itself there), SQLite's query_only switch on the
// connection. Firebird's driver offers no read-only transaction: there the rollback undoes what a
// statement did (its DDL is transactional too). Throws EDatabaseError when the database refuses.
class TReadOnlyTransaction
{
public:
    explicit TReadOnlyTransaction(QSqlDatabase database);
    ~TReadOnlyTransaction();
    TReadOnlyTransaction(const TReadOnlyTransaction&) = delete;
    TReadOnlyTransaction& operator=(const TReadOnlyTransaction&) = delete;

private:
    void Restore();

    QSqlDatabase database_;
    QSqlDriver::DbmsType driver_;
    bool open_ = false;
};
