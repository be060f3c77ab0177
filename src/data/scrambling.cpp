/*
 * Converts passwords between text and Windows-1252 bytes and scrambles those bytes either by a
 * fixed shift or by XOR with a running 16-bit state. It also writes scrambled bytes as hexadecimal
 * for an INI line. Each forward routine encodes with TextToCodePage, maps the bytes through
 * MapBytes and returns them as one QChar per byte. Each reverse routine reads those QChars back
 * with ScrambledBytes, undoes the mapping and decodes with CodePageToText. ScrambleState carries
 * the running state from byte to byte, so the bytes must be mapped in order.
 */
#include "data/scrambling.h"

#include <QList>
#include <algorithm>
#include <array>
#include <functional>

namespace {

// Windows-1252 bytes 0x80 to 0x9F. The undefined bytes map to the C1 control of the same number.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};
constexpr uint kHighControlFirst = 0x80;
constexpr uint kHighControlLast = 0x9F;

char16_t CodePageByteToChar(quint8 byte)
{
    // Only 0x80 to 0x9F differ from Latin-1; such a byte is looked up by its offset from 0x80.
    if (byte >= kHighControlFirst && byte <= kHighControlLast)
        return kHighControlRange[byte - kHighControlFirst];
    return byte; // ASCII and 0xA0 to 0xFF equal their Unicode code points
}

char CodePointToByte(uint codePoint)
{
    // Code points below 0x80 or from 0xA0 to 0xFF are their own byte; only the rest are searched
    // in the table.
    if (codePoint < kHighControlFirst || (codePoint > kHighControlLast && codePoint <= 0xFF))
        return char(codePoint);
    // A match at index i gives byte 0x80 + i.
    for (uint i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == codePoint)
            return char(kHighControlFirst + i);
    }
    // A code point found neither in those ranges nor in the table becomes the substitute, so such
    // characters do not survive the round trip.
    return kCodePageSubstitute;
}

// The bytes of a scrambled text: a QChar up to 255 is that byte, anything else goes through the
// code page (a scrambled value typed into the option file by hand).
QByteArray ScrambledBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes += c.unicode() <= 0xFF ? char(c.unicode()) : CodePointToByte(c.unicode());
    return bytes;
}

QString BytesAsScrambledText(const QByteArray& bytes)
{
    // fromLatin1 gives each byte the QChar of the same value, the form that ScrambledBytes reads
    // back.
    return QString::fromLatin1(bytes);
}

QByteArray MapBytes(QByteArray bytes, const std::function<quint8(quint8)>& map)
{
    for (char& byte : bytes)
        byte = char(map(quint8(byte)));
    return bytes;
}

class ScrambleState
{
public:
    explicit ScrambleState(quint16 key) : state_(key) {}
    quint8 Mask() const { return quint8(state_ >> 8); }
    void Advance(quint8 scrambledByte)
    {
        // The state advances with the scrambled byte and not the plain one, so UnscrambleText can
        // rebuild the same sequence from its input alone. The sum is computed in uint and then cut
        // to 16 bits.
        state_ = quint16((uint(state_) + scrambledByte) * kScrambleMultiplier + kScrambleAddend);
    }

private:
    quint16 state_;
};

bool IsEvenLengthHex(const QString& text)
{
    if (text.size() % 2 != 0)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        // Digits of either case are accepted; an empty text also passes and decodes to an empty
        // text.
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
}

} // namespace

QByteArray TextToCodePage(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character beyond the first plane yields one byte, the
    // substitute.
    for (const uint codePoint : text.toUcs4())
        bytes += CodePointToByte(codePoint);
    return bytes;
}

QString CodePageToText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text += QChar(CodePageByteToChar(quint8(byte)));
    return text;
}

QString ShiftText(const QString& text, quint8 shift)
{
    return BytesAsScrambledText(
        MapBytes(TextToCodePage(text), [shift](quint8 b) { return quint8(b + shift); }));
}

QString UnshiftText(const QString& text, quint8 shift)
{
    return CodePageToText(MapBytes(ScrambledBytes(text), [shift](quint8 b) { return quint8(b - shift); }));
}

QString ScrambleText(const QString& text, quint16 key)
{
    ScrambleState state(key);
    return BytesAsScrambledText(MapBytes(TextToCodePage(text), [&state](quint8 plain) {
        // The lambda holds state by reference, and MapBytes calls it once per byte from first to
        // last.
        const quint8 scrambled = plain ^ state.Mask();
        state.Advance(scrambled);
        return scrambled;
    }));
}

QString UnscrambleText(const QString& text, quint16 key)
{
    ScrambleState state(key);
    return CodePageToText(MapBytes(ScrambledBytes(text), [&state](quint8 scrambled) {
        const quint8 plain = scrambled ^ state.Mask();
        state.Advance(scrambled);
        return plain;
    }));
}

QString ShiftPassword(const QString& password)
{
    return ShiftText(password, kPasswordShift);
}

QString UnshiftPassword(const QString& shifted)
{
    return UnshiftText(shifted, kPasswordShift);
}

QString ScramblePassword(const QString& password)
{
    return ScrambleText(password, kPasswordScrambleKey);
}

QString UnscramblePassword(const QString& scrambled)
{
    return UnscrambleText(scrambled, kPasswordScrambleKey);
}

QString EncodeForIni(const QString& scrambled)
{
    // Example: scrambled bytes 0x00 and 0x3D are written as "003D".
    return QString::fromLatin1(ScrambledBytes(scrambled).toHex().toUpper());
}

QString DecodeFromIni(const QString& stored)
{
    // A value that is not even-length hexadecimal is returned unchanged as the scrambled text.
    if (!IsEvenLengthHex(stored))
        return stored;
    return BytesAsScrambledText(QByteArray::fromHex(stored.toLatin1()));
}
