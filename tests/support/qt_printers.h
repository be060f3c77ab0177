#pragma once
// Readable QString values (and lists of them) in the messages of failed expectations.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
