#include "mail/mail_message.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace {

// A base64 encoded word of 45 bytes stays within the 75 characters RFC 2047 allows.
constexpr qsizetype kEncodedWordBytes = 45;
const QByteArray kFold("\r\n ");
// Header lines are folded to this length where white space allows; no line may pass the hard limit.
constexpr qsizetype kFoldAt = 78;
constexpr qsizetype kLongestLine = 998;
// A parameter value longer than this is sent in numbered pieces, each on a line of its own.
constexpr qsizetype kParameterPiece = 60;

QString WithoutLineBreaks(const QString& text)
{
    QString result = text;
    result.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return result;
}

bool IsPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QByteArray EncodedWord(const QByteArray& utf8)
{
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

// The text's characters one by one, a surrogate pair kept together.
QStringList Characters(const QString& text)
{
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        characters.append(text.mid(i, length));
        i += length - 1;
    }
    return characters;
}

// Cuts the text into pieces of at most kEncodedWordBytes UTF-8 bytes, never inside a character.
QList<QByteArray> Utf8Chunks(const QString& text)
{
    QList<QByteArray> chunks;
    QByteArray current;
    for (const QString& character : Characters(text)) {
        const QByteArray bytes = character.toUtf8();
        if (current.size() + bytes.size() > kEncodedWordBytes) {
            chunks.append(current);
            current.clear();
        }
        current += bytes;
    }
    if (!current.isEmpty())
        chunks.append(current);
    return chunks;
}

QByteArray EncodedWords(const QString& text)
{
    QList<QByteArray> words;
    for (const QByteArray& chunk : Utf8Chunks(text))
        words.append(EncodedWord(chunk));
    return words.join(kFold);
}

// Where a physical header line over kFoldAt octets is best broken: before the last space that
// keeps it short, else before the first space at all; -1 when it has none. The break never leaves
// a line of white space alone, nor a header name without its value.
qsizetype FoldPoint(const QByteArray& line, qsizetype earliest)
{
    const auto usable = [&](qsizetype at) { return at >= earliest && !line.left(at).trimmed().isEmpty(); };
    for (qsizetype at = qMin(kFoldAt, line.size() - 1); at > 0; --at) {
        if (line.at(at) == ' ' && usable(at))
            return at;
    }
    for (qsizetype at = kFoldAt + 1; at < line.size(); ++at) {
        if (line.at(at) == ' ' && usable(at))
            return at;
    }
    return -1;
}

// The header with every physical line folded at white space; unfolding gives back the same text.
QByteArray Folded(const QByteArray& header)
{
    QList<QByteArray> lines;
    qsizetype earliest = header.indexOf(':') + 2;
    for (QByteArray rest : header.split('\n')) {
        if (rest.endsWith('\r'))
            rest.chop(1);
        while (rest.size() > kFoldAt) {
            const qsizetype at = FoldPoint(rest, earliest);
            if (at < 0)
                break;
            lines.append(rest.left(at));
            rest = rest.mid(at);
            earliest = 1;
        }
        lines.append(rest);
        earliest = 1;
    }
    return lines.join("\r\n");
}

// Unstructured text such as the subject. Plain ASCII stays readable and is folded at its spaces; a
// run without spaces too long for any line goes as encoded words, which may be broken anywhere.
QByteArray UnstructuredHeader(const QByteArray& name, const QString& text)
{
    const QByteArray start = name + ": ";
    const QString clean = WithoutLineBreaks(text);
    if (!IsPlainAscii(clean))
        return start + EncodedHeaderText(clean);
    static const QRegularExpression runs(QStringLiteral("( *)([^ ]+)"));
    QByteArray value;
    bool lastWasEncoded = false;
    qsizetype end = 0;
    for (auto match = runs.globalMatch(clean); match.hasNext();) {
        const QRegularExpressionMatch run = match.next();
        end = run.capturedEnd();
        const bool tooLong = start.size() + run.capturedLength(2) > kLongestLine;
        if (!tooLong) {
            value += run.captured(0).toLatin1();
        } else if (lastWasEncoded) {
            // White space between encoded words is dropped by readers, so the spaces go inside.
            value += ' ' + EncodedWords(run.captured(0));
        } else {
            value += run.captured(1).toLatin1() + EncodedWords(run.captured(2));
        }
        lastWasEncoded = tooLong;
    }
    return Folded(start + value + clean.mid(end).toLatin1());
}

// A name that goes in quotes as it is: printable ASCII without quotes or backslashes.
bool IsQuotableAsIs(const QString& name)
{
    return IsPlainAscii(name) && !name.contains(u'"') && !name.contains(u'\\');
}

// RFC 2231 percent-encoding of one character; letters, digits and a few marks stay as they are.
QByteArray PercentEncoded(const QString& character)
{
    return QUrl::toPercentEncoding(character, "!#$&+^`|");
}

// The value in the RFC 2231 form, "UTF-8''" and the percent-encoded bytes, in one piece or several
// that each end on a whole character.
QList<QByteArray> ExtendedValuePieces(const QString& value)
{
    QList<QByteArray> pieces{"UTF-8''"};
    for (const QString& character : Characters(value)) {
        const QByteArray encoded = PercentEncoded(character);
        if (pieces.last().size() + encoded.size() > kParameterPiece)
            pieces.append(QByteArray());
        pieces.last() += encoded;
    }
    return pieces;
}

// The parameter as "name=value": a plain ASCII name in quotes, any other only in the RFC 2231 form
// (numbered pieces when long). An ASCII stand-in beside it is what most readers would show.
QList<QByteArray> FileNameParameters(const QByteArray& attribute, const QString& fileName)
{
    const QString clean = WithoutLineBreaks(fileName);
    if (IsQuotableAsIs(clean))
        return {attribute + "=\"" + clean.toLatin1() + '"'};
    const QList<QByteArray> pieces = ExtendedValuePieces(clean);
    if (pieces.size() == 1)
        return {attribute + "*=" + pieces.first()};
    QList<QByteArray> parameters;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        parameters.append(attribute + '*' + QByteArray::number(i) + "*=" + pieces[i]);
    return parameters;
}

// "Name: value; parameter; ..." on one line when short, else each parameter on a line of its own.
QByteArray HeaderWithParameters(const QByteArray& name, const QByteArray& value,
                                const QList<QByteArray>& parameters)
{
    QByteArray line = name + ": " + value;
    for (const QByteArray& parameter : parameters)
        line += "; " + parameter;
    if (line.size() <= kFoldAt)
        return line;
    line = name + ": " + value;
    for (const QByteArray& parameter : parameters)
        line += ";" + kFold + parameter;
    return line;
}

// "Name <addr>" with the name encoded when it needs to be; a bare address as it is.
QByteArray EncodedAddressEntry(const QString& entry)
{
    const QString clean = WithoutLineBreaks(entry).trimmed();
    const qsizetype open = clean.lastIndexOf(u'<');
    if (open <= 0 || IsPlainAscii(clean))
        return clean.toUtf8();
    QString name = clean.left(open).trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return EncodedHeaderText(name) + ' ' + clean.mid(open).toUtf8();
}

QByteArray AddressHeader(const char* name, const QStringList& entries)
{
    QList<QByteArray> encoded;
    for (const QString& entry : entries)
        encoded.append(EncodedAddressEntry(entry));
    return QByteArray(name) + ": " + encoded.join("," + kFold);
}

QString DomainOf(const QString& address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    const QString domain = at < 0 ? QString() : address.mid(at + 1).trimmed();
    static const QRegularExpression plainDomain(QStringLiteral("^[A-Za-z0-9.-]+$"));
    return plainDomain.match(domain).hasMatch() ? domain : QStringLiteral("tallyhour.invalid");
}

QByteArray MessageId(const QString& from)
{
    return "<" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
           DomainOf(BareAddress(from)).toLatin1() + ">";
}

} // namespace

void TMailMessage::Clear()
{
    *this = TMailMessage();
}

QString TMailMessage::EnvelopeFrom() const
{
    return BareAddress(From);
}

QStringList TMailMessage::EnvelopeRecipients() const
{
    QStringList recipients;
    for (const QStringList* list : {&To, &CC, &BCC}) {
        for (const QString& entry : *list)
            recipients.append(BareAddress(entry));
    }
    return recipients;
}

QList<QByteArray> TMailMessage::HeaderLines() const
{
    QList<QByteArray> headers;
    const QDateTime date = Date.isValid() ? Date : QDateTime::currentDateTime();
    headers.append("Date: " + date.toString(Qt::RFC2822Date).toLatin1());
    headers.append(AddressHeader("From", {From}));
    if (!To.isEmpty())
        headers.append(AddressHeader("To", To));
    if (!CC.isEmpty())
        headers.append(AddressHeader("Cc", CC));
    headers.append(UnstructuredHeader("Subject", Subject));
    headers.append("Message-ID: " + MessageId(From));
    if (!ReadReceiptTo.isEmpty())
        headers.append(AddressHeader("Disposition-Notification-To", {ReadReceiptTo}));
    for (QByteArray& header : headers)
        header = Folded(header);
    return headers;
}

QByteArray TMailMessage::BodyBytes() const
{
    QString text = Body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toUtf8();
}

QStringList ParseAddressList(const QString& text)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    int angle = 0;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'<' && !quoted)
            ++angle;
        else if (c == u'>' && !quoted && angle > 0)
            --angle;
        if (c == u',' && !quoted && angle == 0) {
            entries.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    entries.append(current);

    QStringList result;
    for (const QString& entry : entries) {
        const QString trimmed = WithoutLineBreaks(entry).trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QString BareAddress(const QString& entry)
{
    const QString clean = WithoutLineBreaks(entry).trimmed();
    const qsizetype open = clean.lastIndexOf(u'<');
    const qsizetype close = clean.lastIndexOf(u'>');
    if (open >= 0 && close > open)
        return clean.mid(open + 1, close - open - 1).trimmed();
    return clean;
}

QByteArray EncodedHeaderText(const QString& text)
{
    const QString clean = WithoutLineBreaks(text);
    // Plain text holding "=?" would be decoded by readers as if it were an encoded word.
    const bool plain = IsPlainAscii(clean) && !clean.contains(QLatin1String("=?"));
    return plain ? clean.toLatin1() : EncodedWords(clean);
}

QList<QByteArray> FileHeaderLines(const QString& fileName, const QByteArray& mediaType, bool inlineInHtml)
{
    return {HeaderWithParameters("Content-Type", mediaType, FileNameParameters("name", fileName)),
            HeaderWithParameters("Content-Disposition", inlineInHtml ? "inline" : "attachment",
                                 FileNameParameters("filename", fileName))};
}
