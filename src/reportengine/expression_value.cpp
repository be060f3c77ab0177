/*
 * Converts a TValue to a number, text, boolean or date-time. Each conversion switches on the kind
 * the variant holds and gives a fixed default for kinds it does not convert.
 */
#include "reportengine/expression_value.h"

#include "util/quor_time.h"

#include <cmath>

double TValue::ToNumber() const
{
    switch (GetKind()) {
    case Kind::Number:
        return std::get<double>(data_);
    case Kind::Text:
        return TextToFloatOrZero(std::get<QString>(data_));
    case Kind::Boolean:
        return std::get<bool>(data_) ? 1 : 0;
    default:
        return 0;
    }
}

QString TValue::ToText() const
{
    switch (GetKind()) {
    case Kind::Number: {
        const double number = std::get<double>(data_);
        // Whole numbers without an exponent, so that 1000000 does not print as 1e+06.
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return FloatToDotText(number);
    }
    case Kind::Text:
        return std::get<QString>(data_);
    case Kind::Boolean:
        return std::get<bool>(data_) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::DateTime: {
        const QDateTime& moment = std::get<QDateTime>(data_);
        // A date-time at exactly midnight prints as the date alone; a TValue built from a QDate
        // always lands here.
        if (moment.time() == QTime(0, 0))
            return moment.date().toString(Qt::ISODate);
        return moment.toString(Qt::ISODate);
    }
    default:
        return {};
    }
}

bool TValue::ToBoolean() const
{
    switch (GetKind()) {
    case Kind::Number:
        return std::get<double>(data_) != 0;
    case Kind::Text:
        return !std::get<QString>(data_).isEmpty();
    case Kind::Boolean:
        return std::get<bool>(data_);
    case Kind::DateTime:
        // A date-time counts as true exactly when it is valid.
        return std::get<QDateTime>(data_).isValid();
    default:
        return false;
    }
}

QDateTime TValue::ToDateTime() const
{
    if (IsDateTime())
        return std::get<QDateTime>(data_);
    if (IsText()) {
        const QString& text = std::get<QString>(data_);
        // A full ISO date-time is tried first, then a date alone at the start of its day; if both
        // fail, the result stays invalid.
        QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
        if (!moment.isValid())
            moment = QDate::fromString(text, Qt::ISODate).startOfDay();
        return moment;
    }
    return {};
}
