#pragma once
// The program's exception types. Errors the user can act on are shown where they happen; anything
// else rises to the general handler, which shows the message and appends it to the error log.

#include <QString>
#include <stdexcept>

// Base of the program's own exceptions; carries a user-readable message.
class TError : public std::runtime_error
{
public:
    explicit TError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// A text that does not convert to the number or date asked for.
class EConvertError : public TError
{
public:
    using TError::TError;
};

// An integer outside the range of its type.
class ERangeError : public EConvertError
{
public:
    using EConvertError::EConvertError;
};

// The message of any exception: ours carry it as text, the standard ones as UTF-8 bytes.
inline QString ExceptionText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const TError*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}
