/*
 * Rewrites a report template's SQL text before it runs. Standalone true and false words outside
 * quoted texts become 1 and 0. For SQL Server and MySQL, a fixed set of EXTRACT(... FROM WorkDate)
 * forms becomes that database's own date functions. Each rewrite is a regular-expression pass
 * through ReplaceMatches, and other dialects get the text back with only the true/false words
 * changed.
 */
#include "billing/report_statement.h"

#include <QRegularExpression>
#include <functional>

namespace {

QString ReplaceMatches(const QString& text, const QRegularExpression& pattern,
                       const std::function<QString(const QRegularExpressionMatch&)>& replacement)
{
    QString result;
    // Text between matches is copied unchanged: for AB-x-CD, with match x replaced by y, the
    // result is AB-y-CD.
    qsizetype copiedUpTo = 0;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
        result += text.mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        result += replacement(match);
        copiedUpTo = match.capturedEnd();
    }
    return result + text.mid(copiedUpTo);
}

QRegularExpression Extract(const QString& part, const QString& tail = QString())
{
    // The EXTRACT text is escaped, so its parentheses match literally and only this exact spacing
    // matches; tail is appended as a pattern.
    return QRegularExpression(
        QRegularExpression::escape(QStringLiteral("EXTRACT(%1 FROM WorkDate)").arg(part)) + tail,
        QRegularExpression::CaseInsensitiveOption);
}

// "...=n" with the day number n (1 = Monday ... 7 = Sunday) turned into the database's own numbering.
QString ReplaceWeekdayTest(const QString& sql, const QString& function,
                           const std::function<int(int)>& dayNumber)
{
    // Only tests written as =n with no spaces are rewritten; any other use of DAYOFWEEK stays as
    // written.
    return ReplaceMatches(sql, Extract(QStringLiteral("DAYOFWEEK"), QStringLiteral("=([1-7])")),
                          [&](const QRegularExpressionMatch& match) {
                              return function + QLatin1Char('=') +
                                     QString::number(dayNumber(match.captured(1).toInt()));
                          });
}

QString ReplaceAll(const QString& sql, const QRegularExpression& pattern, const QString& replacement)
{
    return ReplaceMatches(sql, pattern, [&](const QRegularExpressionMatch&) { return replacement; });
}

QString AdaptForSqlServer(const QString& sql)
{
    // Week and month become datepart calls; the weekday map turns 7 (Sunday) into 1 and 1 (Monday)
    // into 2.
    QString result =
        ReplaceAll(sql, Extract(QStringLiteral("WEEK")), QStringLiteral("datepart(week,WorkDate)"));
    result = ReplaceAll(result, Extract(QStringLiteral("MONTH")), QStringLiteral("datepart(month,WorkDate)"));
    // SQL Server counts from 1 for Sunday.
    return ReplaceWeekdayTest(result, QStringLiteral("datepart(weekday,WorkDate)"),
                              [](int day) { return day == 7 ? 1 : day + 1; });
}

QString AdaptForMySql(const QString& sql, int startOfWeek)
{
    // Mode 1 starts weeks on Monday, mode 0 on Sunday.
    const QString week =
        startOfWeek != 0 ? QStringLiteral("week(WorkDate,1)") : QStringLiteral("week(WorkDate,0)");
    // MONTH extracts are left as written for MySQL; a Sunday test of =7 becomes
    // WEEKDAY(WorkDate)=6.
    const QString result = ReplaceAll(sql, Extract(QStringLiteral("WEEK")), week);
    // WEEKDAY counts from 0 for Monday.
    return ReplaceWeekdayTest(result, QStringLiteral("WEEKDAY(WorkDate)"), [](int day) { return day - 1; });
}

} // namespace

QString ReplaceTrueFalseWords(const QString& sql)
{
    static const QRegularExpression trueWord(QStringLiteral("\\btrue\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression falseWord(QStringLiteral("\\bfalse\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Texts in single quotes alternate with the rest; a doubled quote inside a text splits it into
    // two texts with nothing between them, which changes nothing.
    QStringList parts = sql.split(QLatin1Char('\''));
    // Even parts lie outside quotes: in Billable = true AND Note = 'true', only the first true
    // becomes 1. The \b word boundaries leave words such as untrue unchanged.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        parts[i].replace(trueWord, QStringLiteral("1")).replace(falseWord, QStringLiteral("0"));
    return parts.join(QLatin1Char('\''));
}

QString AdaptDateFunctions(const QString& sql, TDialectClass dialect, int startOfWeek)
{
    switch (dialect) {
    case TDialectClass::SqlServer:
        return AdaptForSqlServer(sql);
    case TDialectClass::MySql:
        return AdaptForMySql(sql, startOfWeek);
    default:
        return sql;
    }
}

QString PrepareReportStatement(const QString& sql, TDialectClass dialect, int startOfWeek)
{
    // True and false words are replaced first, then the date functions; RunAfterPrinting uses only
    // the first step.
    return AdaptDateFunctions(ReplaceTrueFalseWords(sql), dialect, startOfWeek);
}
