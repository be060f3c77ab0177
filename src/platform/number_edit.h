#pragma once
// The one field every amount, rate, balance and hour is typed in. It shows its value in the user's
// number format and reads back exactly what it shows; the value, not the text, is what a window
// stores. Text that is no number, or a number the field does not take, is never guessed at: the
// window asks Problem() before it saves and shows the warning, which names the field.

#include <QLineEdit>
#include <QVariant>
#include <optional>

class TNumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    // The places shown after the decimal separator; typed values are rounded to them.
    void SetDecimals(int decimals);
    void SetRange(double minimum, double maximum);
    // The name the warnings give the field ("Rate").
    void SetFieldName(const QString& name);
    const QString& FieldName() const { return fieldName_; }

    // Shows value in the user's format; a null value empties the field.
    void SetValue(const QVariant& value);
    // What the field holds: null when it is empty, a double otherwise. Check Problem() first: a
    // text that is no number gives null too.
    QVariant Value() const;
    // The number shown; none when the field is empty or holds no number.
    std::optional<double> Number() const;
    // Empty when the field is empty or holds a number it takes; otherwise the warning to show.
    QString Problem() const;
    // Warns with Problem() and puts the cursor on the field when there is one; true when the field
    // is fine.
    bool CheckShowingProblem();
    // The warning for text typed into a number field that is no number, with an example in the user's
    // format; also for number fields that are not this widget.
    static QString NotANumberText(const QString& fieldName, const QString& typed, int decimals = 2);

private:
    // A number typed is shown again in the user's format when the field is left.
    void ShowTypedNumberInFormat();

    int decimals_ = 2;
    double minimum_;
    double maximum_;
    QString fieldName_;
};
