/*
 * Tests the password protection helpers at three levels: mapping text to and from Windows-1252
 * bytes, shifting or scrambling those bytes, and writing the result into an INI file as hex. The
 * helpers AllBytes, PlainTextScramblingTo and PlainTextShiftingTo build inputs that hit exact byte
 * values. For the scramble, this means running the same state update forward so that the output is
 * known in advance. Round-trip tests run every byte value through each transform, both alone and
 * through the INI form.
 */
#include "data/scrambling.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QByteArray AllBytes()
{
    QByteArray bytes;
    // One char for each value 0 to 255, in order, so the byte at each index equals the index.
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

QString ScrambledText(const QByteArray& bytes)
{
    // fromLatin1 turns each byte into the character of the same code, the form in which shifted
    // and scrambled results are returned.
    return QString::fromLatin1(bytes);
}

// A password whose scrambled form is exactly `wanted`: each plain byte is the wanted byte XOR the
// state's high byte, and the state advances with the wanted byte.
QString PlainTextScramblingTo(const QByteArray& wanted, quint16 key)
{
    QByteArray plain;
    quint16 state = key;
    for (const char c : wanted) {
        const auto scrambled = quint8(c);
        // XOR with the state's high byte inverts itself, so this plain byte scrambles back to the
        // wanted byte.
        plain += char(scrambled ^ quint8(state >> 8));
        // The state advances with the scrambled byte rather than the plain one, so each plain byte
        // depends on every wanted byte before it.
        state = quint16((uint(state) + scrambled) * kScrambleMultiplier + kScrambleAddend);
    }
    return CodePageToText(plain);
}

QString PlainTextShiftingTo(const QByteArray& wanted)
{
    QByteArray plain;
    // The quint8 subtraction wraps below zero, so adding kPasswordShift back gives the wanted
    // byte.
    for (const char c : wanted)
        plain += char(quint8(c) - kPasswordShift);
    return CodePageToText(plain);
}

// Bytes an INI line cannot hold as they are.
const QByteArray kTroublesomeBytes = QByteArray("\0=\r\n=\0\n\r", 8);

bool IsUpperCaseHex(const QString& text)
{
    // An empty text counts as hex. Lower-case digits are refused.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); });
}

// --- Code page ---

TEST(CodePage, EveryByteHasOneCharacterAndBack)
{
    const QString text = CodePageToText(AllBytes());
    // Each of the 256 bytes maps to exactly one character, and mapping back restores the bytes.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(TextToCodePage(text), AllBytes());
}

TEST(CodePage, MapsTheWindows1252Characters)
{
    EXPECT_EQ(
        TextToCodePage("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"),
        QByteArray(
            "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A"
            "\x9B\x9C\x9E\x9F"));
    EXPECT_EQ(TextToCodePage(QString::fromUtf16(u"a\u00E9\u00A0\u00FF")), QByteArray("a\xE9\xA0\xFF"));
    // The five bytes that Windows-1252 leaves undefined map to the C1 control characters of the
    // same value, so no byte is lost.
    EXPECT_EQ(CodePageToText("\x81\x8D\x8F\x90\x9D"), QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
}

TEST(CodePage, CharactersOutsideItBecomeTheSubstitute)
{
    // U+0080 to U+009F become '?' because those byte values already stand for other characters. A
    // surrogate pair yields a single '?', and so does a lone surrogate.
    const std::pair<QString, QByteArray> cases[] = {
        {"a東b", "a?b"},
        {"\U0001F600", "?"}, // one character beyond the first plane: one substitute
        {QString::fromUtf16(u"\u0080\u009F"), "??"},
        {QString(QChar(0xD800)) + "x", "?x"},
        {"Москва", "??????"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TextToCodePage(text), expected) << text.toStdString();
}

// --- Shift and scramble ---

TEST(Scrambling, KnownValuesStayReadable)
{
    // Values written by this program into existing option files must keep reading back.
    EXPECT_EQ(EncodeForIni(ShiftPassword("Secret€1")), "6476748376859142");
    EXPECT_EQ(EncodeForIni(ScramblePassword("Secret€1")), "09AC11E92C7F5835");
    EXPECT_EQ(UnshiftPassword(DecodeFromIni("6476748376859142")), "Secret€1");
    EXPECT_EQ(UnscramblePassword(DecodeFromIni("09AC11E92C7F5835")), "Secret€1");
    // ScrambleText takes the key directly, so the scramble can be tested apart from the password
    // key.
    EXPECT_EQ(ScrambleText("A", 0x1234), "S");
}

TEST(Scrambling, ShiftWrapsAroundTheByte)
{
    // Shifting adds modulo 256: 0xFF plus 1 wraps to 0, and unshifting wraps back.
    EXPECT_EQ(ShiftText("ÿ", 1), QString(QChar(0)));
    EXPECT_EQ(UnshiftText(QString(QChar(0)), 1), "ÿ");
    EXPECT_EQ(ShiftText("A", 0), "A");
}

TEST(Scrambling, ResultsHoldOneCharacterPerByteBelow256)
{
    const QString plain = CodePageToText(AllBytes());
    for (const QString& scrambled : {ShiftPassword(plain), ScramblePassword(plain)}) {
        ASSERT_EQ(scrambled.size(), 256);
        EXPECT_TRUE(
            std::all_of(scrambled.begin(), scrambled.end(), [](QChar c) { return c.unicode() <= 0xFF; }));
    }
}

TEST(Scrambling, EmptyPasswordStaysEmpty)
{
    EXPECT_EQ(ShiftPassword(""), "");
    EXPECT_EQ(UnshiftPassword(""), "");
    EXPECT_EQ(ScramblePassword(""), "");
    EXPECT_EQ(UnscramblePassword(""), "");
    EXPECT_EQ(EncodeForIni(""), "");
    EXPECT_EQ(DecodeFromIni(""), "");
}

TEST(Scrambling, OutsideTheCodePageComesBackAsTheSubstitute)
{
    // Characters outside the code page are lost on the way in and come back as '?'. The emoji,
    // being one character, gives one '?'.
    EXPECT_EQ(UnshiftPassword(ShiftPassword("pass東語\U0001F600")), "pass???");
    EXPECT_EQ(UnscramblePassword(ScramblePassword("pass東語\U0001F600")), "pass???");
}

// Each round trip runs both bare and through the INI storage form.
struct RoundTrip
{
    // The name labels each instantiation through the lambda given to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    QString (*forward)(const QString&);
    QString (*back)(const QString&);
};

QString ShiftThroughIni(const QString& text)
{
    return EncodeForIni(ShiftPassword(text));
}
QString UnshiftThroughIni(const QString& text)
{
    return UnshiftPassword(DecodeFromIni(text));
}
QString ScrambleThroughIni(const QString& text)
{
    return EncodeForIni(ScramblePassword(text));
}
QString UnscrambleThroughIni(const QString& text)
{
    return UnscramblePassword(DecodeFromIni(text));
}

class RoundTripTest : public ::testing::TestWithParam<RoundTrip>
{
};

TEST_P(RoundTripTest, EveryByteComesBack)
{
    const RoundTrip& trip = GetParam();
    const QString all = CodePageToText(AllBytes());
    // The full 256-byte string tests the transform in context. The single-byte loop pins a failure
    // to one byte value.
    EXPECT_EQ(trip.back(trip.forward(all)), all);
    for (int b = 0; b < 256; ++b) {
        const QString single = CodePageToText(QByteArray(1, char(b)));
        EXPECT_EQ(trip.back(trip.forward(single)), single) << "byte " << b;
    }
}

TEST_P(RoundTripTest, OrdinaryPasswordsComeBack)
{
    const RoundTrip& trip = GetParam();
    // These passwords carry INI-sensitive characters, a trailing blank, quotes, a backslash and
    // non-ASCII letters that the code page holds.
    for (const QString& password : QStringList{"s3cr3t", "pa=ss;word", "with blank ", "Grüße€", "'\"\\"})
        EXPECT_EQ(trip.back(trip.forward(password)), password) << password.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Passwords, RoundTripTest,
                         ::testing::Values(RoundTrip{"Shift", ShiftPassword, UnshiftPassword},
                                           RoundTrip{"Scramble", ScramblePassword, UnscramblePassword},
                                           RoundTrip{"ShiftThroughIni", ShiftThroughIni, UnshiftThroughIni},
                                           RoundTrip{"ScrambleThroughIni", ScrambleThroughIni,
                                                     UnscrambleThroughIni}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Storage form ---

TEST(IniStorage, ScrambledZeroEqualsAndLineBreaksSurviveStorage)
{
    // Builds one password whose shifted form and one whose scrambled form are exactly the
    // troublesome bytes. The ASSERTs prove the helpers right before storage is tested.
    const QString scrambledPassword = PlainTextScramblingTo(kTroublesomeBytes, kPasswordScrambleKey);
    const QString shiftedPassword = PlainTextShiftingTo(kTroublesomeBytes);
    ASSERT_EQ(ScramblePassword(scrambledPassword), ScrambledText(kTroublesomeBytes));
    ASSERT_EQ(ShiftPassword(shiftedPassword), ScrambledText(kTroublesomeBytes));

    const QString stored = EncodeForIni(ScrambledText(kTroublesomeBytes));
    // Each byte becomes two upper-case hex digits, so zeros, equals signs and line breaks never
    // reach the file raw.
    EXPECT_EQ(stored, "003D0D0A3D000A0D");
    EXPECT_TRUE(IsUpperCaseHex(stored));
    EXPECT_EQ(UnscramblePassword(DecodeFromIni(stored)), scrambledPassword);
    EXPECT_EQ(UnshiftPassword(DecodeFromIni(stored)), shiftedPassword);
}

TEST(IniStorage, AnyValueTheIniHoldsIsUpperCaseHex)
{
    const QString stored = EncodeForIni(ScramblePassword(CodePageToText(AllBytes())));
    // 256 bytes give 512 hex digits.
    EXPECT_EQ(stored.size(), 512);
    EXPECT_TRUE(IsUpperCaseHex(stored));
}

TEST(IniStorage, AValueThatIsNoEvenLengthHexIsTakenAsTyped)
{
    // Only even-length hex is decoded, in either case, for example "4A4b" to "JK". Any other value
    // is returned unchanged, as if typed into the file by hand.
    const std::pair<QString, QString> cases[] = {
        {"4A4b", "JK"}, // hex in either case
        {"ABC", "ABC"}, // odd length
        {"plain text", "plain text"},
        {"4G", "4G"},
        {"€x", "€x"},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(DecodeFromIni(stored), expected) << stored.toStdString();
}

TEST(IniStorage, ATypedScrambledValueBeyondLatin1IsReadThroughTheCodePage)
{
    // "€" typed into the file stands for byte 0x80.
    EXPECT_EQ(UnshiftText("€", 0), "€");
    // Unshifting by 1 turns byte 0x80 into 0x7F, which shows that the typed "€" went through the
    // code page and not through Latin-1.
    EXPECT_EQ(UnshiftText("€", 1), CodePageToText("\x7F"));
}

} // namespace
