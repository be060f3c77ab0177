#include "util/numbers.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Narrow no-break space (fr_FR's group separator), no-break space, right single quotation mark
// (de_CH's group separator).
const QString kNarrowNbsp = QString(QChar(0x202F));
const QString kNbsp = QString(QChar(0x00A0));
const QString kSwissQuote = QString(QChar(0x2019));

struct ShownCase
{
    const char* locale;
    double value;
    QString shown;
};

class NumberTextTest : public ::testing::TestWithParam<ShownCase>
{
};

// The texts are written out here, not made by the code under test: a field shows exactly these and
// must read each back to the value it came from.
TEST_P(NumberTextTest, ShowsTheUsersFormatAndReadsItBack)
{
    const ShownCase& c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    EXPECT_EQ(NumberText(c.value, 2, locale), c.shown);
    const std::optional<double> read = ReadNumber(c.shown, locale);
    ASSERT_TRUE(read.has_value()) << c.shown.toStdString();
    EXPECT_DOUBLE_EQ(*read, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, NumberTextTest,
    ::testing::Values(
        ShownCase{"en_US", 0, QStringLiteral("0.00")}, ShownCase{"en_US", 0.5, QStringLiteral("0.50")},
        ShownCase{"en_US", 999.99, QStringLiteral("999.99")},
        ShownCase{"en_US", 1000, QStringLiteral("1,000.00")},
        ShownCase{"en_US", 1250.5, QStringLiteral("1,250.50")},
        ShownCase{"en_US", 1234567.89, QStringLiteral("1,234,567.89")},
        ShownCase{"en_US", -1250.5, QStringLiteral("-1,250.50")},
        ShownCase{"de_DE", 0.5, QStringLiteral("0,50")}, ShownCase{"de_DE", 999.99, QStringLiteral("999,99")},
        ShownCase{"de_DE", 1000, QStringLiteral("1.000,00")},
        ShownCase{"de_DE", 1250.5, QStringLiteral("1.250,50")},
        ShownCase{"de_DE", 1234567.89, QStringLiteral("1.234.567,89")},
        ShownCase{"fr_FR", 0.5, QStringLiteral("0,50")},
        ShownCase{"fr_FR", 1000, QStringLiteral("1") + kNarrowNbsp + QStringLiteral("000,00")},
        ShownCase{"fr_FR", 1234567.89,
                  QStringLiteral("1") + kNarrowNbsp + QStringLiteral("234") + kNarrowNbsp +
                      QStringLiteral("567,89")},
        ShownCase{"de_CH", 1250.5, QStringLiteral("1") + kSwissQuote + QStringLiteral("250.50")},
        ShownCase{"C", 1250.5, QStringLiteral("1250.50")}));

struct TypedCase
{
    const char* locale;
    QString typed;
    std::optional<double> read;
};

class ReadNumberTest : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(ReadNumberTest, TakesWhatTheUserTypesInHisFormatOnly)
{
    const TypedCase& c = GetParam();
    const std::optional<double> read = ReadNumber(c.typed, QLocale(QString::fromLatin1(c.locale)));
    ASSERT_EQ(read.has_value(), c.read.has_value()) << c.locale << " '" << c.typed.toStdString() << "'";
    if (c.read) {
        EXPECT_DOUBLE_EQ(*read, *c.read);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typing, ReadNumberTest,
    ::testing::Values(
        // Without group separators, with blanks around.
        TypedCase{"en_US", QStringLiteral("1250.5"), 1250.5}, TypedCase{"en_US", QStringLiteral(" 8 "), 8.0},
        TypedCase{"de_DE", QStringLiteral("1250,5"), 1250.5},
        // What a keyboard gives for a space or quote separator.
        TypedCase{"fr_FR", QStringLiteral("1 250,5"), 1250.5},
        TypedCase{"fr_FR", QStringLiteral("1") + kNbsp + QStringLiteral("250,5"), 1250.5},
        TypedCase{"de_CH", QStringLiteral("1'250.5"), 1250.5}, TypedCase{"en_US", QStringLiteral("-5"), -5.0},
        // Not an amount: refused, never read as its first digits or as zero.
        TypedCase{"en_US", QStringLiteral(""), std::nullopt},
        TypedCase{"en_US", QStringLiteral("abc"), std::nullopt},
        TypedCase{"en_US", QStringLiteral("12abc"), std::nullopt},
        TypedCase{"de_DE", QStringLiteral("€ 8,50"), std::nullopt},
        TypedCase{"en_US", QStringLiteral("1,2,3"), std::nullopt},
        TypedCase{"en_US", QStringLiteral("1.2.3"), std::nullopt},
        // de_DE reads a point as its group separator; "8.50" is no number there, not 850 or 8.5.
        TypedCase{"de_DE", QStringLiteral("8.50"), std::nullopt},
        TypedCase{"en_US", QStringLiteral("1e400"), std::nullopt},
        TypedCase{"en_US", QStringLiteral("nan"), std::nullopt},
        TypedCase{"en_US", QStringLiteral("inf"), std::nullopt}));

} // namespace
