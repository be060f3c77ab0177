#include "util/numbers.h"

#include <cmath>

namespace {

bool IsSpaceSeparator(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool IsApostropheSeparator(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

// The text with every separator a keyboard offers in place of the locale's own written as the
// locale's own, so that "1 250,50" reads as fr_FR shows it ("1 250,50" with U+202F).
QString WithLocaleGroupSeparators(const QString& text, const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    if (group.size() != 1)
        return text;
    const QChar separator = group.front();
    const bool spaces = IsSpaceSeparator(separator);
    const bool apostrophes = IsApostropheSeparator(separator);
    if (!spaces && !apostrophes)
        return text;
    QString result = text;
    for (QChar& c : result) {
        if ((spaces && IsSpaceSeparator(c)) || (apostrophes && IsApostropheSeparator(c)))
            c = separator;
    }
    return result;
}

// A hyphen-minus typed where the locale writes another minus sign (U+2212 in some locales).
QString WithLocaleMinus(const QString& text, const QLocale& locale)
{
    const QString minus = locale.negativeSign();
    if (minus == QLatin1String("-") || !text.startsWith(u'-'))
        return text;
    return minus + text.mid(1);
}

} // namespace

QString NumberText(double value, int decimals, const QLocale& locale)
{
    // -0.001 shown with two places is "-0.00"; a value that rounds to zero shows as zero.
    const double scale = std::pow(10.0, decimals);
    if (std::round(value * scale) == 0)
        value = 0;
    return locale.toString(value, 'f', decimals);
}

std::optional<double> ReadNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QLocale reading = locale;
    reading.setNumberOptions(reading.numberOptions() & ~QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value =
        reading.toDouble(WithLocaleMinus(WithLocaleGroupSeparators(trimmed, locale), locale), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value == 0 ? 0.0 : value;
}
