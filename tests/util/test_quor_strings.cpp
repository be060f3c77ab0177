/*
 * Checks the text helpers: CSV-style field extraction, pulling the first number or whole number
 * out of free text, number validation, two-decimal SQL number text, and small join, search and cut
 * helpers. Tests that read numbers in the user's format derive from LocaleTest, which pins the
 * default locale to US English for each test and restores the previous one afterwards, so results
 * do not depend on the machine. Text that holds no usable number raises EConvertError, while a
 * whole number beyond 32 bits raises ERangeError. The hostile cases run the extractors on
 * pathological inputs, including texts over a million characters long.
 */
#include "util/errors.h"
#include "util/quor_strings.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// Runs each test under a chosen default locale and puts the previous one back afterwards.
class LocaleTest : public ::testing::Test
{
protected:
    // ExtractNumber and IsNumber follow the default locale's decimal separator, as the
    // comma-locale test shows, so each test body starts from US English.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    // Default-constructed with the fixture, before SetUp runs, so it holds whatever locale was the
    // default when the test began.
    QLocale saved_;
};

// --- ExtractField ---

struct FieldCase
{
    QString text;
    char separator;
    // Counts from zero; a negative index or one past the last field gives empty text rather than
    // failing.
    int index;
    QString expected;
};

class ExtractFieldTest : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(ExtractFieldTest, GivesTheUnquotedTrimmedField)
{
    const FieldCase& c = GetParam();
    // ExtractField returns the index-th field with one pair of enclosing double quotes removed and
    // doubled quotes inside turned into one. Whitespace and control characters are trimmed at both
    // ends only.
    EXPECT_EQ(ExtractField(c.text, QChar::fromLatin1(c.separator), c.index), c.expected)
        << "text: " << c.text.toStdString() << " index " << c.index;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ExtractFieldTest,
    ::testing::Values(
        // a, then b;c in quotes, then d
        FieldCase{"a;\"b;c\";d", ';', 0, "a"}, FieldCase{"a;\"b;c\";d", ';', 1, "b;c"},
        FieldCase{"a;\"b;c\";d", ';', 2, "d"}, FieldCase{"a;\"b;c\";d", ';', 3, ""},
        // doubled quotes inside a quoted field
        FieldCase{"\"x\"\"y\"", ';', 0, "x\"y"}, FieldCase{"1;\"x\"\"y\";2", ';', 2, "2"},
        // empty text and empty fields
        FieldCase{"", ';', 0, ""}, FieldCase{"", ';', 1, ""}, FieldCase{"", ';', 7, ""},
        FieldCase{"a;;c", ';', 1, ""}, FieldCase{"a;b;", ';', 2, ""}, FieldCase{"\"\";x", ';', 0, ""},
        FieldCase{"a;b", ';', -1, ""},
        // blanks and control characters go at the ends only
        FieldCase{"a ; b", ';', 1, "b"}, FieldCase{"a ; b", ';', 0, "a"},
        FieldCase{"; a  b ;", ';', 1, "a  b"}, FieldCase{"\t\x01 a \x7f\r\n", ';', 0, "a"},
        // quotes that do not enclose the whole field stay
        FieldCase{"a\"b;c\"d;e", ';', 0, "a\"b;c\"d"}, FieldCase{"a\"b;c\"d;e", ';', 1, "e"},
        // unbalanced quote: the rest of the line is one field
        FieldCase{"a;\"b;c", ';', 1, "\"b;c"}, FieldCase{"a;\"b;c", ';', 2, ""},
        // line breaks inside quotes belong to the field
        FieldCase{"a;\"line1\r\nline2\";b", ';', 1, "line1\r\nline2"},
        FieldCase{"a;\"line1\r\nline2\";b", ';', 2, "b"},
        // other separators and non-Latin text
        FieldCase{"1,\"2,3\",4", ',', 1, "2,3"}, FieldCase{"Zürich;東京;Москва", ';', 1, "東京"},
        FieldCase{"Zürich\t東京\tМосква", '\t', 2, "Москва"}));

// A comma-separated line: quoted separators and line breaks stay inside their field, single quotes
// are ordinary characters, and ',,' yields an empty field. The line has six fields, so index 6
// asks for one past the last and must give empty text.
TEST(ExtractFieldCsv, ReadsALineTheDataManagerWrites)
{
    const QString line = "\"ACME; Inc.\",\"Say \"\"hi\"\"\",  7.5 ,\"two\nlines\",,'quoted'";
    const QStringList expected = {"ACME; Inc.", "Say \"hi\"", "7.5", "two\nlines", "", "'quoted'", ""};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ExtractField(line, u',', i), expected[i]) << "field " << i;
}

// --- ExtractNumber ---

struct NumberCase
{
    QString text;
    double expected;
};

class ExtractNumberTest : public LocaleTest, public ::testing::WithParamInterface<NumberCase>
{
};

TEST_P(ExtractNumberTest, ReadsTheFirstNumber)
{
    const NumberCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ExtractNumber(c.text), c.expected) << "text: " << c.text.toStdString();
}

// ExtractNumber takes the first number in the text and stops where the number ends. A second point
// ends it, so '1.2.3' gives 1.2. A group separator ends it, so '1,234.5' gives 1, and '$ 1e5'
// gives 1 because exponents are not read. A minus right before a digit or point is kept, as in
// 'x-2.5y', but '3-4' stops at the minus. Text without digits gives 0, and a fraction smaller than
// any double, as in the last row, reads as 0 rather than failing.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ExtractNumberTest,
    ::testing::Values(NumberCase{"8h", 8}, NumberCase{"7.5 hours", 7.5}, NumberCase{"1.2.3", 1.2},
                      NumberCase{"abc", 0}, NumberCase{"-3", -3}, NumberCase{"", 0}, NumberCase{"  12  ", 12},
                      NumberCase{".5", 0.5}, NumberCase{"5.", 5}, NumberCase{"-.5", -0.5},
                      NumberCase{"x-2.5y", -2.5}, NumberCase{"3-4", 3}, NumberCase{"1,234.5", 1},
                      NumberCase{"$ 1e5", 1}, NumberCase{"0." + QString(400, u'0') + "1", 0}));

// When the first minus or point met does not begin a readable number, as in '--5' or '. 5',
// ExtractNumber throws EConvertError instead of looking further. Text with no minus, point or
// digit, like 'abc', gives 0.
TEST_F(LocaleTest, ExtractNumberRejectsWhatIsNoNumberByItself)
{
    for (const QString& text : QStringList{".", "-", "-.", "abc - def", ". 5", "--5"})
        EXPECT_THROW(ExtractNumber(text), EConvertError) << "text: " << text.toStdString();
}

// Digit runs too large for a double raise an error instead of giving infinity, unlike a tiny
// fraction, which underflows quietly to 0.
TEST_F(LocaleTest, ExtractNumberRejectsANumberBeyondTheRangeOfADouble)
{
    EXPECT_THROW(ExtractNumber("1" + QString(400, u'0')), EConvertError);
    EXPECT_THROW(ExtractNumber("-1" + QString(400, u'0') + ".5"), EConvertError);
}

// Checks the sign bit, which EXPECT_DOUBLE_EQ cannot see because -0.0 == 0.0.
TEST_F(LocaleTest, ExtractNumberOfMinusZeroIsPlainZero)
{
    EXPECT_FALSE(std::signbit(ExtractNumber("-0")));
}

// --- ExtractInteger ---

struct IntegerCase
{
    QString text;
    int expected;
};

class ExtractIntegerTest : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(ExtractIntegerTest, ReadsTheFirstWholeNumber)
{
    const IntegerCase& c = GetParam();
    EXPECT_EQ(ExtractInteger(c.text), c.expected) << "text: " << c.text.toStdString();
}

// A minus counts only when it touches the digits, yet '- 5' gives 5 while '-x5' and '--5' give 0.
// Reading stops at a point, so '1.5' gives 1. Leading zeros never count toward the size, even a
// hundred of them.
INSTANTIATE_TEST_SUITE_P(Integers, ExtractIntegerTest,
                         ::testing::Values(IntegerCase{"12-3", 12}, IntegerCase{"- 5", 5},
                                           IntegerCase{"-5", -5}, IntegerCase{"--5", 0}, IntegerCase{"", 0},
                                           IntegerCase{"abc", 0}, IntegerCase{"-", 0}, IntegerCase{"-x5", 0},
                                           IntegerCase{"week 42 of 52", 42}, IntegerCase{"1.5", 1},
                                           IntegerCase{"007", 7}, IntegerCase{QString(100, u'0') + "42", 42},
                                           IntegerCase{"2147483647", std::numeric_limits<int>::max()},
                                           IntegerCase{"-2147483648", std::numeric_limits<int>::min()}));

// Overflow is judged on the value: the limits 2147483647 and -2147483648 pass above, one step past
// either throws ERangeError, and a minus before a long digit run after other text still overflows.
TEST(ExtractIntegerRange, RaisesARangeErrorBeyond32Bits)
{
    for (const QString& text : QStringList{"2147483648", "-2147483649", "99999999999", QString(1000, u'9'),
                                           "x -" + QString(50, u'7')})
        EXPECT_THROW(ExtractInteger(text), ERangeError) << "text: " << text.left(20).toStdString();
}

// --- Hostile text ---

struct HostileCase
{
    const char* name;
    QString text;
    std::optional<double> number; // empty: ExtractNumber raises EConvertError
    std::optional<int> integer;   // empty: ExtractInteger raises ERangeError
};

class HostileTextTest : public LocaleTest, public ::testing::WithParamInterface<HostileCase>
{
};

// The quote character itself is tried as a separator, and index 1000 lies past every field. The
// only demand is that ExtractField returns without throwing; its value is not checked.
TEST_P(HostileTextTest, ExtractFieldNeverFails)
{
    const QString& text = GetParam().text;
    for (QChar separator : {u';', u',', u'"'}) {
        for (int index : {0, 1, 2, 1000})
            EXPECT_NO_THROW(ExtractField(text, separator, index));
    }
}

TEST_P(HostileTextTest, ExtractNumberGivesTheNumberOrAConversionError)
{
    const HostileCase& c = GetParam();
    if (c.number)
        EXPECT_DOUBLE_EQ(ExtractNumber(c.text), *c.number);
    else
        EXPECT_THROW(ExtractNumber(c.text), EConvertError);
}

TEST_P(HostileTextTest, ExtractIntegerGivesTheNumberOrARangeError)
{
    const HostileCase& c = GetParam();
    if (c.integer)
        EXPECT_EQ(ExtractInteger(c.text), *c.integer);
    else
        EXPECT_THROW(ExtractInteger(c.text), ERangeError);
}

// 1 << 20 = 1048576 copies of 'x', built once during static initialisation and reused by the case
// that puts a number after it.
const QString kMegabyte = QString(1 << 20, u'x');

// The expected values show that non-ASCII digits such as '٣' are not read, so that text gives 0. A
// NUL character ends a digit run, so '5', NUL, '6' gives 5. 100000 nines overflow both a double
// and an int. Half a megabyte of leading zeros before 1.5 still reads as 1.5 and 1.
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileTextTest,
    ::testing::Values(HostileCase{"OnlyQuotes", "\"\"\"", 0, 0}, HostileCase{"LoneQuote", "\"", 0, 0},
                      HostileCase{"SeparatorsOnly", ";;;;,,,,", 0, 0},
                      HostileCase{"UnbalancedQuotes", "\"a;\"b\"\";c", 0, 0},
                      HostileCase{"MegabyteThenNumber", kMegabyte + "42", 42, 42},
                      HostileCase{"MegabyteOfQuotedSeparators",
                                  QString(1 << 20, u';') + QString(1 << 19, u'"'), 0, 0},
                      HostileCase{"NonLatinDigits", "東京 ٣ Москва", 0, 0},
                      HostileCase{"ControlCharacters", QString("\x01\x02\x7f") + "5" + QChar(0) + "6", 5, 5},
                      HostileCase{"LoneFullStop", ".", std::nullopt, 0},
                      HostileCase{"LoneMinus", "-", std::nullopt, 0},
                      HostileCase{"MinusBeforeLineBreak", "-\n5", std::nullopt, 0},
                      HostileCase{"HugeDigitRun", QString(100000, u'9'), std::nullopt, std::nullopt},
                      HostileCase{"TinyFraction", "0." + QString(100000, u'0') + "1", 0, 0},
                      HostileCase{"MegabyteNumberWithFraction",
                                  QString(1 << 19, u'0') + "1.5" + QString(1 << 19, u'0'), 1.5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- IsNumber, IsAllDigits ---

class IsNumberTest : public LocaleTest, public ::testing::WithParamInterface<std::pair<QString, bool>>
{
};

// Unlike ExtractNumber, IsNumber needs the whole text, apart from surrounding blanks, to be one
// finite number in the default locale's format. Exponents are allowed; group separators, trailing
// units, inf, nan and an overflowing 1e400 are not.
TEST_P(IsNumberTest, AcceptsOnlyAWholeFiniteNumber)
{
    EXPECT_EQ(IsNumber(GetParam().first), GetParam().second) << "text: " << GetParam().first.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, IsNumberTest,
    ::testing::Values(std::pair<QString, bool>{"7.5", true}, std::pair<QString, bool>{" -7.5 ", true},
                      std::pair<QString, bool>{"1e3", true}, std::pair<QString, bool>{"12", true},
                      std::pair<QString, bool>{"", false}, std::pair<QString, bool>{"abc", false},
                      std::pair<QString, bool>{"7.5h", false}, std::pair<QString, bool>{"-", false},
                      std::pair<QString, bool>{".", false}, std::pair<QString, bool>{"1,000.5", false},
                      std::pair<QString, bool>{"inf", false}, std::pair<QString, bool>{"nan", false},
                      std::pair<QString, bool>{"1e400", false}));

TEST(IsAllDigits, TestsEveryCharacterForANumericOne)
{
    // Any character with a numeric value counts, including Arabic-Indic digits, '½' and the \U
    // escape above 0xFFFF, which takes two UTF-16 units. Signs, points, blanks, empty text and a
    // lone surrogate half do not.
    const std::pair<QString, bool> cases[] = {
        {"", false},          {"12a", false}, {"123", true}, {"١٢٣", true},  {"½", true},
        {"\U0001D7D9", true}, {" 1", false},  {"-1", false}, {"1.5", false}, {QString(QChar(0xD835)), false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsAllDigits(text), expected) << "text: " << text.toStdString();
}

// --- SQLNumberText ---

TEST(SQLNumberText, WritesTwoDecimalsRoundingHalvesOfTheShortestFormAwayFromZero)
{
    // Rounding works on the shortest decimal form of the double, not its binary value. 2.675 is
    // stored just below 2.675 yet gives '2.68', and 1.005 gives '1.01'. A result that rounds to
    // zero loses its sign, so -0.001 gives '0.00'. Large values such as 1e20 are written in full,
    // with no exponent.
    const std::pair<double, QString> cases[] = {
        {2, "2.00"},
        {0.005, "0.01"},
        {1234.5, "1234.50"},
        {1.005, "1.01"},
        {2.675, "2.68"},
        {0.0049, "0.00"},
        {0.995, "1.00"},
        {9.995, "10.00"},
        {99.999, "100.00"},
        {-1.005, "-1.01"},
        {-0.001, "0.00"},
        {-0.0, "0.00"},
        {0, "0.00"},
        {-7.5, "-7.50"},
        {1e-300, "0.00"},
        {1234567.891, "1234567.89"},
        {1e20, "100000000000000000000.00"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SQLNumberText(value), expected) << "value: " << value;
}

TEST(SQLNumberText, RefusesNumbersWithoutAnSQLForm)
{
    for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(SQLNumberText(value), EConvertError);
}

// Saves and restores the default locale by hand, because LocaleTest would force US English. Under
// de_DE the SQL text keeps the point, while ExtractNumber stops at the point in '7.5 h' and gives
// 7.
TEST(CommaDecimalLocale, SQLKeepsThePointWhileUserTextUsesTheComma)
{
    const QLocale saved;
    QLocale::setDefault(QLocale("de_DE"));
    EXPECT_EQ(SQLNumberText(1234.5), "1234.50");
    EXPECT_EQ(SQLNumberText(1234567.891), "1234567.89");
    EXPECT_DOUBLE_EQ(ExtractNumber("7,5 h"), 7.5);
    EXPECT_DOUBLE_EQ(ExtractNumber("7.5 h"), 7);
    EXPECT_TRUE(IsNumber("7,5"));
    EXPECT_FALSE(IsNumber("7.5"));
    QLocale::setDefault(saved);
}

// --- Joining and cutting ---

TEST(JoinWith, PutsTheSeparatorOnlyBetweenTwoTexts)
{
    EXPECT_EQ(JoinWith("a", " AND ", ""), "a");
    EXPECT_EQ(JoinWith("", " AND ", "b"), "b");
    EXPECT_EQ(JoinWith("a", " AND ", "b"), "a AND b");
    EXPECT_EQ(JoinWith("", " AND ", ""), "");
}

TEST(AppendWith, AddsTheCharacterOnlyBetweenTwoTexts)
{
    EXPECT_EQ(AppendWith("", "b", u','), "b");
    EXPECT_EQ(AppendWith("a", "b", u','), "a,b");
    EXPECT_EQ(AppendWith("a", "", u','), "a");
    EXPECT_EQ(AppendWith("", "", u','), "");
}

TEST(PosFrom, FindsFromTheStartPositionAndCountsFromTheBeginning)
{
    struct Case
    {
        QString sub, text;
        int start, expected;
    };
    // PosFrom returns a 1-based position counted from the start of the text, with 0 meaning not
    // found. The start is 1-based too, so from 3 the 'b' at 2 is passed over and the one at 5 is
    // found. A start below 1 searches from the beginning. Matching is case-sensitive, and an empty
    // substring gives 0.
    const Case cases[] = {
        {"b", "abcabc", 0, 2}, {"b", "abcabc", 1, 2},  {"b", "abcabc", 2, 2},  {"b", "abcabc", 3, 5},
        {"b", "abcabc", 6, 0}, {"b", "abcabc", 99, 0}, {"b", "abcabc", -5, 2}, {"B", "abcabc", 1, 0},
        {"", "abc", 1, 0},     {"abc", "abc", 1, 1},   {"abcd", "abc", 1, 0},  {"東", "東京東", 2, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosFrom(c.sub, c.text, c.start), c.expected)
            << c.sub.toStdString() << " in " << c.text.toStdString() << " from " << c.start;
}

// The start is 1-based like PosFrom's. From 4, the 'FROM' at position 3 is passed over and the
// 'from' at 10 is replaced. Matching ignores case beyond ASCII, so 'ÄBC' matches 'äbc'. Start 0
// searches from the beginning, and an empty pattern changes nothing.
TEST(ReplaceFirstText, ReplacesTheFirstMatchIgnoringCase)
{
    const QString text = "a FROM b from c";
    EXPECT_EQ(ReplaceFirstText(text, "from", "X", 1), "a X b from c");
    EXPECT_EQ(ReplaceFirstText(text, "from", "X", 4), "a FROM b X c");
    EXPECT_EQ(ReplaceFirstText(text, "where", "X", 1), text);
    EXPECT_EQ(ReplaceFirstText(text, "from", "X", 99), text);
    EXPECT_EQ(ReplaceFirstText(text, "", "X", 1), text);
    EXPECT_EQ(ReplaceFirstText("ÄBC äbc", "äbc", "x", 0), "x äbc");
}

// Counts beyond the length give the whole text, and zero or negative counts give empty text.
TEST(LeftAndRightText, CutAtMostTheWholeText)
{
    EXPECT_EQ(LeftText("sqlite3", 6), "sqlite");
    EXPECT_EQ(LeftText("abc", 5), "abc");
    EXPECT_EQ(LeftText("abc", 0), "");
    EXPECT_EQ(LeftText("abc", -1), "");
    EXPECT_EQ(RightText("INV-0042", 4), "0042");
    EXPECT_EQ(RightText("abc", 5), "abc");
    EXPECT_EQ(RightText("abc", -1), "");
}

// Only a CR LF pair or a lone LF becomes one blank, while a lone CR stays. In 'a\r\r\nb\n\rc' the
// first CR stays, the pair and the LF become blanks, and the CR after that LF is kept.
TEST(LineBreaksToSpaces, TurnsEachLineBreakIntoOneBlank)
{
    EXPECT_EQ(LineBreaksToSpaces("a\r\nb\nc\rd"), "a b c\rd");
    EXPECT_EQ(LineBreaksToSpaces("\r\n\r\n"), "  ");
    EXPECT_EQ(LineBreaksToSpaces("a\r\r\nb\n\rc"), "a\r b \rc");
    EXPECT_EQ(LineBreaksToSpaces("no breaks"), "no breaks");
}

} // namespace
