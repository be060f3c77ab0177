/*
 * Parses a raw MIME message into a tree of TMimeEntity values. ReadMime splits the header block
 * from the body at the first blank line and unfolds continuation lines into name and value pairs.
 * For a multipart type it cuts the body at the boundary and reads each part the same way. The
 * accessors look headers up by name without regard to case and pull parameters out of a header
 * value. Content undoes the transfer encoding, FileName joins a split file name, and
 * DecodeEncodedWords decodes UTF-8 encoded words in header text.
 */
#include "mime_reader.h"

#include <QMap>
#include <QRegularExpression>

namespace {

// A '=' directly before CR LF is a soft line break and is dropped. Otherwise the two characters
// after '=' are read as hex, so "=3D" gives one byte; if no byte comes of them, '=' itself is
// kept. Either way those two characters are skipped.
QByteArray DecodeQuotedPrintable(const QByteArray& text)
{
    QByteArray result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '=') {
            result += c;
        } else if (text.mid(i + 1, 2) == "\r\n") {
            i += 2; // soft line break
        } else {
            const QByteArray hex = QByteArray::fromHex(text.mid(i + 1, 2));
            result += hex.isEmpty() ? '=' : hex.at(0);
            i += 2;
        }
    }
    return result;
}

// A part's content starts after the line that holds the delimiter and ends before the CR LF in
// front of the next delimiter. "--boundary--" ends the loop, and so does a delimiter that no later
// one follows.
QList<QByteArray> SplitParts(const QByteArray& body, const QByteArray& boundary)
{
    QList<QByteArray> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype start = body.indexOf(delimiter);
    while (start >= 0) {
        const qsizetype contentStart = body.indexOf("\r\n", start) + 2;
        if (body.mid(start + delimiter.size(), 2) == "--")
            break;
        const qsizetype next = body.indexOf("\r\n" + delimiter, contentStart);
        if (next < 0)
            break;
        parts.append(body.mid(contentStart, next - contentStart));
        // Adding 2 steps over the CR LF, so start points at the next delimiter itself and the
        // close check above sees it.
        start = next + 2;
    }
    return parts;
}

// The parameters of a header value as name and value, quotes removed; a ';' in quotes does not split.
QList<std::pair<QByteArray, QByteArray>> Parameters(const QByteArray& value)
{
    // The first piece is the media type itself, which the loop over pieces.mid(1) leaves out.
    QList<QByteArray> pieces{QByteArray()};
    bool quoted = false;
    for (const char c : value) {
        // The quote toggles before the ';' test and is still kept in the piece; it is stripped
        // from the value below.
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted)
            pieces.append(QByteArray());
        else
            pieces.last() += c;
    }
    QList<std::pair<QByteArray, QByteArray>> parameters;
    for (const QByteArray& piece : pieces.mid(1)) {
        const qsizetype equals = piece.indexOf('=');
        QByteArray text = piece.mid(equals + 1).trimmed();
        if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
            text = text.mid(1, text.size() - 2);
        parameters.append({piece.left(equals).trimmed().toLower(), text});
    }
    return parameters;
}

} // namespace

QString TMimeEntity::FileName(const QByteArray& header, const QByteArray& attribute) const
{
    // Matches "name*", "name*0" and "name*0*": group 1 holds the piece number, and group 2 is
    // non-empty when that piece is percent-encoded.
    const QRegularExpression extended(
        QStringLiteral("^%1\\*(?:(\\d+)(\\*?))?$").arg(QString::fromLatin1(attribute)));
    QString plain;
    QMap<int, QByteArray> pieces;
    for (const auto& [name, value] : Parameters(Header(header))) {
        const QRegularExpressionMatch match = extended.match(QString::fromLatin1(name));
        if (name == attribute)
            plain = QString::fromUtf8(value);
        else if (match.hasMatch() && match.captured(1).isEmpty())
            pieces.insert(0, value);
        else if (match.hasMatch())
            pieces.insert(match.captured(1).toInt(),
                          match.captured(2).isEmpty() ? value.toPercentEncoding() : value);
    }
    if (pieces.isEmpty())
        return plain;
    QByteArray joined;
    // QMap iterates by key, so piece 1 follows piece 0 whatever order the header gave them in.
    for (const QByteArray& piece : pieces)
        joined += piece;
    // Skips a charset'language' prefix by finding the second apostrophe. For "UTF-8''a%C3%A9.txt"
    // the apostrophes sit at 5 and 6, so the text starts at 7. Without apostrophes both searches
    // give -1 and the whole string is kept.
    const qsizetype language = joined.indexOf('\'', joined.indexOf('\'') + 1);
    return QString::fromUtf8(QByteArray::fromPercentEncoding(joined.mid(language + 1)));
}

QByteArray TMimeEntity::Header(const QByteArray& name) const
{
    // The first header of that name wins; later duplicates are never returned.
    for (const auto& [headerName, value] : Headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool TMimeEntity::HasHeader(const QByteArray& name) const
{
    for (const auto& header : Headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TMimeEntity::DecodedHeader(const QByteArray& name) const
{
    return DecodeEncodedWords(Header(name));
}

QByteArray TMimeEntity::MediaType() const
{
    // Everything before the first ';', trimmed and lowercased: "Multipart/Mixed; boundary=x" gives
    // "multipart/mixed".
    return Header("Content-Type").split(';').value(0).trimmed().toLower();
}

QByteArray TMimeEntity::Parameter(const QByteArray& header, const QByteArray& name) const
{
    for (const auto& [parameter, value] : Parameters(Header(header))) {
        // Parameters already lowercased the names, so lowercasing the asked name makes the lookup
        // ignore case.
        if (parameter == name.toLower())
            return value;
    }
    return {};
}

QByteArray TMimeEntity::Content() const
{
    const QByteArray encoding = Header("Content-Transfer-Encoding").trimmed().toLower();
    if (encoding == "base64")
        return QByteArray::fromBase64(RawBody);
    if (encoding == "quoted-printable")
        return DecodeQuotedPrintable(RawBody);
    // Any other encoding, or none, is taken to need no decoding.
    return RawBody;
}

const TMimeEntity* TMimeEntity::FindPart(const QByteArray& mediaType) const
{
    // Depth-first search that checks this entity before its parts, in order; the first match wins.
    if (MediaType() == mediaType)
        return this;
    for (const TMimeEntity& part : Parts) {
        if (const TMimeEntity* found = part.FindPart(mediaType))
            return found;
    }
    return nullptr;
}

TMimeEntity ReadMime(const QByteArray& message)
{
    TMimeEntity entity;
    // Without a blank line the whole message counts as headers and the body is left empty.
    const qsizetype end = message.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? message : message.left(end);
    entity.RawBody = end < 0 ? QByteArray() : message.mid(end + 4);
    // Splitting on '\n' and dropping a trailing '\r' lets headers ending in either CR LF or LF
    // parse alike.
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        // A line starting with whitespace continues the previous header and is joined to it with
        // one space. With no header before it, it is dropped.
        if ((text.startsWith(' ') || text.startsWith('\t')) && !entity.Headers.isEmpty()) {
            entity.Headers.last().second += " " + text.trimmed();
        } else if (const qsizetype colon = text.indexOf(':'); colon > 0) {
            entity.Headers.append({text.left(colon), text.mid(colon + 1).trimmed()});
        }
    }
    if (entity.MediaType().startsWith("multipart/")) {
        for (const QByteArray& part :
             SplitParts(entity.RawBody, entity.Parameter("Content-Type", "boundary")))
            entity.Parts.append(ReadMime(part));
    }
    return entity;
}

QString DecodeEncodedWords(const QByteArray& value)
{
    // Only UTF-8 words are matched. Whitespace after a word is captured only when another encoded
    // word follows, so the gap between adjacent words is dropped while other spacing stays.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?([BQ])\\?([^?]*)\\?=(\\s+(?==\\?))?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(value);
    QByteArray decoded;
    qsizetype last = 0;
    auto matches = word.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        decoded += text.mid(last, match.capturedStart() - last).toUtf8();
        const QByteArray payload = match.captured(2).toLatin1();
        decoded += match.captured(1).toUpper() == u"B"
                       ? QByteArray::fromBase64(payload)
                       : DecodeQuotedPrintable(QByteArray(payload).replace('_', ' '));
        last = match.capturedEnd();
    }
    decoded += text.mid(last).toUtf8();
    // The bytes of all the words are decoded once at the end, so a character split across two
    // adjacent words comes out whole.
    return QString::fromUtf8(decoded);
}
