// Address lists and header texts as they go into a message.
#include "mail/mail_message.h"
#include "mime_reader.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One row of the table: the raw header text, the entries ParseAddressList should return for it,
// and the bare address BareAddress should take from each of those entries, in the same order.
struct TAddressListCase
{
    const char* Text;
    QStringList Entries;
    QStringList Addresses;
};

class AddressList : public ::testing::TestWithParam<TAddressListCase>
{
};

// Both steps are checked on every row: first the split, then the bare addresses taken from the
// split's own entries, so a wrong split shows up in both expectations.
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

// The rows expect these results. Empty text and text made only of commas and blanks give no
// entries. Blanks around an entry are trimmed. The comma inside the quoted "Smith, Bob" does not
// split. A line break inside an entry becomes one space, while the CR LF before a comma goes away
// with the trimming.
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

// The 40 ü alone are 80 UTF-8 bytes. One word of at most 75 characters leaves 63 for base64, which
// is at most 45 bytes. So the text must be split, across 2-byte, 4-byte, 3-byte and again 2-byte
// characters.
TEST(HeaderText, LongNonLatinTextBecomesShortWordsOfWholeCharacters)
{
    const QString text = QString(40, QChar(0x00FC)) + QStringLiteral("😀 承認 ") + QString(30, QChar(0x0416));
    const QByteArray encoded = EncodedHeaderText(text);

    QString decoded;
    // Each line of the folded result must hold exactly one encoded word. "=?UTF-8?B?" is 10 bytes
    // and "?=" is 2, so mid(10, size - 12) leaves just the base64 text.
    for (const QByteArray& line : encoded.split('\n')) {
        const QByteArray word = line.trimmed();
        EXPECT_LE(word.size(), 75);
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        const QString piece = QString::fromUtf8(bytes);
        // A word cut inside a multi-byte character decodes to a replacement character, so encoding
        // the piece again would no longer give the same bytes.
        EXPECT_EQ(piece.toUtf8(), bytes) << "a character was cut between two words";
        decoded += piece;
    }
    EXPECT_EQ(decoded, text);
}

TEST(MailHeaders, NonLatinDisplayNamesAreEncodedAndAddressesKept)
{
    // The display names "Büro" and "Jörg, Sr." are not ASCII and must become encoded words. The
    // addresses in angle brackets stay as typed, and the envelope uses bare addresses only.
    TMailMessage message;
    message.From = QStringLiteral("Büro <office@example.org>");
    message.To = {QStringLiteral("ann@example.org"), QStringLiteral("\"Jörg, Sr.\" <j@example.org>")};
    message.Subject = QStringLiteral("Hi");

    const QList<QByteArray> headers = message.HeaderLines();
    const QByteArray all = headers.join("\r\n");
    EXPECT_TRUE(all.contains("From: =?UTF-8?B?" + QStringLiteral("Büro").toUtf8().toBase64() +
                             "?= <office@example.org>"));
    // The second recipient goes on a folded continuation line (CR LF and a space) after the comma.
    // The quotes around the name are not part of the encoded text.
    EXPECT_TRUE(all.contains("To: ann@example.org,\r\n =?UTF-8?B?" +
                             QStringLiteral("Jörg, Sr.").toUtf8().toBase64() + "?= <j@example.org>"));
    EXPECT_EQ(message.EnvelopeFrom(), "office@example.org");
    EXPECT_EQ(message.EnvelopeRecipients(), (QStringList{"ann@example.org", "j@example.org"}));
    // The test expects the Message-ID's domain to be that of the From address, with a left side of
    // lowercase hex digits and hyphens.
    const QRegularExpression messageId(QStringLiteral("Message-ID: <[0-9a-f-]+@example\\.org>"));
    EXPECT_TRUE(messageId.match(QString::fromLatin1(all)).hasMatch()) << all.toStdString();
}

// Readers that find an ASCII stand-in beside the exact name show the stand-in ("Bericht Marz").
TEST(FileHeaders, NonAsciiNameGoesOnlyInTheExtendedForm)
{
    // The non-ASCII name appears only in the RFC 2231 form (name*=, filename*=), percent-encoded
    // UTF-8: ä is %C3%A4 and a space is %20. The Content-Disposition line is folded before its
    // parameter. The ASCII name keeps the plain quoted form, and the last argument chooses inline
    // over attachment.
    EXPECT_EQ(FileHeaderLines(QStringLiteral("Bericht März 2026.pdf"), "application/pdf", false),
              (QList<QByteArray>{"Content-Type: application/pdf; name*=UTF-8''Bericht%20M%C3%A4rz%202026.pdf",
                                 "Content-Disposition: attachment;\r\n"
                                 " filename*=UTF-8''Bericht%20M%C3%A4rz%202026.pdf"}));
    EXPECT_EQ(FileHeaderLines(QStringLiteral("logo.png"), "image/png", true),
              (QList<QByteArray>{"Content-Type: image/png; name=\"logo.png\"",
                                 "Content-Disposition: inline; filename=\"logo.png\""}));
}

class FileNameParameter : public ::testing::TestWithParam<const char*>
{
};

// Only the exact name is sent: a reader never has an ASCII stand-in to show instead.
TEST_P(FileNameParameter, ArrivesExactlyWithoutAStandIn)
{
    const QString name = QString::fromUtf8(GetParam());
    const QList<QByteArray> lines = FileHeaderLines(name, "application/pdf", false);
    // The header lines are read back as an entity with an empty body, through the same reader a
    // received mail goes through.
    const TMimeEntity part = ReadMime(lines.join("\r\n") + "\r\n\r\n");

    EXPECT_EQ(part.FileName("Content-Disposition", "filename"), name);
    EXPECT_EQ(part.FileName("Content-Type", "name"), name);
    // No plain filename parameter may be sent beside the extended one.
    EXPECT_TRUE(part.Parameter("Content-Disposition", "filename").isEmpty());
    // Every line, folded continuations included, must stay within 78 characters. The
    // percent-encoded Japanese name is far longer than that, so it can only arrive whole if
    // FileName joins its numbered pieces.
    for (const QByteArray& line : lines.join("\r\n").split('\n'))
        EXPECT_LE(line.trimmed().size(), 78) << line.toStdString();
}

// The names cover Latin letters beyond ASCII, Greek with a 4-byte character, and the quote,
// backslash, percent, semicolon and equals sign that mean something inside parameters. The last
// name is long enough to need several lines.
INSTANTIATE_TEST_SUITE_P(Mail, FileNameParameter,
                         ::testing::Values("Straße Œuvre Łódź.pdf", "Ελλάδα 😀.pdf", "say \"hi\" \\ 100% ;=.pdf",
                                           "報告書 承認済み 2026年3月 タイムシート 従業員別 集計 プロジェクト 顧客.pdf"));

// A plain subject that holds "=?" goes encoded: readers would decode it as an encoded word.
TEST(HeaderText, PlainTextLookingLikeAnEncodedWordIsEncoded)
{
    // Text without "=?" passes unchanged.
    EXPECT_EQ(EncodedHeaderText("Hours of week 12"), "Hours of week 12");
    const QByteArray tricky = EncodedHeaderText("Total =?UTF-8?B?SGk=?= hours");
    EXPECT_TRUE(tricky.startsWith("=?UTF-8?B?")) << tricky.toStdString();
    // Decoding the result gives back the literal text, so the "=?...?=" inside it stays plain text
    // both on the way out and on the way back.
    EXPECT_EQ(DecodeEncodedWords(tricky), "Total =?UTF-8?B?SGk=?= hours");
}

} // namespace
