// The sender over the wire: a real SMTP conversation with a small server on 127.0.0.1.
#include "mail_fixture.h"
#include "mime_reader.h"
#include "support/smtp_test_server.h"
#include "support/test_certificate.h"

#include <QElapsedTimer>
#include <QTcpServer>

namespace {

// Fixture for the send tests. It works on the fixture's `mail` object, points it at a local test
// server, and reads back what the server received. Each test makes its own server, so the
// conversation that `Only()` returns belongs to that test's single send.
class SmtpSending : public MailFixture
{
protected:
    // Only the port changes. The host and every other setting stay as the fixture set them on
    // `mail`.
    void UseServer(const TSmtpTestServer& server) { mail.SMTPPort = server.Port(); }

    // Parses the DATA payload of the server's conversation into a MIME tree. Tests then check
    // decoded headers and parts instead of raw wire bytes.
    TMimeEntity Received(const TSmtpTestServer& server) const { return ReadMime(server.Only().Data); }
};

// Server behaviour with STARTTLS offered and everything else at its defaults.
// `RefusedLoginIsReportedInTheServersWords` starts from it and adds a mechanism list and a
// refusal.
TSmtpServerBehaviour OfferingStartTls()
{
    TSmtpServerBehaviour behaviour;
    behaviour.OfferStartTls = true;
    return behaviour;
}

// Server behaviour that refuses RCPT for the one given address. The refusal line is the server's
// own, and the test expects that exact line as the error.
TSmtpServerBehaviour Refusing(const QByteArray& recipient)
{
    TSmtpServerBehaviour behaviour;
    behaviour.RefusedRecipients = {recipient};
    return behaviour;
}

// The envelope as sent: all MAIL commands first, then all RCPT commands, each group in the order
// the server recorded it. Comparing against one list checks the sender and the order of recipients
// at once.
QList<QByteArray> Envelope(const TSmtpTestServer& server)
{
    return server.CommandsStartingWith("MAIL") + server.CommandsStartingWith("RCPT");
}

// A port nothing listens on: taken from the system, then given back.
quint16 ClosedPort()
{
    QTcpServer probe;
    // Port 0 asks the system for any free port. `serverPort()` only returns a real number after
    // `listen()` has succeeded, and after `close()` a connect to it is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Two To addresses (one with a display name), one Cc and one Bcc. All four must get a RCPT, but
// only the visible ones may appear in the headers.
TEST_F(SmtpSending, EnvelopeGoesToEveryRecipientAndBlindCopiesStayOutOfTheHeaders)
{
    TSmtpTestServer server;
    UseServer(server);
    mail.Too = QStringLiteral("ann@example.org, Bob Smith <bob@example.org>");
    mail.CC = QStringLiteral("carol@example.org");
    mail.BCC = QStringLiteral("dave@example.org");

    // Streaming `LastMailError()` into the assertion shows why the send failed instead of just
    // false.
    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

    // Bob Smith's display name is stripped to the bare address in the envelope, while the To
    // header below keeps the text as typed. The order is To, then Cc, then Bcc.
    EXPECT_EQ(Envelope(server),
              (QList<QByteArray>{"MAIL FROM:<office@example.org>", "RCPT TO:<ann@example.org>",
                                 "RCPT TO:<bob@example.org>", "RCPT TO:<carol@example.org>",
                                 "RCPT TO:<dave@example.org>"}));
    const TMimeEntity message = Received(server);
    EXPECT_EQ(message.Header("From"), "office@example.org");
    EXPECT_EQ(message.Header("To"), "ann@example.org, Bob Smith <bob@example.org>");
    EXPECT_EQ(message.Header("Cc"), "carol@example.org");
    // The Bcc address is reached through the envelope alone; a Bcc header would show it to every
    // recipient.
    EXPECT_FALSE(message.HasHeader("Bcc"));
    // A read receipt is requested and goes back to the sender's own address.
    EXPECT_EQ(message.Header("Disposition-Notification-To"), "office@example.org");
    // The subject is the fixture's default. It is compared decoded, so whether it was sent as
    // plain text or as encoded words does not matter.
    EXPECT_EQ(message.DecodedHeader("Subject"), "Timesheet approved");
    EXPECT_TRUE(message.HasHeader("Date"));
    EXPECT_TRUE(message.HasHeader("Message-ID"));
    EXPECT_TRUE(LastMailError().isEmpty());
}

TEST_F(SmtpSending, PlainBodyIsTheTextPart)
{
    TSmtpTestServer server;
    UseServer(server);
    // A line holding only "." would end the DATA phase early unless the sender dot-stuffs it. A
    // "=" would be misread if a quoted-printable encoding were not applied consistently. The
    // decoded content must come back byte for byte.
    mail.Body = QStringLiteral("Line one\r\nLine two with a . and = sign\r\n.\r\nend");

    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

    const TMimeEntity message = Received(server);
    const TMimeEntity* text = message.FindPart("text/plain");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Content(), "Line one\r\nLine two with a . and = sign\r\n.\r\nend");
    // Upper-casing makes "utf-8" and "UTF-8" compare equal.
    EXPECT_EQ(text->Parameter("Content-Type", "charset").toUpper(), "UTF-8");
}

TEST_F(SmtpSending, NonLatinSubjectAndBodySurvive)
{
    TSmtpTestServer server;
    UseServer(server);
    // Cyrillic, Japanese, German, a check mark and emoji (each emoji is a surrogate pair in
    // UTF-16). The tail makes the header long enough to need several encoded words, and the
    // decoded result must equal the QString exactly.
    mail.Subject = QStringLiteral("Табель утверждён – 承認されました – Überstunden ✓ ") +
                   QStringLiteral("and a long tail to force several encoded words 😀😀😀");
    mail.Body = QStringLiteral("Grüße, Ελλάδα, 日本語\r\nзвезда 😀");

    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

    const TMimeEntity message = Received(server);
    EXPECT_EQ(message.DecodedHeader("Subject"), mail.Subject);
    const TMimeEntity* text = message.FindPart("text/plain");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(QString::fromUtf8(text->Content()), mail.Body);
    // Exactly one log line: "~E-Mail sent: ", the subject, a space and the recipient. This shows
    // the log keeps non-Latin text too.
    EXPECT_EQ(MailLogLines(), QStringList{"~E-Mail sent: " + mail.Subject + " ann@example.org"});
}

TEST_F(SmtpSending, AttachmentArrivesWholeUnderItsOwnName)
{
    TSmtpTestServer server;
    UseServer(server);
    // 3000 bytes after a PDF header, walking every byte value 0..255 about 11.7 times. NUL, CR and
    // LF all occur, so any text-mode handling of the attachment would change `Content()`.
    QByteArray pdf("%PDF-1.4\n");
    for (int i = 0; i < 3000; ++i)
        pdf += char(i % 256);
    // The "ä" and the spaces keep the file name out of plain ASCII, so its parameters need the
    // extended (charset-tagged) form.
    const QString name = QStringLiteral("Bericht März 2026.pdf");
    mail.Attachment = FileInData(name, pdf);

    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

    const TMimeEntity message = Received(server);
    const TMimeEntity* attachment = message.FindPart("application/pdf");
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->Content(), pdf);
    EXPECT_TRUE(attachment->Header("Content-Disposition").startsWith("attachment"));
    // `FileName` decodes the parameter. The name must come back whole from both the
    // Content-Disposition filename and the Content-Type name.
    EXPECT_EQ(attachment->FileName("Content-Disposition", "filename"), name);
    EXPECT_EQ(attachment->FileName("Content-Type", "name"), name);
    // An empty plain `filename=` means only the extended form is present; there is no lossy ASCII
    // duplicate next to it.
    EXPECT_TRUE(attachment->Parameter("Content-Disposition", "filename").isEmpty()) << "no ASCII stand-in";
    EXPECT_FALSE(attachment->Header("Content-Disposition").contains("=?")) << "encoded words in a parameter";
    ASSERT_NE(message.FindPart("text/plain"), nullptr);
    // The attachment does not replace the body: the text part still carries the fixture's body as
    // UTF-8.
    EXPECT_EQ(message.FindPart("text/plain")->Content(), mail.Body.toUtf8());
}

// Every header line stays under the 998 octets servers accept, whatever the subject.
TEST_F(SmtpSending, LongSubjectsArriveWholeOnLinesServersAccept)
{
    // The phrase is 41 characters, so 30 repeats make 1230, cut to 1200. This gives ordinary words
    // with spaces to fold at.
    const QString words = QStringLiteral("Hours of week 12 for the Northern office ").repeated(30).left(1200);
    // 1200 characters with no space anywhere, so folding at whitespace alone cannot keep the line
    // short.
    const QString run = QStringLiteral("x").repeated(1200);
    // The third subject mixes both: 100 characters of words, a run, one space, a run, then two
    // spaces before "end" (2506 characters in all). The double space must survive folding and
    // unfolding.
    for (const QString& subject :
         {words, run, words.left(100) + run + u' ' + run + QStringLiteral("  end")}) {
        // A fresh server per subject, so `Only()` sees just this subject's send.
        TSmtpTestServer server;
        UseServer(server);
        mail.Subject = subject;

        ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

        const QByteArray data = server.Only().Data;
        // The header block runs up to the first empty line. Splitting on '\n' leaves each line's
        // CR in place, so 998 is checked including it.
        const QByteArray head = data.left(data.indexOf("\r\n\r\n"));
        for (const QByteArray& line : head.split('\n'))
            EXPECT_LT(line.size(), 998) << line.left(40).toStdString();
        // Unfolding and decoding must give back exactly the subject that was set, whichever of the
        // three shapes it had.
        EXPECT_EQ(ReadMime(data).DecodedHeader("Subject"), subject);
    }
}

// An HTML body that references its image by cid must arrive as multipart/related: the HTML root
// first, then the image, tied together by the Content-ID.
TEST_F(SmtpSending, HtmlBodyCarriesItsImagesAsRelatedParts)
{
    TSmtpTestServer server;
    UseServer(server);
    // The size 20 is the whole literal: 8 bytes before "-image-bytes" and 12 in it.
    const QByteArray png("\x89PNG\r\n\x1a\n-image-bytes", 20);
    mail.HTMLAttachments = {FileInData(QStringLiteral("logo.png"), png)};
    mail.Body = QStringLiteral("<html><body><img src=\"cid:logo.png\">Hours: 40</body></html>");

    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

    const TMimeEntity message = Received(server);
    const TMimeEntity* related = message.FindPart("multipart/related");
    ASSERT_NE(related, nullptr);
    EXPECT_EQ(related->Parameter("Content-Type", "type"), "text/html") << "RFC 2387 names the root's type";
    ASSERT_NE(related->Parameter("Content-Type", "boundary"), "");
    // Exactly two parts, so the related container holds nothing besides the root and its one
    // image.
    ASSERT_EQ(related->Parts.size(), 2);
    EXPECT_EQ(related->Parts[0].MediaType(), "text/html");
    EXPECT_EQ(related->Parts[0].Content(), mail.Body.toUtf8());
    EXPECT_EQ(related->Parts[1].MediaType(), "image/png");
    EXPECT_EQ(related->Parts[1].Content(), png);
    // The Content-ID is the cid reference without "cid:", wrapped in angle brackets; that match is
    // what lets a reader show the image inline.
    EXPECT_EQ(related->Parts[1].Header("Content-ID"), "<logo.png>");
    EXPECT_TRUE(related->Parts[1].Header("Content-Disposition").startsWith("inline"));
    // An HTML body is sent without a plain-text alternative.
    EXPECT_EQ(message.FindPart("text/plain"), nullptr);
}

// Upper-case tags are not recognised as HTML here. The body goes out as plain text, and the HTML
// images are left out because nothing would refer to them.
TEST_F(SmtpSending, HtmlTagInCapitalsIsSentAsPlainTextWithoutItsImages)
{
    TSmtpTestServer server;
    UseServer(server);
    mail.HTMLAttachments = {FileInData(QStringLiteral("logo.png"), "png")};
    mail.Body = QStringLiteral("<HTML><BODY>Hours</BODY></HTML>");

    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

    const TMimeEntity message = Received(server);
    EXPECT_EQ(message.FindPart("text/html"), nullptr);
    EXPECT_EQ(message.FindPart("image/png"), nullptr);
    ASSERT_NE(message.FindPart("text/plain"), nullptr);
    EXPECT_EQ(message.FindPart("text/plain")->Content(), mail.Body.toUtf8());
}

// The password holds a semicolon and a non-ASCII letter, so the test shows it goes out as base64
// of its UTF-8 bytes. The second block shows that turning authentication off keeps the stored
// credentials off the wire.
TEST_F(SmtpSending, LogsInWithLoginIdAndPasswordOnlyWithAuthentication)
{
    mail.EMailLoginID = QStringLiteral("mailer");
    mail.EMailPassword = QStringLiteral("s3cret;ü");
    {
        TSmtpTestServer server;
        UseServer(server);
        mail.Authentication = true;
        ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();
        const QList<QByteArray> commands = server.Only().Commands;
        // The exact match "AUTH LOGIN" means no initial response on the same line; the name and
        // password follow as separate lines.
        const qsizetype auth = commands.indexOf("AUTH LOGIN");
        ASSERT_GE(auth, 0) << commands.join(" | ").toStdString();
        // `value()` returns an empty array past the end, so a missing line fails the comparison
        // instead of reading out of range.
        EXPECT_EQ(QByteArray::fromBase64(commands.value(auth + 1)), "mailer");
        EXPECT_EQ(QByteArray::fromBase64(commands.value(auth + 2)), QStringLiteral("s3cret;ü").toUtf8());
        // The login must come before the envelope; a server that requires authentication would
        // refuse MAIL otherwise.
        EXPECT_LT(auth, commands.indexOf("MAIL FROM:<office@example.org>"));
    }
    {
        TSmtpTestServer server;
        UseServer(server);
        mail.Authentication = false;
        ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();
        EXPECT_TRUE(server.CommandsStartingWith("AUTH").isEmpty());
        // The base64 of the login name must appear nowhere in the conversation, not only not after
        // an AUTH command.
        EXPECT_FALSE(server.Only().Commands.join(' ').contains(QByteArray("mailer").toBase64()));
    }
}

TEST_F(SmtpSending, LineBreaksInTheSubjectCannotAddHeaders)
{
    TSmtpTestServer server;
    UseServer(server);
    // Without handling, the CRLF would end the Subject line and start a Bcc header of its own.
    mail.Subject = QStringLiteral("Hello\r\nBcc: intruder@example.net");

    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

    const TMimeEntity message = Received(server);
    EXPECT_FALSE(message.HasHeader("Bcc"));
    // The line break comes back as a single space, and the would-be header text stays inside the
    // subject.
    EXPECT_EQ(message.DecodedHeader("Subject"), "Hello Bcc: intruder@example.net");
    // Two envelope commands, MAIL and the one RCPT for the fixture's recipient, so the address
    // after the break never becomes a recipient.
    EXPECT_EQ(Envelope(server).size(), 2);
}

// ann is accepted and nobody is refused, yet the whole send fails. DATA is never sent, so no one
// gets a partial delivery, and the error is the server's reply line verbatim.
TEST_F(SmtpSending, RefusedRecipientFailsTheSendWithTheServersReply)
{
    TSmtpTestServer server(Refusing("nobody@example.org"));
    UseServer(server);
    mail.Too = QStringLiteral("ann@example.org, nobody@example.org");

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_EQ(LastMailError(), "550 5.1.1 <nobody@example.org>: Recipient address rejected");
    EXPECT_EQ(MailLogLines(), QStringList{LastMailError()});
    EXPECT_TRUE(server.CommandsStartingWith("DATA").isEmpty());
}

TEST_F(SmtpSending, UnreachableServerFailsAndIsLogged)
{
    mail.SMTPPort = ClosedPort();

    EXPECT_FALSE(mail.SendEmail());

    // Compared case-insensitively because the wording of the connection error may vary; only
    // "connect" somewhere in it is required.
    EXPECT_TRUE(LastMailError().contains(QStringLiteral("connect"), Qt::CaseInsensitive))
        << LastMailError().toStdString();
    // A failed send writes its error to the mail log as the only line.
    EXPECT_EQ(MailLogLines(), QStringList{LastMailError()});
}

TEST_F(SmtpSending, MissingAttachmentFailsBeforeAnythingIsSent)
{
    TSmtpTestServer server;
    UseServer(server);
    // The path is in the machine folder but the file does not exist.
    mail.Attachment = machineFolder.filePath(QStringLiteral("gone.pdf"));

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_TRUE(LastMailError().contains(mail.Attachment)) << LastMailError().toStdString();
    EXPECT_EQ(MailLogLines(), QStringList{LastMailError()});
    // No conversation at all: the attachment is checked before the server is contacted.
    EXPECT_TRUE(server.Conversations().isEmpty());
}

TEST_F(SmtpSending, HostThatWouldChangeTheServerAddressIsRefused)
{
    TSmtpTestServer server;
    UseServer(server);
    // The host text holds "/" and "@". The send must refuse it without opening any conversation,
    // and the error must quote it.
    mail.HostAddress = QStringLiteral("127.0.0.1/evil@elsewhere");

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_TRUE(LastMailError().contains(mail.HostAddress)) << LastMailError().toStdString();
    EXPECT_TRUE(server.Conversations().isEmpty());
}

TEST_F(SmtpSending, ErrorClearedAndLogKeptAcrossSends)
{
    // Seeds the mail log with one line, so the test shows that later sends append to it instead of
    // rewriting it.
    FileInData(QStringLiteral("Tallyhour/QvMail.log"), "earlier line\r\n");
    TSmtpTestServer server;
    UseServer(server);

    mail.Subject = QStringLiteral("First");
    ASSERT_TRUE(mail.SendEmail());
    // The middle send fails on a missing attachment; its error must be logged, then cleared by the
    // next successful send.
    mail.Attachment = machineFolder.filePath(QStringLiteral("gone.pdf"));
    ASSERT_FALSE(mail.SendEmail());
    mail.Attachment.clear();
    mail.Subject = QStringLiteral("Third");
    ASSERT_TRUE(mail.SendEmail());

    EXPECT_TRUE(LastMailError().isEmpty());
    const QStringList lines = MailLogLines();
    // Four lines: the seeded one, then one per send in order, success and failure alike.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_EQ(lines[1], "~E-Mail sent: First ann@example.org");
    EXPECT_TRUE(lines[2].contains("gone.pdf"));
    EXPECT_EQ(lines[3], "~E-Mail sent: Third ann@example.org");
}

// With TLS chosen the message only ever travels encrypted, to a server whose certificate checks out.
class SmtpStartTls : public SmtpSending
{
protected:
    // `SMTPType` 2 asks for STARTTLS, and authentication is on with fixed credentials, so every
    // test here has a login that must stay inside TLS.
    SmtpStartTls()
    {
        mail.SMTPType = 2;
        mail.Authentication = true;
        mail.EMailLoginID = QStringLiteral("mailer");
        mail.EMailPassword = QStringLiteral("secret");
    }

    // Writes the test CA certificate to a file and returns its path. Without it as `CaFile`, the
    // server's certificate does not check out (see
    // `UntrustedCertificateStopsBeforeLoginAndMessage`).
    QString TrustedCertificateFile() const { return FileInData(QStringLiteral("ca.pem"), kTestCertificate); }
};

// The conversation must be encrypted and STARTTLS must precede AUTH LOGIN, so the credentials only
// travel after the handshake.
TEST_F(SmtpStartTls, SendsOverTlsToATrustedServer)
{
    TSmtpTestServer server(OfferingStartTls());
    UseServer(server);
    mail.SSLSocket.CaFile = TrustedCertificateFile();

    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();

    const TSmtpConversation conversation = server.Only();
    EXPECT_TRUE(conversation.Encrypted);
    EXPECT_LT(conversation.Commands.indexOf("STARTTLS"), conversation.Commands.indexOf("AUTH LOGIN"));
    EXPECT_EQ(ReadMime(conversation.Data).DecodedHeader("Subject"), mail.Subject);
}

// `SMTPType` 0 with `UseSSL` set also ends in an encrypted conversation with a server that offers
// STARTTLS.
TEST_F(SmtpStartTls, TheSecureConnectionOptionChoosesTlsAsWell)
{
    mail.SMTPType = 0;
    mail.UseSSL = true;
    TSmtpTestServer server(OfferingStartTls());
    UseServer(server);
    mail.SSLSocket.CaFile = TrustedCertificateFile();

    ASSERT_TRUE(mail.SendEmail()) << LastMailError().toStdString();
    EXPECT_TRUE(server.Only().Encrypted);
}

// No `CaFile` is set, so the handshake after STARTTLS fails. Exactly one STARTTLS is sent, then
// nothing more: no login and no message.
TEST_F(SmtpStartTls, UntrustedCertificateStopsBeforeLoginAndMessage)
{
    TSmtpTestServer server(OfferingStartTls());
    UseServer(server);

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_TRUE(server.CommandsStartingWith("STARTTLS").size() == 1);
    EXPECT_TRUE(server.CommandsStartingWith("AUTH").isEmpty());
    EXPECT_TRUE(server.CommandsStartingWith("MAIL").isEmpty());
    EXPECT_TRUE(LastMailError().contains(QStringLiteral("certificate"))) << LastMailError().toStdString();
    EXPECT_EQ(MailLogLines(), QStringList{LastMailError()});
}

// The server does not advertise STARTTLS. The client must not fall back to the clear and must name
// STARTTLS in the error.
TEST_F(SmtpStartTls, ServerWithoutStartTlsGetsNothing)
{
    TSmtpTestServer server;
    UseServer(server);
    mail.SSLSocket.CaFile = TrustedCertificateFile();

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_TRUE(server.CommandsStartingWith("AUTH").isEmpty());
    EXPECT_TRUE(server.CommandsStartingWith("MAIL").isEmpty());
    EXPECT_TRUE(LastMailError().contains(QStringLiteral("STARTTLS"))) << LastMailError().toStdString();
}

// The login follows what the server offers: LOGIN when it can, PLAIN only inside TLS.
struct TLoginCase
{
    // The space-separated mechanism list the server advertises after EHLO.
    const char* Offered;
    // Whether the client uses STARTTLS (`SMTPType` 2) or stays in the clear (`SMTPType` 0).
    bool StartTls;
    const char* SentMechanism; // nullptr when no login may be tried
    const char* ErrorMentions; // in the error when nothing is sent
};

// Lets gtest print a case readably in failure output, e.g. "offered PLAIN over STARTTLS".
void PrintTo(const TLoginCase& c, std::ostream* out)
{
    *out << "offered " << c.Offered << (c.StartTls ? " over STARTTLS" : " in the clear");
}

class SmtpLogin : public SmtpStartTls, public ::testing::WithParamInterface<TLoginCase>
{
protected:
    // The server always offers STARTTLS, so only the client's setting decides whether the login
    // happens inside TLS.
    TSmtpServerBehaviour Offering(const TLoginCase& c) const
    {
        TSmtpServerBehaviour behaviour;
        behaviour.OfferStartTls = true;
        behaviour.AuthMechanisms = c.Offered;
        return behaviour;
    }

    // `CaFile` is set in both cases, so a TLS case fails only on the mechanism, never on trust.
    void UseTls(bool startTls)
    {
        mail.SMTPType = startTls ? 2 : 0;
        mail.SSLSocket.CaFile = TrustedCertificateFile();
    }
};

// The login name and password of the AUTH command as the server read them, as "name|password".
QByteArray Credentials(const TSmtpTestServer& server)
{
    // Finds the first AUTH command the server recorded anywhere, then looks for it in each
    // conversation. The result is empty when no conversation holds an AUTH command.
    for (const TSmtpConversation& conversation : server.Conversations()) {
        const qsizetype auth = conversation.Commands.indexOf(server.CommandsStartingWith("AUTH").value(0));
        if (auth >= 0 && conversation.Commands[auth] == "AUTH LOGIN")
            return QByteArray::fromBase64(conversation.Commands.value(auth + 1)) + '|' +
                   QByteArray::fromBase64(conversation.Commands.value(auth + 2));
        // After an exact "AUTH PLAIN" line comes base64 of "\0mailer\0secret". Splitting on NUL
        // gives "", "mailer", "secret"; `mid(1)` drops the empty identity and the join gives
        // "mailer|secret".
        if (auth >= 0) // PLAIN: the identity to act as (none here), the name and the password
            return QByteArray::fromBase64(conversation.Commands.value(auth + 1)).split('\0').mid(1).join('|');
    }
    return {};
}

TEST_P(SmtpLogin, MechanismFollowsTheOffer)
{
    const TLoginCase& c = GetParam();
    TSmtpTestServer server(Offering(c));
    UseServer(server);
    UseTls(c.StartTls);

    const bool sent = mail.SendEmail();

    const QList<QByteArray> auth = server.CommandsStartingWith("AUTH");
    // No acceptable mechanism: the send must fail before any AUTH or MAIL, and the error must name
    // what was missing.
    if (c.SentMechanism == nullptr) {
        EXPECT_FALSE(sent);
        EXPECT_TRUE(auth.isEmpty()) << auth.join(" | ").toStdString();
        EXPECT_TRUE(server.CommandsStartingWith("MAIL").isEmpty());
        EXPECT_TRUE(LastMailError().contains(QLatin1String(c.ErrorMentions)))
            << LastMailError().toStdString();
        EXPECT_EQ(MailLogLines(), QStringList{LastMailError()});
        return;
    }
    ASSERT_TRUE(sent) << LastMailError().toStdString();
    // Exactly one AUTH command, so the client neither retried another mechanism nor sent two.
    EXPECT_EQ(auth, QList<QByteArray>{"AUTH " + QByteArray(c.SentMechanism)});
    EXPECT_EQ(Credentials(server), QStringLiteral("mailer|secret").toUtf8());
    ASSERT_FALSE(server.Conversations().isEmpty());
    // The last conversation is the one that carried the message.
    const TSmtpConversation delivered = server.Conversations().last();
    EXPECT_EQ(delivered.Encrypted, c.StartTls);
    EXPECT_EQ(ReadMime(delivered.Data).DecodedHeader("Subject"), mail.Subject);
}

// LOGIN wins in the clear and inside TLS, even when PLAIN is listed first. PLAIN is used only
// inside TLS; offered in the clear, nothing is sent and the error points to STARTTLS. With neither
// LOGIN nor PLAIN, nothing is sent and the error lists what was offered.
INSTANTIATE_TEST_SUITE_P(Mail, SmtpLogin,
                         ::testing::Values(TLoginCase{"LOGIN PLAIN", false, "LOGIN", nullptr},
                                           TLoginCase{"PLAIN LOGIN", true, "LOGIN", nullptr},
                                           TLoginCase{"PLAIN", true, "PLAIN", nullptr},
                                           TLoginCase{"PLAIN", false, nullptr, "STARTTLS"},
                                           TLoginCase{"CRAM-MD5 XOAUTH2", true, nullptr,
                                                      "CRAM-MD5 XOAUTH2"}));

TEST_F(SmtpStartTls, RefusedLoginIsReportedInTheServersWords)
{
    const QByteArray refusal = "535 5.7.8 Error: authentication failed: bad credentials";
    // Both mechanisms must surface the 535 refusal as the error, word for word, after a single
    // AUTH attempt and with no MAIL.
    for (const QByteArray offered : {"LOGIN", "PLAIN"}) {
        TSmtpServerBehaviour behaviour = OfferingStartTls();
        behaviour.AuthMechanisms = offered;
        behaviour.LoginRefusal = refusal;
        TSmtpTestServer server(behaviour);
        UseServer(server);
        mail.SSLSocket.CaFile = TrustedCertificateFile();

        EXPECT_FALSE(mail.SendEmail()) << offered.toStdString();

        EXPECT_EQ(LastMailError(), QString::fromLatin1(refusal)) << offered.toStdString();
        EXPECT_EQ(server.CommandsStartingWith("AUTH").size(), 1) << offered.toStdString();
        EXPECT_TRUE(server.CommandsStartingWith("MAIL").isEmpty()) << offered.toStdString();
    }
}

// The server speaks TLS from its first byte, so a client waiting for a plain greeting gets nothing
// it can read. The send must give up within 15 seconds, hint at the port and the security setting,
// and never send EHLO.
TEST_F(SmtpStartTls, PortSpeakingTlsFromTheStartFailsSoonNamingPortAndSecurity)
{
    TSmtpServerBehaviour behaviour;
    behaviour.ImplicitTls = true;
    TSmtpTestServer server(behaviour);
    UseServer(server);
    mail.SSLSocket.CaFile = TrustedCertificateFile();
    QElapsedTimer clock;
    clock.start();

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_TRUE(LastMailError().contains(QStringLiteral("port"))) << LastMailError().toStdString();
    EXPECT_TRUE(LastMailError().contains(QStringLiteral("security setting")))
        << LastMailError().toStdString();
    EXPECT_TRUE(server.CommandsStartingWith("EHLO").isEmpty());
}

} // namespace
