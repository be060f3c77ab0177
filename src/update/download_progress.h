#pragma once
// What the download window shows and decides, apart from the transfer itself: the texts of its
// status panel, the addresses it fetches and when a fetched body may take the target file's place.

#include <QString>
#include <QUrl>

// A body larger than this is refused unless the opener sets another limit, so that a hostile or
// broken server cannot fill the disk.
inline constexpr qint64 kDefaultDownloadLimit = 64 * 1024 * 1024;

// The status panel's texts.
QString DownloadLoadingText();
// "Transfering: " and the announced size; empty when the size is unknown (negative).
QString DownloadStartText(qint64 size);
// "12 bytes." while the size is unknown, "12 bytes of 40 bytes." when it is known.
QString DownloadProgressText(qint64 received, qint64 size);
QString DownloadDoneText();

// Only https addresses are fetched: over plain http anyone on the way could change what arrives.
bool IsDownloadAddress(const QUrl& url);

// How a transfer ended, as the window saw it.
struct TDownloadAnswer
{
    bool TransportOk = false; // no network error
    int Status = 0;           // the HTTP status; 0 when no answer came
    QString Reason;           // the status line's text ("Not Found")
    qint64 Announced = -1;    // the announced body size; -1 when unknown
    qint64 Received = 0;
    bool Refused = false; // stopped by the window: too large, or the window was closed
};

enum class TDownloadVerdict
{
    Complete,      // the whole body arrived with status 200: it may replace the target
    StatusRefused, // the server answered with another status: its text is shown as a warning
    Failed,        // anything else: no answer, cut short, refused
};

TDownloadVerdict JudgeDownload(const TDownloadAnswer& answer);
// The warning for a status other than 200: the status and its text ("404 Not Found").
QString StatusWarningText(int status, const QString& reason);
