#pragma once
// Numbers as the user sees them. What NumberText shows, ReadNumber reads back to the same value:
// one format for both directions, so no group separator can cut 1,250.00 to 1.00.

#include <QLocale>
#include <QString>
#include <optional>

// value with `decimals` places in the locale's format, group separators included ("1,250.50").
QString NumberText(double value, int decimals = 2, const QLocale& locale = QLocale());

// A number typed in the locale's format: with or without its group separators, a space for a
// separator that is a (narrow) no-break space, an apostrophe for a typographic one. Nothing else
// is taken: no currency, no second number, no letters; nullopt for any such text and for empty text.
std::optional<double> ReadNumber(const QString& text, const QLocale& locale = QLocale());
