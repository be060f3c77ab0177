#include "util/quor_sql.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <algorithm>

namespace {

constexpr QChar kSpace = u' ';
constexpr QChar kComma = u',';
constexpr QChar kDot = u'.';

// --- AddWhere ---

// Position of the first match, or -1.
qsizetype FirstMatch(const QString& text, const QRegularExpression& keyword)
{
    const QRegularExpressionMatch match = keyword.match(text);
    return match.hasMatch() ? match.capturedStart() : -1;
}

QRegularExpression KeywordPattern(const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

// --- SelectList ---

bool FromAt(const QString& text, qsizetype pos)
{
    return QStringView(text).mid(pos, 4).compare(u"FROM", Qt::CaseInsensitive) == 0;
}

// Index of the statement's last character; a surrogate pair counts as one character, so that the
// copy never ends between its halves.
qsizetype LastCharacterIndex(const QString& text)
{
    qsizetype last = text.size() - 1;
    if (last > 0 && text[last].isLowSurrogate() && text[last - 1].isHighSurrogate())
        --last;
    return last;
}

// --- FieldPrefix ---

bool EndsQualifier(QChar c)
{
    return c == kSpace || c == kComma;
}

// --- JoinAlias ---

// CR LF, a lone CR or LF, and tabs each become one space.
QString BreaksAndTabsToSpaces(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : result) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = kSpace;
    }
    return result;
}

QStringList LoweredTableNames(const QString& tableList)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return tableList.toLower().split(separators, Qt::SkipEmptyParts);
}

// Position after the character at pos, a surrogate pair counting as one character.
qsizetype AfterCharacter(const QString& text, qsizetype pos)
{
    if (pos + 1 < text.size() && text[pos].isHighSurrogate() && text[pos + 1].isLowSurrogate())
        return pos + 2;
    return pos + 1;
}

// The word after the table name that ends before `nameEnd`: one character is skipped, then spaces,
// then the characters up to the next space or the end of the text.
QString WordAfterName(const QString& text, qsizetype nameEnd)
{
    if (nameEnd >= text.size())
        return {};
    qsizetype start = AfterCharacter(text, nameEnd);
    while (start < text.size() && text[start] == kSpace)
        ++start;
    qsizetype end = start;
    while (end < text.size() && text[end] != kSpace)
        ++end;
    return text.mid(start, end - start);
}

} // namespace

QString AddCondition(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1String(" AND ") + b;
}

QString AddWhere(const QString& statement, const QString& condition)
{
    if (condition.isEmpty())
        return statement;

    static const QRegularExpression whereKeyword = KeywordPattern("WHERE\\s");
    static const QRegularExpression groupByKeyword = KeywordPattern("GROUP\\s+BY\\s");
    static const QRegularExpression havingKeyword = KeywordPattern("HAVING\\s");
    static const QRegularExpression orderByKeyword = KeywordPattern("ORDER\\s+BY\\s");

    const QRegularExpressionMatch where = whereKeyword.match(statement);
    qsizetype insertAt = FirstMatch(statement, groupByKeyword);
    if (insertAt < 0)
        insertAt = FirstMatch(statement, havingKeyword);
    if (insertAt < 0)
        insertAt = FirstMatch(statement, orderByKeyword);

    if (!where.hasMatch() && insertAt < 0)
        return statement + QLatin1String(" WHERE ") + condition;
    if (insertAt < 0)
        insertAt = statement.size();
    if (!where.hasMatch())
        return statement.left(insertAt) + QLatin1String(" WHERE ") + condition + kSpace +
               statement.mid(insertAt);

    // The statement's own condition goes in parentheses, so that an OR of its own can never
    // outweigh the condition added ("a OR b AND c" is "a OR (b AND c)").
    const qsizetype ownStart = std::min(where.capturedEnd(), insertAt);
    return statement.left(ownStart) + u'(' + statement.mid(ownStart, insertAt - ownStart) + u')' +
           QLatin1String(" AND ") + condition + kSpace + statement.mid(insertAt);
}

QString SelectList(const QString& statement)
{
    static const QString select = QStringLiteral("SELECT ");
    const qsizetype selectAt = statement.indexOf(select, 0, Qt::CaseInsensitive);
    if (selectAt < 0)
        return {};

    const qsizetype start = selectAt + select.size();
    const qsizetype last = LastCharacterIndex(statement);
    qsizetype end = start;
    while (end < last && !FromAt(statement, end))
        ++end;
    return statement.mid(start, end - start);
}

QString FieldPrefix(const QString& statement, const QString& column)
{
    const QString selectList = SelectList(statement).toLower();
    const qsizetype dot = selectList.indexOf(kDot + column.toLower());
    if (dot < 0)
        return {};

    qsizetype start = dot;
    while (start > 0 && !EndsQualifier(selectList[start - 1]))
        --start;
    return selectList.mid(start, dot - start + 1);
}

QString JoinAlias(const QString& statement, const QString& tableList)
{
    const QString text = BreaksAndTabsToSpaces(statement);
    if (!text.contains(QLatin1String(" join "), Qt::CaseInsensitive))
        return {};

    for (const QString& name : LoweredTableNames(tableList)) {
        const qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const QString alias = WordAfterName(text, at + name.size());
        return alias.isEmpty() ? QString() : alias + kDot;
    }
    return {};
}
