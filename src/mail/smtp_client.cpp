#include "mail/smtp_client.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace {

// A server that stops answering must not hold the program for ever; a slow line that still moves
// keeps going, so large attachments are not cut off.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStalledSeconds = 120;
// Servers greet at once; some wait a few seconds to catch impatient spam senders. Silence beyond this
// after the connection stands means the port speaks something else, most often TLS from the start.
constexpr curl_off_t kGreetingSeconds = 8;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlCleanup
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlCleanup>;
using TCurlUrl = std::unique_ptr<CURLU, TCurlCleanup>;
using TCurlList = std::unique_ptr<curl_slist, TCurlCleanup>;
using TCurlMime = std::unique_ptr<curl_mime, TCurlCleanup>;

void Append(TCurlList& list, const QByteArray& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (grown == nullptr)
        throw std::bad_alloc();
    (void)list.release();
    list.reset(grown);
}

// The conversation as the transfer goes: the server's replies, so a refusal can be reported in the
// server's words, and what it offers for a login.
struct TReplyLog
{
    QByteArray Current;       // the lines of the reply being read
    QByteArray LastRefusal;   // the last complete reply with a 4xx or 5xx code
    QByteArray OfferedLogins; // the AUTH mechanisms of the latest EHLO reply
    bool AnyReply = false;    // the server has said something, if only its greeting
    bool AuthSent = false;    // a login was tried

    void AddLine(const QByteArray& line)
    {
        if (line.size() < 3)
            return;
        AnyReply = true;
        NoteLoginOffer(line);
        Current += (Current.isEmpty() ? "" : " ") + line;
        const bool lastLineOfReply = line.size() == 3 || line.at(3) != '-';
        if (!lastLineOfReply)
            return;
        if (line.at(0) == '4' || line.at(0) == '5')
            LastRefusal = Current;
        Current.clear();
    }

    void AddCommand(const QByteArray& command)
    {
        const QByteArray verb = command.left(5).toUpper();
        if (verb.startsWith("EHLO"))
            OfferedLogins.clear(); // the offer after STARTTLS replaces the one before
        else if (verb == "AUTH ")
            AuthSent = true;
    }

    // "250-AUTH LOGIN PLAIN", or "250-AUTH=LOGIN" from older servers.
    void NoteLoginOffer(const QByteArray& line)
    {
        const QByteArray keyword = line.mid(4, 5).toUpper();
        if (line.startsWith("250") && (keyword == "AUTH " || keyword == "AUTH="))
            OfferedLogins = line.mid(9).simplified().toUpper();
    }
};

QList<QByteArray> LinesOf(const char* data, size_t size)
{
    QList<QByteArray> lines;
    for (const QByteArray& line : QByteArray(data, qsizetype(size)).split('\n')) {
        if (const QByteArray trimmed = line.trimmed(); !trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

int CollectReplies(CURL*, curl_infotype type, char* data, size_t size, void* log)
{
    auto* replies = static_cast<TReplyLog*>(log);
    if (type == CURLINFO_HEADER_IN) {
        for (const QByteArray& line : LinesOf(data, size))
            replies->AddLine(line);
    } else if (type == CURLINFO_HEADER_OUT) {
        for (const QByteArray& line : LinesOf(data, size))
            replies->AddCommand(line);
    }
    return 0;
}

// The host as an ASCII name or address that cannot alter the rest of the address curl is given.
QString CheckedHost(const QString& host)
{
    const QString trimmed = host.trimmed();
    static const QRegularExpression ipv6(QStringLiteral("^\\[?([0-9A-Fa-f:.]+)\\]?$"));
    if (const QRegularExpressionMatch match = ipv6.match(trimmed); match.hasMatch() && trimmed.contains(u':'))
        return u'[' + match.captured(1) + u']';
    const QString ace = QString::fromLatin1(QUrl::toAce(trimmed));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return name.match(ace).hasMatch() ? ace : QString();
}

QByteArray MimeTypeOf(const QString& fileName)
{
    return QMimeDatabase().mimeTypeForFile(fileName).name().toLatin1();
}

QString MissingFile(const TMailMessage& message)
{
    QStringList files = message.Html ? message.RelatedFiles : QStringList();
    if (!message.AttachmentFile.isEmpty())
        files.append(message.AttachmentFile);
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable())
            return file;
    }
    return {};
}

// What a refused login that was never tried says instead of curl's bare "Login denied".
QString NoUsableLoginText(const TSmtpServer& server, const QList<QByteArray>& offered)
{
    if (!offered.contains("PLAIN"))
        return QStringLiteral("The mail server offers no login method this program can use (LOGIN or "
                              "PLAIN); it offers: %1.")
            .arg(QString::fromLatin1(offered.join(' ')));
    if (!server.Tls.StartTls)
        return QStringLiteral("The mail server offers only the PLAIN login, which this program sends only "
                              "over an encrypted connection. Choose \"Use a secure connection (STARTTLS)\".");
    return {};
}

class TCurlSmtpClient : public TSmtpClient
{
public:
    bool Send(const TSmtpServer& server, const TMailMessage& message, QString& error) override;

private:
    // One connection: login (when asked for) by the mechanism given, then the message.
    bool Attempt(const TSmtpServer& server, const TMailMessage& message, const char* mechanism,
                 QString& error);
    bool LoginMechanismMissing(const TSmtpServer& server) const;
    // A fresh handle aimed at the server; false when the host or port cannot be used.
    bool StartTransfer(const TSmtpServer& server, QString& error);
    void SetServer(const TSmtpServer& server, const char* mechanism);
    void SetEnvelope(const TMailMessage& message);
    void SetContent(const TMailMessage& message);
    void AddBody(curl_mime* mime, const TMailMessage& message);
    void AddFile(curl_mime* mime, const QString& fileName, bool inlineInHtml);
    CURLcode Perform();
    static int AbortWithoutGreeting(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    QString FailureText(CURLcode code, const TSmtpServer& server) const;

    TCurlHandle curl_;
    TCurlUrl url_;
    TCurlList recipients_;
    TCurlList headers_;
    TCurlMime mime_;
    TReplyLog replies_;
    CURLcode lastCode_ = CURLE_OK;
    bool greetingMissing_ = false;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

// The login follows the server's offer: LOGIN when offered, else PLAIN, which shows the password to
// anyone on the line and so goes only over TLS. curl would prefer PLAIN when both are offered, and
// the offer is known only once the server has answered EHLO; so the first connection allows LOGIN
// alone, and a server that does not offer it is asked again with PLAIN. Nothing is sent before the
// login, so the first connection leaves no trace but its EHLO.
bool TCurlSmtpClient::Send(const TSmtpServer& server, const TMailMessage& message, QString& error)
{
    if (const QString missing = MissingFile(message); !missing.isEmpty()) {
        error = QStringLiteral("Cannot open file \"%1\".").arg(missing);
        return false;
    }
    if (Attempt(server, message, "LOGIN", error))
        return true;
    if (!LoginMechanismMissing(server))
        return false;
    const QList<QByteArray> offered = replies_.OfferedLogins.split(' ');
    if (const QString refusal = NoUsableLoginText(server, offered); !refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    return Attempt(server, message, "PLAIN", error);
}

bool TCurlSmtpClient::Attempt(const TSmtpServer& server, const TMailMessage& message, const char* mechanism,
                              QString& error)
{
    if (!StartTransfer(server, error))
        return false;
    SetServer(server, mechanism);
    SetEnvelope(message);
    SetContent(message);
    lastCode_ = Perform();
    if (lastCode_ != CURLE_OK)
        error = FailureText(lastCode_, server);
    curl_.reset(); // says QUIT and closes the connection
    mime_.reset();
    return lastCode_ == CURLE_OK;
}

bool TCurlSmtpClient::LoginMechanismMissing(const TSmtpServer& server) const
{
    return server.Login && lastCode_ == CURLE_LOGIN_DENIED && !replies_.AuthSent &&
           !replies_.OfferedLogins.isEmpty();
}

bool TCurlSmtpClient::StartTransfer(const TSmtpServer& server, QString& error)
{
    InitialiseCurlOnce();
    curl_.reset(curl_easy_init());
    url_.reset(curl_url());
    recipients_.reset();
    headers_.reset();
    replies_ = {};
    greetingMissing_ = false;
    errorBuffer_[0] = '\0';
    if (!curl_ || !url_) {
        error = QStringLiteral("The mail library could not be started.");
        return false;
    }
    const QString host = CheckedHost(server.Host);
    curl_url_set(url_.get(), CURLUPART_SCHEME, "smtp", 0);
    if (host.isEmpty() ||
        curl_url_set(url_.get(), CURLUPART_HOST, host.toLatin1().constData(), 0) != CURLUE_OK) {
        error = QStringLiteral("Invalid SMTP mail host: %1").arg(server.Host);
        return false;
    }
    if (server.Port == 0 || curl_url_set(url_.get(), CURLUPART_PORT,
                                         QByteArray::number(server.Port).constData(), 0) != CURLUE_OK) {
        error = QStringLiteral("Invalid SMTP port: %1").arg(server.Port);
        return false;
    }
    return true;
}

void TCurlSmtpClient::SetServer(const TSmtpServer& server, const char* mechanism)
{
    CURL* curl = curl_.get();
    curl_easy_setopt(curl, CURLOPT_CURLU, url_.get());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, CollectReplies);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &replies_);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    if (server.Login) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, server.LoginID.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, server.Password.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, (QByteArray("AUTH=") + mechanism).constData());
    }
    if (server.Tls.StartTls) {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        if (!server.Tls.CaFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, server.Tls.CaFile.toLocal8Bit().constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    }
}

void TCurlSmtpClient::SetEnvelope(const TMailMessage& message)
{
    curl_easy_setopt(curl_.get(), CURLOPT_MAIL_FROM,
                     ("<" + message.EnvelopeFrom().toUtf8() + ">").constData());
    for (const QString& recipient : message.EnvelopeRecipients())
        Append(recipients_, "<" + recipient.toUtf8() + ">");
    curl_easy_setopt(curl_.get(), CURLOPT_MAIL_RCPT, recipients_.get());
}

void TCurlSmtpClient::SetContent(const TMailMessage& message)
{
    for (const QByteArray& header : message.HeaderLines())
        Append(headers_, header);
    curl_easy_setopt(curl_.get(), CURLOPT_HTTPHEADER, headers_.get());

    mime_.reset(curl_mime_init(curl_.get()));
    AddBody(mime_.get(), message);
    if (!message.AttachmentFile.isEmpty())
        AddFile(mime_.get(), message.AttachmentFile, false);
    curl_easy_setopt(curl_.get(), CURLOPT_MIMEPOST, mime_.get());
    curl_easy_setopt(curl_.get(), CURLOPT_UPLOAD, 1L);
}

void TCurlSmtpClient::AddBody(curl_mime* mime, const TMailMessage& message)
{
    const QByteArray body = message.BodyBytes();
    if (!message.Html) {
        curl_mimepart* text = curl_mime_addpart(mime);
        curl_mime_data(text, body.constData(), size_t(body.size()));
        curl_mime_type(text, "text/plain; charset=UTF-8");
        curl_mime_encoder(text, "quoted-printable");
        return;
    }
    // The HTML and the files it shows travel together as one related part.
    curl_mime* related = curl_mime_init(curl_.get());
    curl_mimepart* html = curl_mime_addpart(related);
    curl_mime_data(html, body.constData(), size_t(body.size()));
    curl_mime_type(html, "text/html; charset=UTF-8");
    curl_mime_encoder(html, "quoted-printable");
    for (const QString& file : message.RelatedFiles)
        AddFile(related, file, true);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_subparts(part, related); // the part owns it from here on
    // RFC 2387: a related part names the type of its root, the HTML.
    curl_mime_type(part, "multipart/related; type=\"text/html\"");
}

// The part's headers name the file; curl would add a plain file name of its own. An embedded file is
// found by the HTML through its Content-ID, which is its file name.
void TCurlSmtpClient::AddFile(curl_mime* mime, const QString& fileName, bool inlineInHtml)
{
    const QString name = QFileInfo(fileName).fileName();
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_filedata(part, QFile::encodeName(fileName).constData());
    curl_mime_filename(part, nullptr);
    curl_mime_encoder(part, "base64");
    TCurlList headers;
    for (const QByteArray& line : FileHeaderLines(name, MimeTypeOf(fileName), inlineInHtml))
        Append(headers, line);
    if (inlineInHtml)
        Append(headers, "Content-ID: <" + EncodedHeaderText(name).replace('"', "'") + ">");
    curl_mime_headers(part, headers.release(), 1);
}

CURLcode TCurlSmtpClient::Perform()
{
    curl_easy_setopt(curl_.get(), CURLOPT_XFERINFOFUNCTION, AbortWithoutGreeting);
    curl_easy_setopt(curl_.get(), CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl_.get(), CURLOPT_NOPROGRESS, 0L);
    return curl_easy_perform(curl_.get());
}

// Stops a transfer whose connection stands but whose server has not greeted in time.
int TCurlSmtpClient::AbortWithoutGreeting(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* self = static_cast<TCurlSmtpClient*>(client);
    if (self->replies_.AnyReply)
        return 0;
    curl_off_t connectedAt = 0;
    curl_off_t now = 0;
    curl_easy_getinfo(self->curl_.get(), CURLINFO_CONNECT_TIME_T, &connectedAt);
    curl_easy_getinfo(self->curl_.get(), CURLINFO_TOTAL_TIME_T, &now);
    self->greetingMissing_ = connectedAt > 0 && now - connectedAt > kGreetingSeconds * 1000000;
    return self->greetingMissing_ ? 1 : 0;
}

QString TCurlSmtpClient::FailureText(CURLcode code, const TSmtpServer& server) const
{
    const bool noGreeting = greetingMissing_ || (!replies_.AnyReply && code == CURLE_WEIRD_SERVER_REPLY);
    if (noGreeting)
        return QStringLiteral("The mail server at %1 port %2 sent no SMTP greeting. The port or the security "
                              "setting may be wrong: a port that expects TLS from the first byte (often 465) "
                              "does not work with STARTTLS or a plain connection.")
            .arg(server.Host)
            .arg(server.Port);
    if (!replies_.LastRefusal.isEmpty())
        return QString::fromUtf8(replies_.LastRefusal);
    if (errorBuffer_[0] != '\0')
        return QString::fromUtf8(errorBuffer_);
    return QString::fromUtf8(curl_easy_strerror(code));
}

} // namespace

std::unique_ptr<TSmtpClient> CreateSmtpClient()
{
    return std::make_unique<TCurlSmtpClient>();
}
