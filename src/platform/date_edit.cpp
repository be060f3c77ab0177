#include "platform/date_edit.h"

#include "util/quor_time.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace {

bool IsDateCharacter(QChar c)
{
    return c.isDigit() || c == u'/' || c == u'.' || c == u'-' || c == u' ';
}

bool IsTypedCharacter(const QString& text)
{
    return text.size() == 1 && IsDateCharacter(text.front());
}

} // namespace

QString DateFieldFormat()
{
    QString format = ShortDateFormat();
    if (!format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy")))
        format.replace(format.indexOf(QLatin1String("yy")), 2, QStringLiteral("yyyy"));
    return format;
}

TDateEdit::TDateEdit(QWidget* parent) : TDateEdit(QDate::currentDate(), parent) {}

TDateEdit::TDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setDisplayFormat(DateFieldFormat());
    setCalendarPopup(true);
}

// While a whole date is typed, the text is no date of the display format yet: digits and separators
// are let through, to be read when the field is left. The date edit would take "31/02/2026" as the
// last day of February; that is no date either.
QValidator::State TDateEdit::validate(QString& input, int& pos) const
{
    QString checked = input;
    int checkedPos = pos;
    const QValidator::State state = QDateEdit::validate(checked, checkedPos);
    if (state != QValidator::Intermediate && IsDateOfFormat(input)) {
        input = checked;
        pos = checkedPos;
        return state;
    }
    if (state == QValidator::Intermediate || std::all_of(input.cbegin(), input.cend(), IsDateCharacter))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

bool TDateEdit::IsDateOfFormat(const QString& text) const
{
    if (!specialValueText().isEmpty() && text == specialValueText())
        return true;
    return locale().toDate(text, displayFormat()).isValid();
}

QDate TDateEdit::DateToTake(const QString& text) const
{
    const std::optional<QDate> typed = TypedDate(text, displayFormat(), QDate::currentDate());
    return typed && *typed >= minimumDate() && *typed <= maximumDate() ? *typed : date();
}

// Over a date wholly selected (as entering the field by Tab leaves it), or while a date is being
// typed whole, digits and separators go into the text as typed instead of moving from section to
// section. Typing into one section of a date shown works section by section, as before.
void TDateEdit::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+A selects the whole date, not one section, so that a date can be typed over it.
    if (event->matches(QKeySequence::SelectAll)) {
        lineEdit()->selectAll();
        event->accept();
        return;
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && IsTypedCharacter(event->text()) && !isReadOnly() && TypingWholeDate()) {
        lineEdit()->insert(event->text());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        TakeTypedDate();
    QDateEdit::keyPressEvent(event);
}

// Entering the field selects all of it, so that what is typed replaces the date.
void TDateEdit::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason)
        QTimer::singleShot(0, this, [this] { lineEdit()->selectAll(); });
}

bool TDateEdit::TypingWholeDate() const
{
    const QLineEdit* edit = lineEdit();
    return edit->selectedText() == edit->text() || !ShowsDateOfFormat();
}

bool TDateEdit::ShowsDateOfFormat() const
{
    return IsDateOfFormat(lineEdit()->text());
}

// Tab and Backtab leave the field before any key handler sees them.
bool TDateEdit::focusNextPrevChild(bool next)
{
    TakeTypedDate();
    return QDateEdit::focusNextPrevChild(next);
}

void TDateEdit::focusOutEvent(QFocusEvent* event)
{
    TakeTypedDate();
    QDateEdit::focusOutEvent(event);
}

// Before the date edit reads its text (which gives the date shown before back for anything that
// is not in its format), a whole date typed is put in its format.
void TDateEdit::TakeTypedDate()
{
    const QString text = lineEdit()->text();
    if (IsDateOfFormat(text))
        return;
    // Setting the date, also the one shown before, makes the date edit forget the day typed, which
    // it would otherwise carry into the month shown ("31" over 09/03 would become 31/03).
    setDate(DateToTake(text));
    lineEdit()->setText(textFromDateTime(dateTime()));
}

// The date edit asks for a fix of text that is no date of its format when the field is left, by Tab,
// Enter or a click elsewhere: a whole date typed becomes that date, anything else the date shown
// before.
void TDateEdit::fixup(QString& input) const
{
    if (IsDateOfFormat(input))
        return;
    input = textFromDateTime(QDateTime(DateToTake(input), QTime()));
}
