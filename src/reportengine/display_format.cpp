/*
 * Turns report values into display text. Format picks the path by the format's kind. Number reads
 * the decimals and the grouping from the pattern and rounds the value itself. DateTime uses the
 * pattern, or else the settings' short date or time format. Plain handles values that have no
 * format. The constructor builds two locales that differ only in whether group separators are
 * written, so each call just picks one.
 */
#include "reportengine/display_format.h"

#include <cmath>

namespace {

// Returns a copy with OmitGroupSeparator cleared when grouped and set otherwise; the locale's
// other number options are kept.
QLocale WithGroupSeparators(QLocale locale, bool grouped)
{
    auto options = locale.numberOptions();
    locale.setNumberOptions(grouped ? options & ~QLocale::OmitGroupSeparator
                                    : options | QLocale::OmitGroupSeparator);
    return locale;
}

// A pattern such as "#,##0.00": the decimals after the point, thousands separators when it has a comma.
struct TNumberPattern
{
    int decimals = 2;
    bool grouped = true;
};

TNumberPattern ReadNumberPattern(const QString& pattern)
{
    // No pattern means two decimals with separators, the field defaults above.
    if (pattern.isEmpty())
        return {};
    TNumberPattern result;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    result.decimals = 0;
    // The decimals are the run of '0' or '#' right after the point: "0.0##" gives 3, "#,##0.00"
    // gives 2, and "0" gives 0.
    if (point >= 0)
        for (qsizetype i = point + 1; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i)
            ++result.decimals;
    // Only a comma before the point groups, so "0.00," is not grouped.
    result.grouped = pattern.left(point >= 0 ? point : pattern.size()).contains(QLatin1Char(','));
    return result;
}

bool IsMidnight(const QDateTime& moment)
{
    // Only exactly 00:00:00.000 counts; one millisecond later the time is shown.
    return moment.time() == QTime(0, 0);
}

} // namespace

TDisplayFormatter::TDisplayFormatter(const TDisplaySettings& settings)
    : settings_(settings), grouped_(WithGroupSeparators(settings.locale, true)),
      ungrouped_(WithGroupSeparators(settings.locale, false))
{
}

QString TDisplayFormatter::Format(const TValue& value, const TDisplayFormat& format) const
{
    if (value.IsNull())
        return {};
    switch (format.kind) {
    case TDisplayFormatKind::Number:
        return Number(value.ToNumber(), format.pattern);
    case TDisplayFormatKind::Currency:
        // Amounts are held to four decimals before they are shown, as FormatCurr does.
        return settings_.currencySymbol +
               Number(std::round(value.ToNumber() * 10000) / 10000, format.pattern);
    case TDisplayFormatKind::Date:
        return DateTime(value, format.pattern, false);
    case TDisplayFormatKind::Time:
        return DateTime(value, format.pattern, true);
    case TDisplayFormatKind::None:
        break;
    }
    return Plain(value);
}

QString TDisplayFormatter::Plain(const TValue& value) const
{
    // A number with no format shows up to 15 significant digits and no separators.
    if (value.IsNumber())
        return ungrouped_.toString(value.ToNumber(), 'g', 15);
    if (value.IsDateTime()) {
        const QDateTime moment = value.ToDateTime();
        // A midnight value is taken as a plain date and shows without a time.
        if (IsMidnight(moment))
            return settings_.locale.toString(moment.date(), settings_.shortDateFormat);
        return settings_.locale.toString(moment.date(), settings_.shortDateFormat) + QLatin1Char(' ') +
               settings_.locale.toString(moment.time(), settings_.shortTimeFormat);
    }
    return value.ToText();
}

QString TDisplayFormatter::Number(double number, const QString& pattern) const
{
    const TNumberPattern read = ReadNumberPattern(pattern);
    const double scale = std::pow(10.0, read.decimals);
    // Rounds half away from zero before toString. With "0.0", 1.25 becomes round(12.5) / 10 = 1.3,
    // and -1.25 becomes -1.3.
    const double rounded = std::round(number * scale) / scale;
    // A result that rounds to zero shows no minus sign.
    return (read.grouped ? grouped_ : ungrouped_).toString(rounded == 0 ? 0.0 : rounded, 'f', read.decimals);
}

QString TDisplayFormatter::DateTime(const TValue& value, const QString& pattern, bool time) const
{
    const QDateTime moment = value.ToDateTime();
    // A value that gives no valid date and time shows as its text.
    if (!moment.isValid())
        return value.ToText();
    if (!pattern.isEmpty())
        return settings_.locale.toString(moment, pattern);
    if (time)
        return settings_.locale.toString(moment.time(), settings_.shortTimeFormat);
    return settings_.locale.toString(moment.date(), settings_.shortDateFormat);
}
