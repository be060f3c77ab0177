#pragma once
// The editors of a form page, one kind per column kind. Each reads and writes its column's value as
// the database holds it: NULL where nothing was entered, flags as the integers 0 and 1, dates as
// dates (a date never entered stays NULL), references as the key chosen.

#include "platform/lookup_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

class TFieldEditor
{
public:
    virtual ~TFieldEditor() = default;
    virtual QVariant Value() const = 0;
    virtual void SetValue(const QVariant& value) = 0;
};

// Texts of one line, and numbers in the user's format as every number field shows them (empty for
// NULL).
class TFieldLineEdit : public QLineEdit, public TFieldEditor
{
public:
    enum class TContent
    {
        Text,
        Number,
        Integer,
    };
    TFieldLineEdit(TContent content, int maxLength, QWidget* parent = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;
    // A number field whose text is no number in the user's format.
    bool HoldsNoNumber() const;

private:
    TContent content_;
};

// Texts of many lines; input past the column's length is cut off.
class TFieldTextEdit : public QPlainTextEdit, public TFieldEditor
{
public:
    TFieldTextEdit(int maxLength, QWidget* parent = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;

private:
    void CutToLength();

    int maxLength_;
};

// A flag: checked is 1, unchecked 0.
class TFlagBox : public QCheckBox, public TFieldEditor
{
public:
    explicit TFlagBox(QWidget* parent = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;
};

// A date (or a date and time) that may be empty. Empty shows as a blank field; picking a date fills
// it, Delete or Clear() empties it again.
class TNullableDateEdit : public QDateTimeEdit, public TFieldEditor
{
public:
    TNullableDateEdit(bool withTime, QWidget* parent = nullptr);

    bool IsEmpty() const;
    void Clear();

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool withTime_;
};

// A fixed list of choices (levels, billing types); the item data is the stored value, and nothing
// chosen is NULL. A stored value outside the choices is kept until the user chooses one.
class TChoiceCombo : public QComboBox, public TFieldEditor
{
public:
    explicit TChoiceCombo(QWidget* parent = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;

private:
    QVariant unlisted_;
};

// A reference chosen from the referenced table's rows. A stored key that the list does not hold is
// kept as it is until the user chooses another item.
class TReferenceCombo : public TLookupCombo, public TFieldEditor
{
public:
    explicit TReferenceCombo(QWidget* parent = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;

private:
    QString unlistedKey_;
};

// Reads a stored date or date and time the way every driver gives it (SQLite gives texts).
QDate StoredDate(const QVariant& value);
QDateTime StoredDateTime(const QVariant& value);
