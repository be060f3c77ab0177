/*
 * Reads and writes the default timesheet rows as separator-delimited text lines. Writing quotes
 * each field with FieldText, ends every line with CR LF, encodes as UTF-16 LE with a byte-order
 * mark and replaces the file through QSaveFile. Reading checks size and stamp first; an unchanged
 * stamp returns the rows kept in LastRead, otherwise BoundedContent reads the bytes,
 * TIniFile::DecodeText decodes them and ParseRows splits them. Writing clears the kept rows before
 * it touches the file.
 */
#include "config/default_timesheet.h"

#include "platform/file_stamp.h"
#include "platform/ini_file.h"
#include "util/errors.h"
#include "util/quor_strings.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <optional>

namespace {

constexpr QChar kSeparator = u';';
constexpr QChar kQuote = u'"';

QString FieldText(const QString& value)
{
    const QString text = LineBreaksToSpaces(value).replace(u'\r', u' ');
    // Only text holding the separator or a quote is quoted: a;b gives "a;b", and say "x" gives
    // "say ""x""" with its quotes doubled.
    if (!text.contains(kSeparator) && !text.contains(kQuote))
        return text;
    QString quoted = text;
    quoted.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + quoted + kQuote;
}

// The rows of the lines of text, a line ending at LF or CR LF; a last line break ends no row.
QList<TDefaultTimeSheetRow> ParseRows(QStringView text)
{
    QList<TDefaultTimeSheetRow> rows;
    qsizetype pos = 0;
    // Lines past kDefaultTimeSheetMaxRows are never parsed.
    while (pos < text.size() && rows.size() < kDefaultTimeSheetMaxRows) {
        qsizetype end = text.indexOf(u'\n', pos);
        // A last line without LF takes the rest of the text; after a final LF the loop stops at
        // pos == size, so no empty row is added.
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(pos, end - pos);
        if (line.endsWith(u'\r'))
            line.chop(1);
        rows.append(ParseDefaultTimeSheetLine(line.toString()));
        // On the last line, end is the text size, so pos passes the size by one and ends the loop.
        pos = end + 1;
    }
    return rows;
}

// The file's bytes, or nothing when it cannot be read or exceeds the bound. No more than one byte
// beyond the bound is read, even when the file grows meanwhile.
std::optional<QByteArray> BoundedContent(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kDefaultTimeSheetMaxBytes)
        return std::nullopt;
    // Asking for one byte past the bound tells a file of exactly 1,048,576 bytes, which is kept,
    // from one that grew after the size check and yields 1,048,577 bytes, which is refused.
    QByteArray bytes = file.read(kDefaultTimeSheetMaxBytes + 1);
    if (bytes.size() > kDefaultTimeSheetMaxBytes)
        return std::nullopt;
    return bytes;
}

// The last file read, kept for the loads that follow.
struct TReadFile
{
    TFileStamp Stamp;
    QList<TDefaultTimeSheetRow> Rows;
};

std::optional<TReadFile>& LastRead()
{
    static std::optional<TReadFile> lastRead;
    return lastRead;
}

} // namespace

QString DefaultTimeSheetFile(const QString& userDataPath)
{
    return userDataPath + QLatin1String(kDefaultTimeSheetFileName);
}

QString DefaultTimeSheetLine(const TDefaultTimeSheetRow& row)
{
    return QStringList{FieldText(row.ClientID), FieldText(row.ProjectID), FieldText(row.TaskID),
                       FieldText(row.Comment)}
        .join(kSeparator);
}

TDefaultTimeSheetRow ParseDefaultTimeSheetLine(const QString& line)
{
    return {ExtractField(line, kSeparator, 0), ExtractField(line, kSeparator, 1),
            ExtractField(line, kSeparator, 2), ExtractField(line, kSeparator, 3)};
}

QList<TDefaultTimeSheetRow> ReadDefaultTimeSheet(const QString& fileName)
{
    const QFileInfo info(fileName);
    // A missing or oversized file returns no rows and leaves the kept rows in place.
    if (!info.isFile() || info.size() > kDefaultTimeSheetMaxBytes)
        return {};
    const TFileStamp stamp = TFileStamp::Of(info);
    std::optional<TReadFile>& lastRead = LastRead();
    if (lastRead && lastRead->Stamp == stamp)
        return lastRead->Rows;
    const std::optional<QByteArray> bytes = BoundedContent(fileName);
    if (!bytes)
        return {};
    // Only a successful read replaces the kept rows, stored under the stamp taken before reading.
    lastRead = TReadFile{stamp, ParseRows(TIniFile::DecodeText(*bytes))};
    return lastRead->Rows;
}

void WriteDefaultTimeSheet(const QString& fileName, const QList<TDefaultTimeSheetRow>& rows)
{
    QString text;
    for (const TDefaultTimeSheetRow& row : rows)
        text += DefaultTimeSheetLine(row) + QStringLiteral("\r\n");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray bytes = utf16.encode(text);

    // Cleared first, so even a failed write sends the next read to disk.
    LastRead().reset();
    QSaveFile file(fileName);
    // On any failure nothing is committed and the old file stays; the error carries QSaveFile's
    // message.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TError(QStringLiteral("Could not write %1: %2").arg(fileName, file.errorString()));
}
