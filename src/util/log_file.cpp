/*
 * Appends lines by reading the whole file and decoding it by its byte-order mark, or else as UTF-8
 * with Windows-1252 as the fallback. The new lines are added and the whole file is rewritten as
 * UTF-16LE with a byte-order mark and CRLF endings through QSaveFile. A file in an older encoding
 * is thus converted on its first append, and a failed write leaves the old file untouched. The
 * error log's name is module state set by SetErrorLogFile; LogError does nothing until it is set
 * and never shows a message.
 */
#include "util/log_file.h"

#include "util/messages.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeBom("\xFF\xFE", 2);
const QByteArray kUtf16BeBom("\xFE\xFF", 2);

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

// Text without a byte-order mark is UTF-8 when it is valid UTF-8, else the Windows code page the
// older versions wrote.
QString DecodeWithoutBom(const QByteArray& bytes)
{
    // Stateless, so hasError reflects only this call; one invalid byte sends the whole text to the
    // fallback.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1252("windows-1252");
    // Whether Qt offers windows-1252 depends on its build. Latin-1 maps each byte to one
    // character, so it cannot fail.
    if (windows1252.isValid())
        return windows1252(bytes);
    return QString::fromLatin1(bytes);
}

QString DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return Decode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(kUtf8Bom.size()));
    if (bytes.startsWith(kUtf16LeBom))
        return Decode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(kUtf16LeBom.size()));
    if (bytes.startsWith(kUtf16BeBom))
        return Decode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(kUtf16BeBom.size()));
    return DecodeWithoutBom(bytes);
}

QStringList SplitLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// The lines already in the file; no value when it exists but cannot be read.
std::optional<QStringList> ReadLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = DecodeText(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (text.isEmpty())
        return QStringList();
    QStringList lines = SplitLines(text);
    // "a\r\nb\r\n" splits into "a", "b" and "", and the last is dropped.
    if (lines.last().isEmpty()) // the break that ends the last line starts no new one
        lines.removeLast();
    return lines;
}

QByteArray EncodeLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return kUtf16LeBom + QByteArray(encoder(text));
}

bool WriteWhole(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // Cancelling discards the temporary file, and the old file stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool AppendLines(const QString& fileName, const QString& line)
{
    std::optional<QStringList> lines = ReadLines(fileName);
    if (!lines)
        return false;
    // A text with line breaks becomes several lines, "x\ny" two of them; an empty text adds one
    // empty line.
    lines->append(SplitLines(line));
    return WriteWhole(fileName, EncodeLines(*lines));
}

QString errorLogFile;

} // namespace

bool AppendLogLine(const QString& fileName, const QString& line, bool quiet)
{
    if (AppendLines(fileName, line))
        return true;
    // LogError passes quiet, so a failing error log never raises a dialog of its own.
    if (!quiet)
        MsgBox(QStringLiteral("Could not access ") + fileName, QStringLiteral("Access Error"),
               mbOK | mbIconError);
    return false;
}

void SetErrorLogFile(const QString& fileName)
{
    errorLogFile = fileName;
}

QString ErrorLogFile()
{
    return errorLogFile;
}

void LogError(const QString& line)
{
    if (!errorLogFile.isEmpty())
        AppendLogLine(errorLogFile, line, true);
}
