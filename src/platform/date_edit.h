#pragma once
// The date field of every window: a date edit with its calendar that also takes a whole date typed
// at once ("14/12/2026", "14.12.26", "2026-12-14", "14122026"), which a plain date edit ignores
// because it reads only section by section. Dates show with four-digit years in the user's order.
// A typed text is taken when the field is left or Enter is pressed; text that is no date gives the
// date shown before back.

#include <QDateEdit>

class TDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);
    explicit TDateEdit(const QDate& date, QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TakeTypedDate();
    bool TypingWholeDate() const;
    // The text is a date of the display format, as the calendar or section typing leave it.
    bool ShowsDateOfFormat() const;
    bool IsDateOfFormat(const QString& text) const;
    // The date a text typed stands for; the date shown before for text that is no date.
    QDate DateToTake(const QString& text) const;
};

// The short date format with a four-digit year, for fields where a date is typed.
QString DateFieldFormat();
