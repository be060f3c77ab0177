#pragma once
// The user functions the program offers to report templates: WeekDayName, FormatTime, FormatDate,
// FormatCurr, FormatDec, FormatDecF, FracRound and SetParam. Numeric arguments given as text read as
// numbers in the user's number format; text that is not a number reads as 0.

#include "reportengine/expression.h"

#include <QLocale>

struct TReportFunctionSettings
{
    QLocale locale;
    QString shortDateFormat; // a QLocale date format
    QString shortTimeFormat; // a QLocale time format
    QString currencySymbol;  // written straight before the amount
    bool rounding = false;   // FracRound rounds only when set
    bool roundUp = false;
    double roundIncrement = 0;
    std::function<void(const QString&)> setParam; // reopens the second data set with its parameter
};

void RegisterReportFunctions(TFunctionRegistry& registry, const TReportFunctionSettings& settings);
