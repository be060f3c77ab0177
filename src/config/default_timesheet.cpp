#include "config/default_timesheet.h"

#include "platform/ini_file.h"
#include "util/errors.h"
#include "util/quor_strings.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

constexpr QChar kSeparator = u';';
constexpr QChar kQuote = u'"';

QString FieldText(const QString& value)
{
    const QString text = LineBreaksToSpaces(value).replace(u'\r', u' ');
    if (!text.contains(kSeparator) && !text.contains(kQuote))
        return text;
    QString quoted = text;
    quoted.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + quoted + kQuote;
}

QStringList FileLines(const QString& text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normalized.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TDefaultTimeSheetRow> rows;
    for (const QString& line : FileLines(TIniFile::DecodeText(file.readAll())))
        rows.append(ParseDefaultTimeSheetLine(line));
    return rows;
}

void WriteDefaultTimeSheet(const QString& fileName, const QList<TDefaultTimeSheetRow>& rows)
{
    QString text;
    for (const TDefaultTimeSheetRow& row : rows)
        text += DefaultTimeSheetLine(row) + QStringLiteral("\r\n");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray bytes = utf16.encode(text);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TError(QStringLiteral("Could not write %1: %2").arg(fileName, file.errorString()));
}
