#pragma once
// The download window, "Downloading...": fetches one address into a file while showing the
// progress of the transfer. The opener creates it, shows it (not modally) and calls DownloadFile;
// the window closes when the download ends and frees itself.
//
//     auto* download = new TfrmDownloadDialog(this);
//     download->show();
//     if (download->DownloadFile(address, fileName)) ...
//
// The body goes to a temporary file beside the target, which takes the target's place only when
// the whole body arrived with status 200: a failed download never spoils a good file. Only https
// addresses are fetched, with the certificate checked as always; a body beyond the size limit is
// refused.

#include <QDialog>
#include <QPointer>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QSaveFile;
class QStatusBar;
class QUrl;

class TfrmDownloadDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDownloadDialog(QWidget* parent = nullptr);
    ~TfrmDownloadDialog() override;

    // Downloads the address into the file, then closes the window; true when the file now holds
    // the whole body. A status other than 200 is shown in a "Warning" box.
    bool DownloadFile(const QString& sRelativeUrl, const QString& sFileName);
    // The largest body accepted, in bytes.
    void SetSizeLimit(qint64 bytes) { sizeLimit_ = bytes; }
    // The text of the status bar's first panel.
    QString StatusText() const;

    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

signals:
    // Every text the first panel shows, in order.
    void StatusTextChanged(const QString& text);

protected:
    // While a download runs, closing the window stops it; the window closes when DownloadFile ends.
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window, or stops the download as closing does.
    void reject() override;

private:
    void CreateControls();
    void SetStatusText(const QString& text);
    void StartRequest(const QUrl& url);
    void StopRequest();
    // Stops a running download (DownloadFile then ends as a failure); false when none runs.
    bool CancelRunningDownload();
    void WaitForReply();
    bool FinishTarget();

    void HttpClientWorkBegin(qint64 size);
    void HttpClientWork(qint64 received);
    void HttpClientWorkEnd();
    void HttpClientStatus(const QString& text);
    void HttpClientMetaDataChanged();
    void HttpClientReadyRead();

    QLabel* StatusPanel = nullptr;
    QNetworkAccessManager* HttpClient = nullptr;
    QPointer<QNetworkReply> reply_;
    QSaveFile* target_ = nullptr;
    qint64 sizeLimit_;
    qint64 announced_ = -1;
    qint64 received_ = 0;
    bool transferStarted_ = false;
    bool refused_ = false;
};
