/*
 * Decides whether a user-written statement is one read-only SELECT, and runs it in a transaction
 * that cannot write. TStatementReader walks the text token by token under a TStatementSyntax
 * chosen from the driver type. It skips comments, texts and quoted names, and stops at the first
 * problem it finds. CheckReadOnlyStatement uses the reader's SELECT count and code end to refuse a
 * statement or trim it. TReadOnlyTransaction sets the connection's read-only mode before or after
 * beginning, depending on the driver, and always rolls back. Its Restore undoes the session
 * setting.
 */
#include "data/read_only_statement.h"

#include "config/localizer.h"
#include "data/sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace {

// Words that make a statement write (or hand rows to a file or a new table, as SELECT ... INTO
// does) wherever they stand in it. A report has no use for them outside texts and quoted names.
const QStringList kWritingWords = {
    "INSERT",   "UPDATE", "DELETE", "MERGE",  "UPSERT", "DROP", "ALTER", "CREATE",
    "TRUNCATE", "RENAME", "GRANT",  "REVOKE", "INTO",   "CALL", "EXEC",  "EXECUTE",
};

// "$" counts as a word character, so "a$b" reads as one word and DollarTag refuses a "$" that
// directly follows one.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Reads a statement token by token, skipping what holds no code.
class TStatementReader
{
public:
    TStatementReader(const QString& sql, const TStatementSyntax& syntax) : sql_(sql), syntax_(syntax) {}

    // Returns the first problem found, or an empty string. Token order matters: the first real
    // token must be SELECT or WITH, nothing may follow a ";", and no writing word may appear
    // anywhere.
    QString Problem()
    {
        bool first = true;
        bool ended = false;
        while (true) {
            const std::optional<QString> token = NextToken();
            // NextToken also returns no value on a problem, so problem_ must be checked before the
            // end of input is assumed.
            if (!problem_.isEmpty())
                return problem_;
            if (!token)
                break;
            // Any token after a ";" is refused, even another ";". Both "SELECT 1; SELECT 2" and
            // "SELECT 1;;" fail here.
            if (ended)
                return Tr("Only one statement can be run here; this text holds more than one (a \";\" "
                          "before its end).");
            if (*token == QLatin1String(";")) {
                ended = true;
                continue;
            }
            // pos_ now stands just past this token. Because ";" skips this step, codeEnd_ ends up
            // after the last code token; a trailing ";" and the comments after it fall outside.
            codeEnd_ = pos_;
            // Opening parentheses before the first word are passed over, so "((SELECT 1))" is
            // accepted. Its parentheses count as code for codeEnd_.
            if (first && *token == QLatin1String("("))
                continue;
            // Texts and quoted names come back as the single sign "'", "\"", "`", "[" or "$", so
            // their content never matches SELECT or a writing word.
            const QString word = token->toUpper();
            if (first) {
                first = false;
                if (word != QLatin1String("SELECT") && word != QLatin1String("WITH"))
                    return Tr("Only a SELECT statement can be run here; this statement begins with "
                              "\"%1\".")
                        .arg(*token);
            }
            if (word == QLatin1String("SELECT"))
                ++selects_;
            // This runs on every token, so "SELECT a INTO t FROM s" is refused at INTO even though
            // it begins with SELECT.
            if (kWritingWords.contains(word))
                return Tr("Only a SELECT statement that reads can be run here; this statement "
                          "contains \"%1\", which changes data.")
                    .arg(*token);
        }
        // first stays true when the text held only comments, whitespace or opening parentheses,
        // for example "( -- x".
        if (first)
            return Tr("The statement is empty: there is no SELECT to run.");
        return {};
    }

    // Where the statement's last word or sign ends: what follows is a closing ";" or comments.
    qsizetype CodeEnd() const { return codeEnd_; }
    // The SELECT words read, outside texts, comments and quoted names.
    int Selects() const { return selects_; }

private:
    static QString Tr(const char* text) { return TranslateMsg(QString::fromUtf8(text)); }

    // Past the end this yields a null QChar, so lookaheads like At(pos_ + 3) need no bounds check.
    QChar At(qsizetype i) const { return i < sql_.size() ? sql_.at(i) : QChar(); }

    void Unclosed(const char* what)
    {
        problem_ = Tr("The statement has %1 that is not closed.").arg(Tr(what));
    }

    // The next word or punctuation of code; texts, quoted names and comments are skipped (a quoted
    // name stands for a word that is none of the writing ones). No value at the end or on a problem.
    std::optional<QString> NextToken()
    {
        while (pos_ < sql_.size()) {
            const QChar c = sql_.at(pos_);
            const QChar next = At(pos_ + 1);
            if (c.isSpace()) {
                ++pos_;
            } else if ((c == u'-' && next == u'-') || (c == u'#' && syntax_.HashComments)) {
                const qsizetype end = sql_.indexOf(u'\n', pos_);
                pos_ = end < 0 ? sql_.size() : end + 1;
            } else if (c == u'/' && next == u'*') {
                if (!SkipBlockComment())
                    return std::nullopt;
            } else if (c == u'\'') {
                if (!SkipQuoted(u'\'', syntax_.BackslashEscapes, "a text"))
                    return std::nullopt;
                // The sign stands in for the whole text, and pos_ already points past its closing
                // quote.
                return QStringLiteral("'");
            } else if (c == u'"') {
                if (!SkipQuoted(u'"', syntax_.BackslashEscapes, "a quoted name"))
                    return std::nullopt;
                return QStringLiteral("\"");
            } else if (c == u'`' && syntax_.BacktickNames) {
                if (!SkipQuoted(u'`', false, "a quoted name"))
                    return std::nullopt;
                return QStringLiteral("`");
            } else if (c == u'[' && syntax_.BracketNames) {
                if (!SkipQuoted(u']', false, "a quoted name"))
                    return std::nullopt;
                return QStringLiteral("[");
            } else if (c == u'$' && syntax_.DollarQuotes && DollarTag()) {
                if (!SkipDollarQuoted())
                    return std::nullopt;
                return QStringLiteral("$");
            } else if (IsWordChar(c)) {
                const qsizetype start = pos_;
                while (pos_ < sql_.size() && IsWordChar(sql_.at(pos_)))
                    ++pos_;
                const QString word = sql_.mid(start, pos_ - start);
                // PostgreSQL's E'...' reads backslash escapes.
                if (syntax_.DollarQuotes && At(pos_) == u'\'' &&
                    word.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0) {
                    if (!SkipQuoted(u'\'', true, "a text"))
                        return std::nullopt;
                    return QStringLiteral("'");
                }
                return word;
            } else {
                // Any other character, such as "(", "," or ";", is returned on its own as a
                // one-character token.
                ++pos_;
                return QString(c);
            }
        }
        return std::nullopt;
    }

    bool SkipBlockComment()
    {
        if (syntax_.ExecutableComments &&
            (At(pos_ + 2) == u'!' || (At(pos_ + 2) == u'M' && At(pos_ + 3) == u'!'))) {
            problem_ = Tr("The statement holds an executable comment (\"/*!\"), which the database runs: "
                          "write the statement without it.");
            return false;
        }
        int depth = 0;
        while (pos_ < sql_.size()) {
            if (sql_.at(pos_) == u'/' && At(pos_ + 1) == u'*' && (depth == 0 || syntax_.NestedComments)) {
                ++depth;
                pos_ += 2;
            } else if (sql_.at(pos_) == u'*' && At(pos_ + 1) == u'/') {
                pos_ += 2;
                if (--depth == 0)
                    return true;
            } else {
                ++pos_;
            }
        }
        Unclosed("a comment");
        return false;
    }

    // From an opening quote to its closing one; a doubled closing quote stands for itself.
    bool SkipQuoted(QChar close, bool backslashEscapes, const char* what)
    {
        ++pos_;
        while (pos_ < sql_.size()) {
            const QChar c = sql_.at(pos_);
            // Skips the backslash and the character it escapes. At the very end this steps past
            // size, the loop ends, and the text is reported unclosed.
            if (backslashEscapes && c == u'\\') {
                pos_ += 2;
            } else if (c == close) {
                // A doubled closing quote, as in 'it''s', stays inside the text; only a single one
                // closes it.
                if (At(pos_ + 1) != close) {
                    ++pos_;
                    return true;
                }
                pos_ += 2;
            } else {
                ++pos_;
            }
        }
        Unclosed(what);
        return false;
    }

    // "$tag$" at the position (a tag of letters, digits and "_", not starting with a digit, or
    // none), when the "$" does not continue a word ("a$b" is a name, "$1" a parameter).
    bool DollarTag()
    {
        // pos_ > 0 guards the look back at the previous character.
        if (pos_ > 0 && IsWordChar(sql_.at(pos_ - 1)))
            return false;
        qsizetype end = pos_ + 1;
        // "$1" is a positional parameter, not the start of a dollar-quoted text.
        if (At(end).isDigit())
            return false;
        while (end < sql_.size() && (sql_.at(end).isLetterOrNumber() || sql_.at(end) == u'_'))
            ++end;
        if (At(end) != u'$')
            return false;
        // The tag keeps both dollars, e.g. "$x$" or "$$", so the closing search looks for the same
        // full spelling.
        tag_ = sql_.mid(pos_, end + 1 - pos_);
        return true;
    }

    bool SkipDollarQuoted()
    {
        // The search starts after the opening tag, so "$$" does not find itself as its own close.
        const qsizetype close = sql_.indexOf(tag_, pos_ + tag_.size());
        if (close < 0) {
            Unclosed("a text");
            return false;
        }
        pos_ = close + tag_.size();
        return true;
    }

    // Only references are kept, so the reader must not outlive the text and the syntax it was
    // built on.
    const QString& sql_;
    const TStatementSyntax& syntax_;
    qsizetype pos_ = 0;
    qsizetype codeEnd_ = 0;
    int selects_ = 0;
    QString tag_;
    QString problem_;
};

void ExecOrThrow(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        throw EDatabaseError(query.lastError().text(), query.lastError(), !query.driver()->isOpen());
}

} // namespace

// Each driver turns on only the features it has; any other driver gets the default with every flag
// off.
TStatementSyntax StatementSyntaxOf(QSqlDriver::DbmsType driver)
{
    TStatementSyntax syntax;
    switch (driver) {
    case QSqlDriver::MySqlServer:
        syntax.BackslashEscapes = true;
        syntax.HashComments = true;
        syntax.ExecutableComments = true;
        syntax.BacktickNames = true;
        break;
    case QSqlDriver::PostgreSQL:
        syntax.DollarQuotes = true;
        syntax.NestedComments = true;
        break;
    case QSqlDriver::MSSqlServer:
    case QSqlDriver::Sybase:
        syntax.BracketNames = true;
        break;
    case QSqlDriver::SQLite:
        // SQLite takes MySQL's and SQL Server's quoted names too.
        syntax.BacktickNames = true;
        syntax.BracketNames = true;
        break;
    default:
        break;
    }
    return syntax;
}

QString ReadOnlyStatementProblem(const QString& sql, const TStatementSyntax& syntax)
{
    return TStatementReader(sql, syntax).Problem();
}

QString CheckReadOnlyStatement(const QSqlDatabase& database, const QString& sql, bool singleSelect)
{
    const QSqlDriver* driver = database.driver();
    // A missing driver falls back to UnknownDbms and thus to the plainest syntax.
    const TStatementSyntax syntax = StatementSyntaxOf(driver ? driver->dbmsType() : QSqlDriver::UnknownDbms);
    TStatementReader reader(sql, syntax);
    const QString problem = reader.Problem();
    if (!problem.isEmpty())
        throw EStatementRefused(problem);
    // The SELECT count covers every SELECT outside texts, comments and quoted names, so "SELECT
    // ... UNION SELECT ..." counts 2.
    if (singleSelect && reader.Selects() > 1)
        throw EStatementRefused(TranslateMsg(QStringLiteral(
            "Only a statement with one SELECT can be run here: a subquery, UNION or WITH would read rows "
            "the conditions added to it do not reach.")));
    // For "SELECT a FROM t; -- end", CodeEnd stands after "t", and this returns "SELECT a FROM t".
    return sql.left(reader.CodeEnd());
}

TReadOnlyTransaction::TReadOnlyTransaction(QSqlDatabase database)
    : database_(std::move(database)),
      driver_(database_.driver() ? database_.driver()->dbmsType() : QSqlDriver::UnknownDbms)
{
    if (!database_.isOpen())
        throw EDatabaseError(ClosedConnectionText(), QSqlError(), true);
    QSqlQuery query(database_);
    // Set before the transaction begins; undone in Restore.
    if (driver_ == QSqlDriver::SQLite)
        ExecOrThrow(query, QStringLiteral("PRAGMA query_only = 1"));
    else if (driver_ == QSqlDriver::MySqlServer)
        ExecOrThrow(query, QStringLiteral("SET SESSION TRANSACTION READ ONLY"));
    // The error is copied before Restore runs further statements on the connection. Restore then
    // undoes the setting made just above, because the destructor does not run for a constructor
    // that throws.
    if (!database_.transaction()) {
        const QSqlError error = database_.lastError();
        Restore();
        throw EDatabaseError(error.text(), error, !database_.isOpen());
    }
    open_ = true;
    // PostgreSQL's SET TRANSACTION applies only to a transaction already begun, so it must follow
    // transaction(). On failure the rollback is done here and open_ is cleared before rethrowing.
    if (driver_ == QSqlDriver::PostgreSQL) {
        try {
            ExecOrThrow(query, QStringLiteral("SET TRANSACTION READ ONLY"));
        } catch (...) {
            database_.rollback();
            open_ = false;
            throw;
        }
    }
}

// The transaction is rolled back, never committed, and only when the constructor got as far as
// opening it.
TReadOnlyTransaction::~TReadOnlyTransaction()
{
    if (open_)
        database_.rollback();
    Restore();
}

void TReadOnlyTransaction::Restore()
{
    // A closed connection has no session left to reset.
    if (!database_.isOpen())
        return;
    QSqlQuery query(database_);
    // The results are ignored: Restore runs from the destructor and from a failure path that is
    // already throwing.
    if (driver_ == QSqlDriver::SQLite)
        query.exec(QStringLiteral("PRAGMA query_only = 0"));
    else if (driver_ == QSqlDriver::MySqlServer)
        query.exec(QStringLiteral("SET SESSION TRANSACTION READ WRITE"));
}
