#pragma once
// Rows of a table as the data manager's Copy puts them on the clipboard and Paste reads them back:
// one line per row, every value in double quotes with a double quote inside written twice, values
// separated by commas, lines separated by CR LF. A value keeps its line breaks (inside its quotes),
// so Paste gives back exactly the values that were copied.

#include <QList>
#include <QString>
#include <QStringList>

class QSqlRecord;

// One row's line, without its line end: the values as the exports write them.
QString ClipboardLine(const QSqlRecord& row);

// The rows of a clipboard text: values separated by commas, each either enclosed in double quotes
// (separators and line breaks inside belong to the value, two double quotes stand for one) or bare
// (taken up to the next comma or line end, without the blanks at its ends). Blank lines give no row.
QList<QStringList> ParseClipboardRows(const QString& text);
