#include "mail/mail_message.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// A base64 encoded word of 45 bytes stays within the 75 characters RFC 2047 allows.
constexpr qsizetype kEncodedWordBytes = 45;
const QByteArray kFold("\r\n ");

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

// Cuts the text into pieces of at most kEncodedWordBytes UTF-8 bytes, never inside a character.
QList<QByteArray> Utf8Chunks(const QString& text)
{
    QList<QByteArray> chunks;
    QByteArray current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        i += length - 1;
        if (current.size() + character.size() > kEncodedWordBytes) {
            chunks.append(current);
            current.clear();
        }
        current += character;
    }
    if (!current.isEmpty())
        chunks.append(current);
    return chunks;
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
    headers.append("Subject: " + EncodedHeaderText(Subject));
    headers.append("Message-ID: " + MessageId(From));
    if (!ReadReceiptTo.isEmpty())
        headers.append(AddressHeader("Disposition-Notification-To", {ReadReceiptTo}));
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
    if (IsPlainAscii(clean))
        return clean.toLatin1();
    QList<QByteArray> words;
    for (const QByteArray& chunk : Utf8Chunks(clean))
        words.append(EncodedWord(chunk));
    return words.join(kFold);
}
