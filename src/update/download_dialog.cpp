/*
 * Runs one HTTPS download for its caller while the window stays live. DownloadFile opens a
 * QSaveFile on the target, starts the GET and waits in a local event loop until the reply
 * finishes. The reply's signals drive the transfer: metaDataChanged takes the announced length and
 * may refuse it, and readyRead writes each chunk under the size limit. FinishTarget hands the
 * collected answer to JudgeDownload and commits the file only on a Complete verdict. refused_
 * marks each stop the window caused itself, so the abort's transport error does not replace the
 * reason already shown.
 */
#include "update/download_dialog.h"

#include "platform/form_kit.h"
#include "update/download_progress.h"
#include "util/messages.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

constexpr int kStatusPanelWidth = 50;

int ProgressUnits(qint64 bytes)
{
    // QProgressBar takes int: sizes above INT_MAX are capped, and the unknown size -1 becomes 0,
    // so a minimum and maximum of 0 turn the bar into a busy indicator.
    return static_cast<int>(std::clamp<qint64>(bytes, 0, INT_MAX));
}

int StatusOf(const QNetworkReply& reply)
{
    // 0 when no HTTP answer arrived, which JudgeDownload treats as a failure rather than a
    // refusing status.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

TfrmDownloadDialog::TfrmDownloadDialog(QWidget* parent) : QDialog(parent), sizeLimit_(kDefaultDownloadLimit)
{
    setObjectName(QStringLiteral("frmDownloadDialog"));
    setWindowTitle(QStringLiteral("Downloading..."));
    // The close() at the end of DownloadFile therefore frees the window; the opener keeps no
    // pointer to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    HttpClient = new QNetworkAccessManager(this);
    PrepareForm(this, {.KeepPlacement = false});
}

TfrmDownloadDialog::~TfrmDownloadDialog()
{
    StopRequest();
}

void TfrmDownloadDialog::CreateControls()
{
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setMinimumWidth(kStatusPanelWidth);
    StatusBar1->addWidget(StatusPanel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    layout->addWidget(StatusBar1);
    resize(360, 90);
}

QString TfrmDownloadDialog::StatusText() const
{
    return StatusPanel->text();
}

void TfrmDownloadDialog::SetStatusText(const QString& text)
{
    StatusPanel->setText(text);
    emit StatusTextChanged(text);
}

bool TfrmDownloadDialog::DownloadFile(const QString& sRelativeUrl, const QString& sFileName)
{
    SetStatusText(DownloadLoadingText());
    ProgressBar1->show();
    announced_ = -1;
    received_ = 0;
    transferStarted_ = false;
    refused_ = false;

    bool downloaded = false;
    QSaveFile file(sFileName);
    // target_ points at this local file only until DownloadFile returns, and HttpClientReadyRead
    // ignores chunks while it is null.
    target_ = &file;
    const QUrl url(sRelativeUrl, QUrl::StrictMode);
    if (!IsDownloadAddress(url))
        HttpClientStatus(QStringLiteral("Only https addresses can be downloaded."));
    else if (!file.open(QIODevice::WriteOnly))
        HttpClientStatus(file.errorString());
    else {
        StartRequest(url);
        WaitForReply();
        downloaded = FinishTarget();
    }
    // cancelWriting drops the temporary file, so an existing target stays as it was.
    if (!downloaded)
        file.cancelWriting();
    target_ = nullptr;
    // With the reply gone, closeEvent does not take the close below for a cancel.
    StopRequest();
    ProgressBar1->hide();
    close();
    return downloaded;
}

void TfrmDownloadDialog::StartRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    // The body arrives as sent, so its length can be held against the announced size.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(QNetworkRequest::DefaultTransferTimeoutConstant);
    // A redirection may lead to another https address, never down to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = HttpClient->get(request);
    connect(reply_, &QNetworkReply::socketStartedConnecting, this,
            [this, host = url.host()] { HttpClientStatus(QStringLiteral("Connecting to %1.").arg(host)); });
    connect(reply_, &QNetworkReply::requestSent, this,
            [this] { HttpClientStatus(QStringLiteral("Connected.")); });
    connect(reply_, &QNetworkReply::metaDataChanged, this, &TfrmDownloadDialog::HttpClientMetaDataChanged);
    connect(reply_, &QNetworkReply::readyRead, this, &TfrmDownloadDialog::HttpClientReadyRead);
}

void TfrmDownloadDialog::WaitForReply()
{
    if (!reply_ || reply_->isFinished())
        return;
    // The window goes on painting and answering (its closing stops the download) while waiting.
    QEventLoop waiting;
    connect(reply_, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
    waiting.exec();
}

void TfrmDownloadDialog::StopRequest()
{
    if (!reply_)
        return;
    // Disconnected first so the signals an abort emits no longer reach the slots; the waiting
    // loop's quit connection is not to this window and stays.
    disconnect(reply_, nullptr, this, nullptr);
    if (reply_->isRunning())
        reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
}

void TfrmDownloadDialog::HttpClientMetaDataChanged()
{
    // Only a 200 answer's headers count, and only until the transfer has started, so a later
    // emission cannot reset the progress.
    if (StatusOf(*reply_) != 200 || transferStarted_)
        return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    announced_ = length.isValid() ? length.toLongLong() : -1;
    // Example: with a limit of 1000, an announced length of 1500 aborts before any byte is
    // written.
    if (announced_ > sizeLimit_) {
        refused_ = true;
        HttpClientStatus(QStringLiteral("The file is too large."));
        reply_->abort();
        return;
    }
    HttpClientWorkBegin(announced_);
}

void TfrmDownloadDialog::HttpClientReadyRead()
{
    // Read even when discarded, so a refused or non-200 body does not pile up in the reply.
    const QByteArray chunk = reply_->readAll();
    if (StatusOf(*reply_) != 200 || refused_ || !target_)
        return;
    // Example: with a limit of 1000 and 900 received, a 200-byte chunk is refused whole, so the
    // file never passes the limit.
    if (received_ + chunk.size() > sizeLimit_) {
        refused_ = true;
        HttpClientStatus(QStringLiteral("The file is too large."));
        reply_->abort();
        return;
    }
    if (target_->write(chunk) != chunk.size()) {
        refused_ = true;
        HttpClientStatus(target_->errorString());
        reply_->abort();
        return;
    }
    received_ += chunk.size();
    HttpClientWork(received_);
}

bool TfrmDownloadDialog::FinishTarget()
{
    // Bytes that arrived after the last readyRead are still in the reply and must be written
    // before the answer is judged.
    if (reply_->bytesAvailable() > 0)
        HttpClientReadyRead();
    if (transferStarted_)
        HttpClientWorkEnd();
    TDownloadAnswer answer;
    answer.TransportOk = reply_->error() == QNetworkReply::NoError;
    answer.Status = StatusOf(*reply_);
    answer.Reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    answer.Announced = announced_;
    answer.Received = received_;
    answer.Refused = refused_;
    switch (JudgeDownload(answer)) {
    case TDownloadVerdict::Complete:
        if (target_->commit())
            return true;
        HttpClientStatus(target_->errorString());
        return false;
    case TDownloadVerdict::StatusRefused:
        MsgBox(StatusWarningText(answer.Status, answer.Reason), QStringLiteral("Warning"),
               mbOK | mbIconWarning);
        return false;
    case TDownloadVerdict::Failed:
        // A refused transfer was aborted by the window, which already shows why.
        if (!answer.TransportOk && !refused_)
            HttpClientStatus(reply_->errorString());
        return false;
    }
    return false;
}

void TfrmDownloadDialog::HttpClientWorkBegin(qint64 size)
{
    transferStarted_ = true;
    ProgressBar1->setMaximum(ProgressUnits(size));
    ProgressBar1->setValue(0);
    if (size >= 0)
        SetStatusText(DownloadStartText(size));
}

void TfrmDownloadDialog::HttpClientWork(qint64 received)
{
    // Skipped while the bar is a busy indicator.
    if (ProgressBar1->maximum() > 0)
        ProgressBar1->setValue(std::min(ProgressUnits(received), ProgressBar1->maximum()));
    SetStatusText(DownloadProgressText(received, announced_));
}

void TfrmDownloadDialog::HttpClientWorkEnd()
{
    SetStatusText(DownloadDoneText());
    ProgressBar1->setValue(0);
}

void TfrmDownloadDialog::HttpClientStatus(const QString& text)
{
    SetStatusText(text);
}

void TfrmDownloadDialog::reject()
{
    // Escape during a transfer cancels it and leaves the window open.
    if (!CancelRunningDownload())
        QDialog::reject();
}

void TfrmDownloadDialog::closeEvent(QCloseEvent* event)
{
    // The window stays until DownloadFile's own close, after the waiting loop has ended.
    if (CancelRunningDownload()) {
        event->ignore();
        return;
    }
    StopRequest();
    QDialog::closeEvent(event);
}

bool TfrmDownloadDialog::CancelRunningDownload()
{
    if (!reply_ || !reply_->isRunning())
        return false;
    // Marked refused so FinishTarget judges the download Failed and keeps "Cancelled." shown.
    refused_ = true;
    HttpClientStatus(QStringLiteral("Cancelled."));
    reply_->abort();
    return true;
}
