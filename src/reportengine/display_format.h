#pragma once
// Shows values the way a text object's display format asks: numbers with a pattern's decimals and
// thousands separators, currency amounts after the currency symbol, dates and times in a pattern or the
// user's short formats. Made once per report, since preparing a locale costs more than formatting.

#include "reportengine/report_engine.h"

class TDisplayFormatter
{
public:
    explicit TDisplayFormatter(const TDisplaySettings& settings);
    QString Format(const TValue& value, const TDisplayFormat& format) const;

private:
    QString Plain(const TValue& value) const;
    QString Number(double number, const QString& pattern) const;
    QString DateTime(const TValue& value, const QString& pattern, bool time) const;

    TDisplaySettings settings_;
    QLocale grouped_;
    QLocale ungrouped_;
};
