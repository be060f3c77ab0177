/*
 * Table-driven tests of three address checks. The first is a strict email rule, where true means
 * accepted. The second is a lenient rule whose function returns true when it rejects. The third is
 * a host-name rule. Each suite converts the row's UTF-8 text to QString, so non-ASCII cases arrive
 * intact, and compares one bool.
 */
#include "util/addresses.h"

#include <gtest/gtest.h>

namespace {

struct TAddressCase
{
    const char* Text;
    bool Expected;
};

// gtest uses this in failure output, and the quotes make leading or trailing blanks visible.
void PrintTo(const TAddressCase& c, std::ostream* os)
{
    *os << '"' << c.Text << '"';
}

class StrictEmailAddress : public testing::TestWithParam<TAddressCase>
{
};

TEST_P(StrictEmailAddress, FollowsTheStrictRules)
{
    EXPECT_EQ(IsValidEmailAddress(QString::fromUtf8(GetParam().Text)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, StrictEmailAddress,
                         testing::Values(TAddressCase{"jo@example.com", true},
                                         TAddressCase{"jo@ex.co", true},    // two after the dot
                                         TAddressCase{"jo@exa.c", false},   // one after the dot
                                         TAddressCase{"jo@example", false}, // no dot in the domain
                                         TAddressCase{"first.last@mail.example.co.uk", true},
                                         TAddressCase{"first_last-2@my-host.org", true},
                                         TAddressCase{"jo smith@example.com", false}, // blank
                                         TAddressCase{"jo@example.com ", false},      // trailing blank
                                         TAddressCase{"joexample.com", false},        // no at sign
                                         TAddressCase{"@example.com", false},         // empty local part
                                         TAddressCase{"jo@a.b", false},               // domain under 4
                                         TAddressCase{"jo@.abc", true},               // dot first is allowed
                                         TAddressCase{"jo..x@example.com", false},    // two dots
                                         TAddressCase{"jo@example..com", false},
                                         TAddressCase{"jo@ex@ample.com", false},    // second at sign
                                         TAddressCase{"jö@example.com", false},     // non-ASCII letter
                                         TAddressCase{"jo+tag@example.com", false}, // plus sign
                                         TAddressCase{"", false}));

class LenientEmailAddress : public testing::TestWithParam<TAddressCase>
{
};

TEST_P(LenientEmailAddress, RejectsWhatTheLenientRulesReject)
{
    // The sense is inverted here: Expected true means the address is rejected.
    EXPECT_EQ(IsInvalidEmailAddress(QString::fromUtf8(GetParam().Text)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LenientEmailAddress,
    testing::Values(TAddressCase{"jo@example.com", false},
                    TAddressCase{"jo@b.c", false}, // one after the dot is enough
                    TAddressCase{"jo+tag@example.com", false},
                    TAddressCase{"jo@.example", true},       // domain starts with a dot
                    TAddressCase{"jo@example.", true},       // ends with its first dot
                    TAddressCase{"jo@example.com.", false},  // its first dot is inside
                    TAddressCase{"jo@ex@ample.com", true},   // second at sign
                    TAddressCase{"jo(x)@example.com", true}, // parentheses
                    TAddressCase{"jo@exÄmple.com", true},    // capital umlaut A
                    TAddressCase{"JÖ@example.com", true}, TAddressCase{"gruß@example.com", true},
                    TAddressCase{"jo@[10.0.0.1]", true}, TAddressCase{"jo:x@example.com", true},
                    TAddressCase{"jo..x@example.com", true}, TAddressCase{"jo x@example.com", true},
                    TAddressCase{"   ", true}, TAddressCase{"", true},
                    TAddressCase{"joexample.com", true}, // no at sign
                    TAddressCase{"@example.com", true},  // at sign first
                    TAddressCase{"jo@", true},           // at sign last
                    TAddressCase{"jo@x", true},          // domain under 2
                    TAddressCase{"jo@example", true}));  // no dot

class HostName : public testing::TestWithParam<TAddressCase>
{
};

// An empty name passes, as the first row shows. Dotted digits pass because they use only allowed
// characters. An underscore, blank, colon, umlaut or semicolon fails.
TEST_P(HostName, AllowsOnlyLettersDigitsHyphensAndDots)
{
    EXPECT_EQ(IsValidHostName(QString::fromUtf8(GetParam().Text)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, HostName,
                         testing::Values(TAddressCase{"", true}, TAddressCase{"localhost", true},
                                         TAddressCase{"Mail-Server.Example.COM", true},
                                         TAddressCase{"192.168.0.1", true},
                                         TAddressCase{"mail_server", false},
                                         TAddressCase{"mail server", false}, TAddressCase{"host:25", false},
                                         TAddressCase{"::1", false}, TAddressCase{"mäil.example", false},
                                         TAddressCase{"host;drop", false}));

} // namespace
