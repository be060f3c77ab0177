#pragma once
// Readable QString values (and lists of them) in the messages of failed expectations.

#include <QList>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// gtest would print the texts of a list character by character.
inline void PrintTo(const QList<QString>& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *out << '}';
}
