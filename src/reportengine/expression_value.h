#pragma once
// The values report expressions work on: null, number, text, boolean and date-time.

#include <QDateTime>
#include <QString>
#include <variant>

class TValue
{
public:
    enum class Kind
    {
        Null,
        Number,
        Text,
        Boolean,
        DateTime
    };

    TValue() = default;
    TValue(double number) : data_(number) {}
    TValue(int number) : data_(double(number)) {}
    TValue(const QString& text) : data_(text) {}
    TValue(const char* text) : data_(QString::fromUtf8(text)) {}
    TValue(bool flag) : data_(flag) {}
    TValue(const QDateTime& moment) : data_(moment) {}
    // An invalid date is null.
    TValue(const QDate& date)
    {
        if (date.isValid())
            data_ = date.startOfDay();
    }

    Kind GetKind() const { return Kind(data_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsText() const { return GetKind() == Kind::Text; }
    bool IsBoolean() const { return GetKind() == Kind::Boolean; }
    bool IsDateTime() const { return GetKind() == Kind::DateTime; }

    // Text reads as a number in the user's number format; text that is not a number, null and dates
    // read as 0; true reads as 1.
    double ToNumber() const;
    // Numbers in their shortest form with "." as decimal separator, dates in ISO form, booleans as
    // "True"/"False", null as empty text.
    QString ToText() const;
    // Null, false, 0 and empty text are false.
    bool ToBoolean() const;
    // Dates as they are, text in ISO form; anything else gives an invalid date-time.
    QDateTime ToDateTime() const;

    bool operator==(const TValue& other) const { return data_ == other.data_; }

private:
    std::variant<std::monostate, double, QString, bool, QDateTime> data_;
};
