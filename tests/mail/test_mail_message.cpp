// Address lists and header texts as they go into a message.
#include "mail/mail_message.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct TAddressListCase
{
    const char* Text;
    QStringList Entries;
    QStringList Addresses;
};

class AddressList : public ::testing::TestWithParam<TAddressListCase>
{
};

TEST_P(AddressList, SplitsAtCommasOutsideQuotesAndBrackets)
{
    const TAddressListCase& c = GetParam();
    const QStringList entries = ParseAddressList(QString::fromUtf8(c.Text));
    EXPECT_EQ(entries, c.Entries);
    QStringList addresses;
    for (const QString& entry : entries)
        addresses.append(BareAddress(entry));
    EXPECT_EQ(addresses, c.Addresses);
}

INSTANTIATE_TEST_SUITE_P(
    Mail, AddressList,
    ::testing::Values(TAddressListCase{"", {}, {}}, TAddressListCase{" , ,", {}, {}},
                      TAddressListCase{"ann@example.org", {"ann@example.org"}, {"ann@example.org"}},
                      TAddressListCase{" ann@example.org ,bob@example.org, ",
                                       {"ann@example.org", "bob@example.org"},
                                       {"ann@example.org", "bob@example.org"}},
                      TAddressListCase{"\"Smith, Bob\" <bob@example.org>, Jörg <j@example.org>",
                                       {"\"Smith, Bob\" <bob@example.org>", "Jörg <j@example.org>"},
                                       {"bob@example.org", "j@example.org"}},
                      TAddressListCase{"ann@example.org\r\n, bob@exa\nmple.org",
                                       {"ann@example.org", "bob@exa mple.org"},
                                       {"ann@example.org", "bob@exa mple.org"}}));

TEST(HeaderText, AsciiStaysAsItIs)
{
    EXPECT_EQ(EncodedHeaderText(QStringLiteral("Missing timesheet")), "Missing timesheet");
}

TEST(HeaderText, LongNonLatinTextBecomesShortWordsOfWholeCharacters)
{
    const QString text = QString(40, QChar(0x00FC)) + QStringLiteral("😀 承認 ") + QString(30, QChar(0x0416));
    const QByteArray encoded = EncodedHeaderText(text);

    QString decoded;
    for (const QByteArray& line : encoded.split('\n')) {
        const QByteArray word = line.trimmed();
        EXPECT_LE(word.size(), 75);
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        const QString piece = QString::fromUtf8(bytes);
        EXPECT_EQ(piece.toUtf8(), bytes) << "a character was cut between two words";
        decoded += piece;
    }
    EXPECT_EQ(decoded, text);
}

TEST(MailHeaders, NonLatinDisplayNamesAreEncodedAndAddressesKept)
{
    TMailMessage message;
    message.From = QStringLiteral("Büro <office@example.org>");
    message.To = {QStringLiteral("ann@example.org"), QStringLiteral("\"Jörg, Sr.\" <j@example.org>")};
    message.Subject = QStringLiteral("Hi");

    const QList<QByteArray> headers = message.HeaderLines();
    const QByteArray all = headers.join("\r\n");
    EXPECT_TRUE(all.contains("From: =?UTF-8?B?" + QStringLiteral("Büro").toUtf8().toBase64() +
                             "?= <office@example.org>"));
    EXPECT_TRUE(all.contains("To: ann@example.org,\r\n =?UTF-8?B?" +
                             QStringLiteral("Jörg, Sr.").toUtf8().toBase64() + "?= <j@example.org>"));
    EXPECT_EQ(message.EnvelopeFrom(), "office@example.org");
    EXPECT_EQ(message.EnvelopeRecipients(), (QStringList{"ann@example.org", "j@example.org"}));
    const QRegularExpression messageId(QStringLiteral("Message-ID: <[0-9a-f-]+@example\\.org>"));
    EXPECT_TRUE(messageId.match(QString::fromLatin1(all)).hasMatch()) << all.toStdString();
}

} // namespace
