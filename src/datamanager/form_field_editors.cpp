/*
 * Implements the form page's field editors, each turning a database value into what its widget
 * shows and back. SetValue accepts values as drivers return them, texts included, through
 * StoredDate and StoredDateTime. Value returns a typed null where nothing was entered, so the
 * column's type survives. The combos keep a stored value their list lacks until the user activates
 * an item.
 */
#include "datamanager/form_field_editors.h"

#include "data/sql.h"
#include "util/numbers.h"

#include <QCalendarWidget>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// A number column holds two places after the point.
constexpr int kStoredDecimals = 2;

// The earliest date the date editors allow stands for "no date" and shows as a blank.
const QDateTime kNoDate(QDate(100, 1, 1), QTime(0, 0));

} // namespace

QDate StoredDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Texts carry the date in their first ten characters, so a stamp in "yyyy-MM-dd hh:mm:ss" form
    // yields just its day.
    if (value.typeId() == QMetaType::QString)
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    return value.toDate();
}

QDateTime StoredDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString();
        // SQL-style stamps separate date and time by a space; changing it to 'T' lets the ISO
        // parser accept them.
        if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
            text[10] = QLatin1Char('T');
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    return value.toDateTime();
}

// --- TFieldLineEdit --------------------------------------------------------------------------

TFieldLineEdit::TFieldLineEdit(TContent content, int maxLength, QWidget* parent)
    : QLineEdit(parent), content_(content)
{
    if (maxLength > 0)
        setMaxLength(maxLength);
    // Number fields get no validator and are checked through ReadNumber; integers accept an
    // optional minus sign and digits, and an empty text.
    if (content == TContent::Number)
        setAlignment(Qt::AlignRight);
    else if (content == TContent::Integer)
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), this));
}

bool TFieldLineEdit::HoldsNoNumber() const
{
    // A blank number field is NULL, not an error; only non-blank text that ReadNumber rejects
    // counts.
    return content_ == TContent::Number && !text().trimmed().isEmpty() && !ReadNumber(text());
}

QVariant TFieldLineEdit::Value() const
{
    const QString shown = text();
    switch (content_) {
    case TContent::Text:
        return shown;
    case TContent::Number: {
        const std::optional<double> number = ReadNumber(shown);
        // A typed null keeps the column's type, so unreadable or blank text stores NULL rather
        // than zero.
        return number ? QVariant(*number) : QVariant(QMetaType::fromType<double>());
    }
    case TContent::Integer: {
        bool ok = false;
        const qlonglong number = shown.toLongLong(&ok);
        // toLongLong fails on empty text and on values past the 64-bit range, both giving NULL.
        return ok ? QVariant(number) : QVariant(QMetaType::fromType<qlonglong>());
    }
    }
    return shown;
}

void TFieldLineEdit::SetValue(const QVariant& value)
{
    if (value.isNull())
        setText(QString());
    else if (content_ == TContent::Number)
        setText(NumberText(value.toDouble(), kStoredDecimals));
    else
        setText(value.toString());
    // Putting the cursor at the start shows a long value from its beginning.
    setCursorPosition(0);
}

// --- TFieldTextEdit --------------------------------------------------------------------------

TFieldTextEdit::TFieldTextEdit(int maxLength, QWidget* parent) : QPlainTextEdit(parent), maxLength_(maxLength)
{
    // Tab moves to the next field instead of entering a tab character.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { CutToLength(); });
}

void TFieldTextEdit::CutToLength()
{
    // A length of zero or less means no limit.
    if (maxLength_ <= 0 || toPlainText().size() <= maxLength_)
        return;
    // Without the blocker, setPlainText would raise textChanged again and re-enter this method.
    const QSignalBlocker blocker(this);
    setPlainText(toPlainText().left(maxLength_));
    moveCursor(QTextCursor::End);
}

QVariant TFieldTextEdit::Value() const
{
    return toPlainText();
}

void TFieldTextEdit::SetValue(const QVariant& value)
{
    setPlainText(value.toString());
}

// --- TFlagBox --------------------------------------------------------------------------------

TFlagBox::TFlagBox(QWidget* parent) : QCheckBox(parent) {}

QVariant TFlagBox::Value() const
{
    return isChecked() ? 1 : 0;
}

void TFlagBox::SetValue(const QVariant& value)
{
    setChecked(FlagOf(value));
}

// --- TNullableDateEdit -----------------------------------------------------------------------

TNullableDateEdit::TNullableDateEdit(bool withTime, QWidget* parent)
    : QDateTimeEdit(parent), withTime_(withTime)
{
    setCalendarPopup(true);
    setDisplayFormat(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    // The minimum stands for no date: the special text shows whenever the value equals the
    // minimum, and an empty special text would switch that off.
    setMinimumDateTime(kNoDate);
    setSpecialValueText(QStringLiteral(" "));
    Clear();
}

bool TNullableDateEdit::IsEmpty() const
{
    return dateTime() == minimumDateTime();
}

void TNullableDateEdit::Clear()
{
    setDateTime(minimumDateTime());
}

QVariant TNullableDateEdit::Value() const
{
    if (IsEmpty())
        return withTime_ ? QVariant(QMetaType::fromType<QDateTime>())
                         : QVariant(QMetaType::fromType<QDate>());
    return withTime_ ? QVariant(dateTime()) : QVariant(date());
}

void TNullableDateEdit::SetValue(const QVariant& value)
{
    if (withTime_) {
        const QDateTime stamp = StoredDateTime(value);
        setDateTime(stamp.isValid() ? stamp : minimumDateTime());
    } else {
        const QDate day = StoredDate(value);
        // A date-only column is set at midnight; an unreadable or NULL value leaves the editor
        // empty.
        setDateTime(day.isValid() ? QDateTime(day, QTime(0, 0)) : minimumDateTime());
    }
}

void TNullableDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        // Delete empties the field and is not passed on to the base editor.
        Clear();
        return;
    }
    // Typing into an empty date starts from today rather than from the blank's stand-in.
    if (IsEmpty() && !event->text().isEmpty())
        setDate(QDate::currentDate());
    QDateTimeEdit::keyPressEvent(event);
}

void TNullableDateEdit::mousePressEvent(QMouseEvent* event)
{
    // The calendar of an empty date opens on today.
    if (IsEmpty() && calendarWidget())
        calendarWidget()->setSelectedDate(QDate::currentDate());
    QDateTimeEdit::mousePressEvent(event);
}

// --- TChoiceCombo ----------------------------------------------------------------------------

TChoiceCombo::TChoiceCombo(QWidget* parent) : QComboBox(parent)
{
    // activated fires only on a user's choice, not on setCurrentIndex, so SetValue's kept value
    // survives.
    connect(this, &QComboBox::activated, this, [this] { unlisted_ = QVariant(); });
}

QVariant TChoiceCombo::Value() const
{
    // With no item current, the kept value is returned, which is NULL when the stored value was
    // NULL.
    return currentIndex() < 0 ? unlisted_ : currentData();
}

void TChoiceCombo::SetValue(const QVariant& value)
{
    int found = -1;
    if (!value.isNull()) {
        for (int item = 0; item < count() && found < 0; ++item)
            if (itemData(item).toString() == value.toString().trimmed())
                found = item;
    }
    setCurrentIndex(found);
    unlisted_ = found < 0 ? value : QVariant();
}

// --- TReferenceCombo -------------------------------------------------------------------------

TReferenceCombo::TReferenceCombo(QWidget* parent) : TLookupCombo(parent)
{
    connect(this, &QComboBox::activated, this, [this] { unlistedKey_.clear(); });
}

QVariant TReferenceCombo::Value() const
{
    const QString key = CurrentID();
    // The kept key is returned only while no item is current and the combo reports no key of its
    // own.
    if (key.isEmpty() && !unlistedKey_.isEmpty() && currentIndex() < 0)
        return unlistedKey_;
    return key.isEmpty() ? NullText() : QVariant(key);
}

void TReferenceCombo::SetValue(const QVariant& value)
{
    const QString key = value.toString();
    SetCurrentID(key);
    unlistedKey_ = RowOfId(key) < 0 ? key : QString();
}
