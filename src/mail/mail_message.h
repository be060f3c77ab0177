#pragma once
// The message the sender hands to the SMTP server: addresses, headers, body and the files that go
// with it. Everything that depends on the wire format but not on the network lives here.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TMailMessage
{
public:
    // Empties every field, ready for the next message.
    void Clear();

    QString From;   // "addr" or "Name <addr>"
    QStringList To; // address entries as written
    QStringList CC;
    QStringList BCC;       // envelope only, never in a header
    QString ReadReceiptTo; // empty for no read-receipt request
    QString Subject;
    QString Body;
    bool Html = false; // Body is HTML; RelatedFiles are embedded in it
    QStringList RelatedFiles;
    QString AttachmentFile; // empty for none
    QDateTime Date;

    // The bare addresses of the envelope: the sender, and every recipient of To, CC and BCC.
    QString EnvelopeFrom() const;
    QStringList EnvelopeRecipients() const;
    // The message headers, each a complete header (folded where long), without the MIME ones.
    QList<QByteArray> HeaderLines() const;
    // The body as UTF-8 with CR LF line ends.
    QByteArray BodyBytes() const;
};

// Splits a comma-separated address list; commas inside quotes or angle brackets do not split.
QStringList ParseAddressList(const QString& text);
// The address of an entry: the part inside angle brackets when there is one, else the whole entry.
QString BareAddress(const QString& entry);
// Header text, as RFC 2047 encoded words when it is not plain ASCII. Line breaks become spaces, so a
// value can never start a header of its own.
QByteArray EncodedHeaderText(const QString& text);
// The Content-Type and Content-Disposition headers of a file sent with a message, folded where
// long. A name that is not plain ASCII goes in the RFC 2231 form, beside an ASCII stand-in for
// readers that know only the plain form.
QList<QByteArray> FileHeaderLines(const QString& fileName, const QByteArray& mediaType, bool inlineInHtml);
