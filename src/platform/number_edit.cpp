/*
 * Implements the number field with its text as the source of truth: Number() reads it with
 * ReadNumber and rounds it to decimals_ on every call, and editingFinished writes it back through
 * NumberText. Value and Problem both build on Number; Problem adds the range check and the
 * not-a-number warning, and CheckShowingProblem shows that warning.
 */
#include "platform/number_edit.h"

#include "config/localizer.h"
#include "util/messages.h"
#include "util/numbers.h"

#include <cmath>
#include <limits>

TNumberEdit::TNumberEdit(QWidget* parent)
    : QLineEdit(parent), minimum_(-std::numeric_limits<double>::max()),
      maximum_(std::numeric_limits<double>::max())
{
    setAlignment(Qt::AlignRight);
    // Reformatting when editing ends makes the field show the rounded value Number() returns.
    connect(this, &QLineEdit::editingFinished, this, &TNumberEdit::ShowTypedNumberInFormat);
}

void TNumberEdit::SetDecimals(int decimals)
{
    decimals_ = decimals;
}

void TNumberEdit::SetRange(double minimum, double maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

void TNumberEdit::SetFieldName(const QString& name)
{
    fieldName_ = name;
}

void TNumberEdit::SetValue(const QVariant& value)
{
    if (value.isNull() || !value.canConvert<double>())
        clear();
    else
        setText(NumberText(value.toDouble(), decimals_));
}

QVariant TNumberEdit::Value() const
{
    const std::optional<double> number = Number();
    return number ? QVariant(*number) : QVariant();
}

std::optional<double> TNumberEdit::Number() const
{
    const std::optional<double> typed = ReadNumber(text());
    if (!typed)
        return std::nullopt;
    const double scale = std::pow(10.0, decimals_);
    // With 2 decimals, 1.236 becomes 123.6, then 124, then 1.24.
    const double rounded = std::round(*typed * scale) / scale;
    // A negative value that rounds to zero, such as -0.001, becomes plain 0, not -0.
    return rounded == 0 ? 0.0 : rounded;
}

QString TNumberEdit::Problem() const
{
    if (text().trimmed().isEmpty())
        return {};
    const std::optional<double> number = Number();
    if (!number)
        return NotANumberText(fieldName_, text(), decimals_);
    // The range is checked on the rounded number, the one shown.
    if (*number < minimum_ || *number > maximum_)
        return TranslateMsg(QStringLiteral("The %1 must be between %2 and %3."))
            .arg(fieldName_, NumberText(minimum_, decimals_), NumberText(maximum_, decimals_));
    return {};
}

QString TNumberEdit::NotANumberText(const QString& fieldName, const QString& typed, int decimals)
{
    return TranslateMsg(QStringLiteral("The %1 \"%2\" is not a number. Type it as in %3."))
        .arg(fieldName, typed.trimmed(), NumberText(1234.5, decimals));
}

bool TNumberEdit::CheckShowingProblem()
{
    const QString problem = Problem();
    if (problem.isEmpty())
        return true;
    MsgBox(problem, mbOK | mbIconWarning);
    // Focus and selection let the user type straight over the rejected text.
    setFocus();
    selectAll();
    return false;
}

void TNumberEdit::ShowTypedNumberInFormat()
{
    const std::optional<double> number = Number();
    // Text that is no number is left as typed, so Problem() can quote it.
    if (number)
        setText(NumberText(*number, decimals_));
}
