#pragma once
// General text operations used throughout the program: one field of a separated line with quotes,
// a number read out of free text, numbers written for SQL, and joining and cutting texts.
//
// Character positions are 1-based, as everywhere in the program's texts. "The user's number format"
// is the process default QLocale() (QLocale::setDefault); its decimal separator is the first
// character of QLocale().decimalPoint(). Conversion errors throw EConvertError (util/errors.h).

#include <QString>

// Field `index` (0-based) of a line whose fields are separated by `separator`. The double quote is
// the only quote character: separators inside quotes belong to the field, two double quotes in a
// row stand for one, and a field enclosed in double quotes loses them. Blanks and control
// characters at the ends of the field are removed. An index beyond the last field (or a negative
// one) gives an empty text.
QString ExtractField(const QString& text, QChar separator, int index);

// The first decimal number in the text: from the first digit, decimal separator or minus sign, the
// digits with at most one decimal separator and a minus sign only in front ("8h" gives 8, "1.2.3"
// gives 1.2). 0 when the text holds none of these characters. Throws EConvertError when what was
// found is not a number by itself (a lone "-" or decimal separator) or lies beyond the range of a
// double; a number too small for a double gives 0.
double ExtractNumber(const QString& text);

// The first whole number in the text: from the first digit or minus sign, the digits with a minus
// sign only in front; a minus sign followed by a blank is dropped and the search goes on ("- 5"
// gives 5, "--5" gives 0, "12-3" gives 12). 0 when no digit is found. Throws ERangeError (an
// EConvertError) when the number lies outside the 32-bit range.
int ExtractInteger(const QString& text);

// True when the whole text, apart from blanks at its ends, is a finite number in the user's
// format: optional sign, digits, the user's decimal separator, an optional exponent. Group
// separators are not accepted.
bool IsNumber(const QString& text);

// False for an empty text; otherwise true when every character is numeric by the Unicode number
// test (decimal digits of any script, and other numeric characters such as "½" or "Ⅻ").
bool IsAllDigits(const QString& text);

// The number with exactly two decimals and "." as decimal separator, without group separators,
// whatever the user's format ("1234.50"). The number is rounded from its shortest decimal form,
// halves away from zero, so 1.005 gives "1.01" although the double lies just below 1.005.
// Throws EConvertError for infinity and NaN, which have no SQL form.
QString SQLNumberText(double value);
// The number as the windows show hours, rates and amounts: two decimals in the user's number format.
QString TwoDecimals(double value);

// a + separator + b when both a and b are non-empty; otherwise a + b.
QString JoinWith(const QString& a, const QString& separator, const QString& b);

// b when a is empty; a + c + b when b is non-empty; a otherwise.
QString AppendWith(const QString& a, const QString& b, QChar c);

// Position (1-based, from the start of the whole text) of the first occurrence of subText at or
// after position start; a start of 0 or less counts as 1. 0 when there is none or subText is empty.
int PosFrom(const QString& subText, const QString& text, int start);

// The text with the first occurrence of oldText at or after position start (as PosFrom), found
// without regard to case, replaced by newText. Unchanged when there is none or oldText is empty.
QString ReplaceFirstText(const QString& text, const QString& oldText, const QString& newText, int start);

// The first count characters; the whole text when it is shorter, empty when count is 0 or less.
QString LeftText(const QString& text, int count);
// The last count characters; the whole text when it is shorter, empty when count is 0 or less.
QString RightText(const QString& text, int count);

// Every CR LF pair, then every remaining LF, replaced by one blank. A lone CR stays.
QString LineBreaksToSpaces(const QString& text);
