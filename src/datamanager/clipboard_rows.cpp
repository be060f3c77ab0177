/*
 * Writes a database row as one clipboard line of quoted values and parses such text back with a
 * small position-based reader. TClipboardReader holds a reference to the text and one shared
 * position. Rows calls Row until the end and Row calls Value once per comma-separated field. Value
 * hands quoted fields to Quoted, and each of these advances the same position.
 */
#include "datamanager/clipboard_rows.h"

#include "datamanager/csv_file.h"

#include <QSqlRecord>

QString ClipboardLine(const QSqlRecord& row)
{
    QStringList values;
    values.reserve(row.count());
    for (int column = 0; column < row.count(); ++column) {
        QString text = ExportValueText(row.value(column));
        // Inner quotes are doubled so Quoted reads each pair back as one; line breaks are kept,
        // unlike in CsvValue.
        text.replace(u'"', QStringLiteral("\"\""));
        values << u'"' + text + u'"';
    }
    return values.join(u',');
}

namespace {

class TClipboardReader
{
public:
    explicit TClipboardReader(const QString& text) : text_(text) {}

    QList<QStringList> Rows()
    {
        QList<QStringList> rows;
        while (pos_ < text_.size()) {
            QStringList row = Row();
            // A line giving a single empty value (blank, or only spaces) is dropped: "a\r\n\r\nb"
            // yields rows [a] and [b].
            if (!(row.size() == 1 && row.constFirst().isEmpty()))
                rows << row;
        }
        return rows;
    }

private:
    bool AtLineEnd() const { return pos_ >= text_.size() || text_[pos_] == u'\r' || text_[pos_] == u'\n'; }

    void SkipLineEnd()
    {
        if (pos_ < text_.size() && text_[pos_] == u'\r')
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == u'\n')
            ++pos_;
    }

    QStringList Row()
    {
        QStringList values;
        for (;;) {
            values << Value();
            if (pos_ < text_.size() && text_[pos_] == u',') {
                ++pos_;
                continue;
            }
            SkipLineEnd();
            return values;
        }
    }

    QString Value()
    {
        qsizetype start = pos_;
        // Blanks before an opening quote are skipped, so ` "x"` is still read as quoted; a bare
        // value is trimmed at the end anyway.
        while (start < text_.size() && (text_[start] == u' ' || text_[start] == u'\t'))
            ++start;
        if (start < text_.size() && text_[start] == u'"') {
            pos_ = start + 1;
            return Quoted();
        }
        while (!AtLineEnd() && text_[pos_] != u',')
            ++pos_;
        return text_.mid(start, pos_ - start).trimmed();
    }

    // After the opening quote: up to the closing one; what follows it up to the separator is dropped.
    QString Quoted()
    {
        QString value;
        while (pos_ < text_.size()) {
            const QChar c = text_[pos_++];
            if (c != u'"') {
                value += c;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == u'"') {
                value += u'"';
                ++pos_;
                continue;
            }
            break;
        }
        while (!AtLineEnd() && text_[pos_] != u',')
            ++pos_;
        return value;
    }

    // Held by reference, so the reader must not outlive the string passed in, as in
    // ParseClipboardRows where both last for one call.
    const QString& text_;
    qsizetype pos_ = 0;
};

} // namespace

QList<QStringList> ParseClipboardRows(const QString& text)
{
    return TClipboardReader(text).Rows();
}
