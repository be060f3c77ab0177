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

// The server's replies as the transfer goes, so a refusal can be reported in the server's words.
struct TReplyLog
{
    QByteArray Current;     // the lines of the reply being read
    QByteArray LastRefusal; // the last complete reply with a 4xx or 5xx code

    void AddLine(const QByteArray& line)
    {
        if (line.size() < 3)
            return;
        Current += (Current.isEmpty() ? "" : " ") + line;
        const bool lastLineOfReply = line.size() == 3 || line.at(3) != '-';
        if (!lastLineOfReply)
            return;
        if (line.at(0) == '4' || line.at(0) == '5')
            LastRefusal = Current;
        Current.clear();
    }
};

int CollectReplies(CURL*, curl_infotype type, char* data, size_t size, void* log)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    for (const QByteArray& line : QByteArray(data, qsizetype(size)).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            static_cast<TReplyLog*>(log)->AddLine(trimmed);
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

class TCurlSmtpClient : public TSmtpClient
{
public:
    bool Send(const TSmtpServer& server, const TMailMessage& message, QString& error) override;

private:
    // A fresh handle aimed at the server; false when the host or port cannot be used.
    bool StartTransfer(const TSmtpServer& server, QString& error);
    void SetServer(const TSmtpServer& server);
    void SetEnvelope(const TMailMessage& message);
    void SetContent(const TMailMessage& message);
    void AddBody(curl_mime* mime, const TMailMessage& message);
    void AddFile(curl_mime* mime, const QString& fileName, bool inlineInHtml);
    QString FailureText(CURLcode code) const;

    TCurlHandle curl_;
    TCurlUrl url_;
    TCurlList recipients_;
    TCurlList headers_;
    TCurlMime mime_;
    TReplyLog replies_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

bool TCurlSmtpClient::Send(const TSmtpServer& server, const TMailMessage& message, QString& error)
{
    if (const QString missing = MissingFile(message); !missing.isEmpty()) {
        error = QStringLiteral("Cannot open file \"%1\".").arg(missing);
        return false;
    }
    if (!StartTransfer(server, error))
        return false;
    SetServer(server);
    SetEnvelope(message);
    SetContent(message);
    const CURLcode code = curl_easy_perform(curl_.get());
    if (code != CURLE_OK)
        error = FailureText(code);
    curl_.reset(); // says QUIT and closes the connection
    mime_.reset();
    return code == CURLE_OK;
}

bool TCurlSmtpClient::StartTransfer(const TSmtpServer& server, QString& error)
{
    InitialiseCurlOnce();
    curl_.reset(curl_easy_init());
    url_.reset(curl_url());
    recipients_.reset();
    headers_.reset();
    replies_ = {};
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

void TCurlSmtpClient::SetServer(const TSmtpServer& server)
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
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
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
    curl_mime_type(part, "multipart/related");
}

// An embedded file is found by the HTML through its Content-ID, which is its file name.
void TCurlSmtpClient::AddFile(curl_mime* mime, const QString& fileName, bool inlineInHtml)
{
    const QString name = QFileInfo(fileName).fileName();
    const QByteArray encodedName = EncodedHeaderText(name).replace('"', "'");
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_filedata(part, QFile::encodeName(fileName).constData());
    curl_mime_filename(part, encodedName.constData());
    curl_mime_type(part, MimeTypeOf(fileName).constData());
    curl_mime_encoder(part, "base64");
    if (!inlineInHtml)
        return;
    TCurlList headers;
    Append(headers, "Content-ID: <" + encodedName + ">");
    Append(headers, "Content-Disposition: inline; filename=\"" + encodedName + "\"");
    curl_mime_headers(part, headers.release(), 1);
}

QString TCurlSmtpClient::FailureText(CURLcode code) const
{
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
