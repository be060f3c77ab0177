#pragma once
// Reads a mail as it arrived at the test server: headers unfolded and decoded, multipart bodies
// split into their parts, and each part's content with its transfer encoding undone.

#include <QByteArray>
#include <QList>
#include <QString>

struct TMimeEntity
{
    QList<std::pair<QByteArray, QByteArray>> Headers; // name as sent, raw value unfolded
    QByteArray RawBody;
    QList<TMimeEntity> Parts;

    // The raw value of the first header of that name (any case); empty when missing.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
    // A header value with its encoded words decoded.
    QString DecodedHeader(const QByteArray& name) const;
    // "text/plain" from "text/plain; charset=UTF-8".
    QByteArray MediaType() const;
    // A parameter of a header ("boundary", "filename"), quotes removed.
    QByteArray Parameter(const QByteArray& header, const QByteArray& name) const;
    // A file name parameter as a mail reader shows it: the RFC 2231 form, its numbered pieces joined,
    // when there is one, else the plain parameter.
    QString FileName(const QByteArray& header, const QByteArray& attribute) const;
    // The content with base64 or quoted-printable undone.
    QByteArray Content() const;
    // The first part, at any depth, of that media type; nullptr when there is none.
    const TMimeEntity* FindPart(const QByteArray& mediaType) const;
};

TMimeEntity ReadMime(const QByteArray& message);
QString DecodeEncodedWords(const QByteArray& value);
