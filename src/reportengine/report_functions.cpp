#include "reportengine/report_functions.h"

#include "util/quor_time.h"

#include <algorithm>
#include <cmath>

namespace {

QLocale WithGroupSeparators(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

// "#,##0" followed by the given number of decimals, in the separators of a locale that writes them.
// Halves round away from zero, and a result that rounds to zero never shows a minus sign.
QString GroupedNumber(const QLocale& grouped, double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return grouped.toString(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

// Dates arrive as dates or as ISO text; anything else has no date.
QDateTime DateArgument(const TValue& value)
{
    return value.ToDateTime();
}

} // namespace

void RegisterReportFunctions(TFunctionRegistry& registry, const TReportFunctionSettings& given)
{
    // Made once here: copying and changing a QLocale per call costs more than the formatting.
    TReportFunctionSettings settings = given;
    settings.locale = WithGroupSeparators(given.locale);
    registry.Register(QStringLiteral("WeekDayName"), 1, 1, [](std::span<const TValue> arguments) -> TValue {
        const QDate date = DateArgument(arguments[0]).date();
        if (!date.isValid())
            return QString();
        // Qt counts Monday as 1; the weekday names count Sunday as 1.
        return WeekdayAbbrev(date.dayOfWeek() % 7 + 1, 9);
    });
    registry.Register(
        QStringLiteral("FormatTime"), 1, 1, [settings](std::span<const TValue> arguments) -> TValue {
            const QDateTime moment = DateArgument(arguments[0]);
            return moment.isValid() ? settings.locale.toString(moment.time(), settings.shortTimeFormat)
                                    : QString();
        });
    registry.Register(
        QStringLiteral("FormatDate"), 1, 1, [settings](std::span<const TValue> arguments) -> TValue {
            const QDateTime moment = DateArgument(arguments[0]);
            return moment.isValid() ? settings.locale.toString(moment.date(), settings.shortDateFormat)
                                    : QString();
        });
    registry.Register(QStringLiteral("FormatCurr"), 1, 1,
                      [settings](std::span<const TValue> arguments) -> TValue {
                          // Currency amounts are held to four decimals before they are shown with two.
                          const double amount = std::round(arguments[0].ToNumber() * 10000) / 10000;
                          return settings.currencySymbol + GroupedNumber(settings.locale, amount, 2);
                      });
    registry.Register(QStringLiteral("FormatDec"), 1, 1,
                      [settings](std::span<const TValue> arguments) -> TValue {
                          return GroupedNumber(settings.locale, arguments[0].ToNumber(), 2);
                      });
    registry.Register(
        QStringLiteral("FormatDecF"), 1, 2, [settings](std::span<const TValue> arguments) -> TValue {
            const int decimals = arguments.size() > 1 ? std::clamp(int(arguments[1].ToNumber()), 0, 10) : 2;
            return GroupedNumber(settings.locale, arguments[0].ToNumber(), decimals);
        });
    registry.Register(QStringLiteral("FracRound"), 1, 1,
                      [settings](std::span<const TValue> arguments) -> TValue {
                          const double number = arguments[0].ToNumber();
                          if (!settings.rounding)
                              return number;
                          return RoundToIncrement(settings.roundUp, settings.roundIncrement, number);
                      });
    registry.Register(QStringLiteral("SetParam"), 1, 1,
                      [settings](std::span<const TValue> arguments) -> TValue {
                          if (settings.setParam)
                              settings.setParam(arguments[0].ToText());
                          return QString();
                      });
}
