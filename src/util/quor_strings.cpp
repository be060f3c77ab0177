/*
 * Converts between the program's text and values. ExtractField splits a separated, quote-aware
 * line. ExtractNumber and ExtractInteger take the first number out of free text, throwing
 * EConvertError or ERangeError when it cannot be read. SQLNumberText writes a double with exactly
 * two decimals and a point. The remaining helpers test, join, search, cut and replace text, taking
 * 1-based positions where a start is given; only the default QLocale is read from outside.
 */
#include "util/quor_strings.h"

#include "util/errors.h"

#include <QList>
#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kMinus = u'-';
constexpr QChar kBlank = u' ';

// Longest piece of a collected number quoted in an error message: a hostile text may be megabytes.
constexpr qsizetype kQuotedTextLimit = 40;

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsBlankOrControl(QChar c)
{
    // Code units up to 0x20 include space, tab, CR, LF and NUL; the Other_Control category adds
    // DEL and the C1 controls.
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

QString QuotedForMessage(QStringView text)
{
    if (text.size() <= kQuotedTextLimit)
        return QLatin1Char('\'') + text.toString() + QLatin1Char('\'');
    // A 41-character text is quoted as its first 40 characters followed by "...".
    return QLatin1Char('\'') + text.left(kQuotedTextLimit).toString() + QStringLiteral("...'");
}

[[noreturn]] void ThrowNotAFloat(QStringView collected)
{
    throw EConvertError(
        QStringLiteral("%1 is not a valid floating point value").arg(QuotedForMessage(collected)));
}

// --- ExtractField ---

bool IsEscapedQuoteAt(const QString& text, qsizetype i)
{
    return text[i] == kQuote && i + 1 < text.size() && text[i + 1] == kQuote;
}

// Index at which field `index` begins, or -1 when the text ends before that many separators.
qsizetype FieldStart(const QString& text, QChar separator, int index)
{
    bool inQuotes = false;
    int passed = 0;
    qsizetype i = 0;
    while (passed < index && i < text.size()) {
        // A doubled quote is skipped whole and never toggles quoting, so separators inside quotes
        // are not counted: in a,"b,c",d field 2 starts at index 8.
        if (IsEscapedQuoteAt(text, i)) {
            i += 2;
            continue;
        }
        if (text[i] == kQuote)
            inQuotes = !inQuotes;
        else if (text[i] == separator && !inQuotes)
            ++passed;
        ++i;
    }
    // Index 0 returns 0 at once; a text with fewer separators than index gives -1, while one
    // ending right after its last separator gives its size and so an empty field.
    return passed == index ? i : -1;
}

// The raw field from `start` up to the next separator outside quotes. Quotes that open or close a
// quoted stretch are kept; a doubled quote becomes one.
QString CollectField(const QString& text, QChar separator, qsizetype start)
{
    QString field;
    bool inQuotes = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (IsEscapedQuoteAt(text, i)) {
            field += kQuote;
            ++i;
            continue;
        }
        const QChar c = text[i];
        if (c == kQuote)
            inQuotes = !inQuotes;
        else if (c == separator && !inQuotes)
            break;
        field += c;
    }
    return field;
}

// A lone quote counts as both the opening and the closing one, so an empty quoted field ("")
// comes out empty.
QString WithoutEnclosingQuotes(const QString& field)
{
    if (field.isEmpty() || field.front() != kQuote || field.back() != kQuote)
        return field;
    return field.size() == 1 ? QString() : field.mid(1, field.size() - 2);
}

// --- ExtractNumber ---

QChar UserDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

bool StartsNumber(QChar c, QChar decimalSeparator)
{
    return IsAsciiDigit(c) || c == decimalSeparator || c == kMinus;
}

// The text of a number that already passed the syntax check: digits, at most one ".", and
// perhaps a leading "-".
double DotNumberToDouble(const std::string& number, QStringView collected)
{
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // A range error with a nonzero digit before the point means a value too large for a
        // double, which throws; otherwise the value is too small and reads as 0.
        const bool hasWholePart = std::any_of(number.begin(), std::find(number.begin(), number.end(), '.'),
                                              [](char c) { return c >= '1' && c <= '9'; });
        if (hasWholePart)
            ThrowNotAFloat(collected);
        return 0;
    }
    if (error != std::errc() || end != number.data() + number.size())
        ThrowNotAFloat(collected);
    return value + 0.0; // turns "-0" into 0
}

// --- ExtractInteger ---

constexpr qint64 kIntegerMagnitudeLimit = qint64(std::numeric_limits<qint32>::max()) + 1;

[[noreturn]] void ThrowIntegerOutOfRange(QStringView collected)
{
    throw ERangeError(QStringLiteral("%1 is not a valid integer value").arg(QuotedForMessage(collected)));
}

// --- SQLNumberText ---

// Adds one to a run of decimal digits, carrying leftwards.
std::string IncrementDigits(std::string digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return '1' + digits;
}

// The shortest fixed-point text that reads back as the same double, e.g. "1.005" or "-0.0001".
// The smallest subnormal needs 1 + 1 + 1 + 324 characters; a finite double always fits.
std::string ShortestFixedText(double value)
{
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        throw EConvertError(QStringLiteral("%1 is not a valid number").arg(value));
    return std::string(buffer, end);
}

// The digits of an unsigned decimal text rounded to two decimals, halves up, without the point:
// "1.005" gives "101", "7" gives "700".
std::string RoundedHundredths(std::string_view decimal)
{
    const auto point = decimal.find('.');
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : decimal.substr(point + 1);
    std::string digits(decimal.substr(0, point));
    digits += fraction.substr(0, 2);
    // Missing decimals are padded with zeros, and only the third decimal decides rounding: "0.125"
    // gives "013", and "2.5" gives "250".
    digits.append(2 - std::min<size_t>(fraction.size(), 2), '0');
    if (fraction.size() > 2 && fraction[2] >= '5')
        return IncrementDigits(digits);
    return digits;
}

} // namespace

QString ExtractField(const QString& text, QChar separator, int index)
{
    if (index < 0)
        return QString();
    const qsizetype start = FieldStart(text, separator, index);
    if (start < 0)
        return QString();
    // Unquoting comes before trimming, so quotes come off only when nothing precedes or follows
    // them, and blanks just inside removed quotes are trimmed as well.
    return TrimBlanksAndControls(WithoutEnclosingQuotes(CollectField(text, separator, start)));
}

double ExtractNumber(const QString& text)
{
    const QChar decimalSeparator = UserDecimalSeparator();
    qsizetype start = 0;
    // The number starts at the first digit, decimal separator or minus anywhere in the text; a
    // text with none of these gives 0 without an error.
    while (start < text.size() && !StartsNumber(text[start], decimalSeparator))
        ++start;
    if (start == text.size())
        return 0;

    std::string number;
    bool seenDecimal = false;
    bool seenDigit = false;
    qsizetype i = start;
    // Collection stops at the first character that cannot continue the number: a second separator,
    // a later minus, a blank or a letter. With '.' as the separator, "v.2x" reads ".2" and gives
    // 0.2, and "-12,5" reads "-12".
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            number += char(c.unicode());
            seenDigit = true;
        } else if (c == decimalSeparator && !seenDecimal) {
            number += '.';
            seenDecimal = true;
        } else if (c == kMinus && number.empty()) {
            number += '-';
        } else {
            break;
        }
    }
    const QStringView collected = QStringView(text).mid(start, i - start);
    // A start without any digit, such as the lone minus in "a - b", throws with the collected
    // text.
    if (!seenDigit)
        ThrowNotAFloat(collected);
    return DotNumberToDouble(number, collected);
}

int ExtractInteger(const QString& text)
{
    qint64 magnitude = 0;
    bool seenDigit = false;
    bool negative = false;
    bool outOfRange = false;
    qsizetype start = -1;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            if (start < 0)
                start = i;
            seenDigit = true;
            magnitude = magnitude * 10 + (c.unicode() - u'0');
            // The limit is 2^31, so -2147483648 still fits; beyond it, the flag is set.
            outOfRange = outOfRange || magnitude > kIntegerMagnitudeLimit;
            if (outOfRange)
                magnitude = kIntegerMagnitudeLimit + 1; // keeps the accumulator from overflowing
        } else if (c == kMinus && !seenDigit && !negative) {
            negative = true;
            start = i;
        } else if (c == kBlank && negative && !seenDigit) {
            negative = false; // a minus sign set apart from the number is no sign
            start = -1;
        } else if (seenDigit || negative) {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    const qint64 value = negative ? -magnitude : magnitude;
    // 2147483648 passes the clamp but exceeds int when positive, so only its negative form is
    // returned.
    if (outOfRange || value > std::numeric_limits<qint32>::max())
        ThrowIntegerOutOfRange(QStringView(text).mid(start, i - start));
    return int(value);
}

bool IsNumber(const QString& text)
{
    QLocale locale;
    // Group separators are refused, so in a locale that groups with commas "1,000" is not a
    // number; blanks around the text are ignored, and an infinite or NaN result is rejected.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(QStringView(text).trimmed(), &ok);
    return ok && std::isfinite(value);
}

bool IsAllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QList<uint> codePoints = text.toUcs4();
    // QChar::isNumber accepts every Unicode number category, so digits of other scripts, "½" and
    // Roman numeral signs all count; toUcs4 keeps a surrogate pair as one code point.
    return std::all_of(codePoints.begin(), codePoints.end(),
                       [](uint codePoint) { return QChar::isNumber(char32_t(codePoint)); });
}

QString TwoDecimals(double value)
{
    return QLocale().toString(value, 'f', 2);
}

QString SQLNumberText(double value)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("%1 is not a valid number").arg(value));

    const std::string shortest = ShortestFixedText(value);
    const bool negative = shortest.starts_with('-');
    // The sign is set aside before rounding, so halves round away from zero. -1.005 gives "-1.01"
    // because the decimal text is rounded rather than the slightly smaller binary value.
    const std::string hundredths = RoundedHundredths(std::string_view(shortest).substr(negative ? 1 : 0));

    const bool isZero = hundredths.find_first_not_of('0') == std::string::npos;
    // A result that rounds to zero loses its minus: -0.004 gives "0.00".
    std::string result = negative && !isZero ? "-" : "";
    // The point is always '.', whatever the locale, and at least one whole digit precedes it,
    // since the fixed text always has one.
    result += hundredths.substr(0, hundredths.size() - 2) + '.' + hundredths.substr(hundredths.size() - 2);
    return QString::fromLatin1(result.data(), qsizetype(result.size()));
}

QString JoinWith(const QString& a, const QString& separator, const QString& b)
{
    // The separator appears only between two non-empty parts; when either part is empty, the other
    // is returned as it is.
    if (a.isEmpty() || b.isEmpty())
        return a + b;
    return a + separator + b;
}

QString AppendWith(const QString& a, const QString& b, QChar c)
{
    if (a.isEmpty())
        return b;
    if (!b.isEmpty())
        return a + c + b;
    return a;
}

int PosFrom(const QString& subText, const QString& text, int start)
{
    if (subText.isEmpty())
        return 0;
    // A start below 1 counts as 1, and the result is a 1-based position, or 0 when nothing is
    // found: PosFrom("b", "abcb", 3) is 4.
    const qsizetype from = std::max(start, 1) - 1;
    if (from >= text.size())
        return 0;
    return int(text.indexOf(subText, from) + 1);
}

QString ReplaceFirstText(const QString& text, const QString& oldText, const QString& newText, int start)
{
    if (oldText.isEmpty())
        return text;
    const qsizetype from = std::max(start, 1) - 1;
    if (from >= text.size())
        return text;
    // Unlike PosFrom, the search ignores case, and only the first match at or after start is
    // replaced.
    const qsizetype found = text.indexOf(oldText, from, Qt::CaseInsensitive);
    if (found < 0)
        return text;
    QString result = text;
    return result.replace(found, oldText.size(), newText);
}

QString LeftText(const QString& text, int count)
{
    return count <= 0 ? QString() : text.left(count);
}

QString RightText(const QString& text, int count)
{
    return count <= 0 ? QString() : text.right(count);
}

QString LineBreaksToSpaces(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // CR LF pairs go first, so each becomes a single space; a lone CR is left in place.
    result.replace(QChar(u'\n'), QChar(u' '));
    return result;
}
