#pragma once
// Text operations on SQL statements that come from elsewhere (a report template's query, a table
// name, a fixed list query): joining conditions, adding a condition to the WHERE clause, and finding
// the qualifier or alias a statement gives a column or table. They touch no database and keep no
// state. Keywords, table and column names are matched without regard to case; results keep the
// letters of the statement unless a function says it lowers them.
//
// Nothing here quotes values: conditions hold placeholders bound by the caller, or literals made by
// the dialect's quoting helpers (SqlTextLiteral, SqlDateLiteral) where the statement is plain text.

#include <QString>

// b when a is empty; a when b is empty; otherwise a + " AND " + b, without parentheses.
QString AddCondition(const QString& a, const QString& b);

// The statement with the condition added to its WHERE clause: before the first GROUP BY, else the
// first HAVING, else the first ORDER BY, else at the end; joined with " AND " when the statement
// has a WHERE, its own condition then in parentheses ("WHERE (a OR b ) AND c ORDER BY y"), with
// " WHERE " otherwise. When inserted before a keyword, one space follows the condition.
// A statement with none of the four keywords gets " WHERE " + condition at its end. A keyword
// counts when a blank, tab or line break follows it (and separates the two words of GROUP BY and
// ORDER BY), so a clause broken over lines is still recognised. Unchanged for an empty condition.
QString AddWhere(const QString& statement, const QString& condition);

// The text after the first "SELECT " up to the first "FROM" (matched anywhere, also inside a
// word), untrimmed. Without a "FROM" the copy stops before the statement's last character. Empty
// when the statement holds no "SELECT ".
QString SelectList(const QString& statement);

// The qualifier written before the column in the statement's select list, in lower case and with
// its dot ("t." for "SELECT t.ClientID, c.Name FROM ..."): the text from the last space or comma
// before the first "." + column up to that dot. Empty when the select list has no "." + column
// (a bare table name, "SELECT *", an unqualified column).
QString FieldPrefix(const QString& statement, const QString& column);

// For a statement with a " join ", the alias of the first table of the comma- or blank-separated
// list that the statement mentions, followed by a dot ("c." for "... join clients c on ..." and the
// list "Clients,EmployeeTime"). Line breaks and tabs count as spaces. The match is a plain
// substring search and the alias is the word that follows the name after one character, so a
// table written without alias yields the next word of the statement ("join.", "where.") and a
// name inside a longer one yields the rest of that word. Empty when the statement has no " join ",
// no listed table occurs, or nothing follows the name.
QString JoinAlias(const QString& statement, const QString& tableList);
