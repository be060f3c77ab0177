/*
 * Builds the download window's status texts, and decides which addresses may be fetched and how a
 * finished reply is judged.
 */
#include "update/download_progress.h"

QString DownloadLoadingText()
{
    return QStringLiteral("Loading");
}

QString DownloadStartText(qint64 size)
{
    if (size < 0)
        return {};
    return QStringLiteral("Transfering: ") + QString::number(size);
}

// Example: 512 received of an unknown size gives "512 bytes."; 512 of 2048 gives "512 bytes of
// 2048 bytes."
QString DownloadProgressText(qint64 received, qint64 size)
{
    if (size < 0)
        return QString::number(received) + QStringLiteral(" bytes.");
    return QString::number(received) + QStringLiteral(" bytes of ") + QString::number(size) +
           QStringLiteral(" bytes.");
}

QString DownloadDoneText()
{
    return QStringLiteral("Done");
}

bool IsDownloadAddress(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

TDownloadVerdict JudgeDownload(const TDownloadAnswer& answer)
{
    // Status 0, meaning no HTTP answer at all, falls through to Failed instead of a warning.
    if (answer.Status != 0 && answer.Status != 200)
        return TDownloadVerdict::StatusRefused;
    // A connection closed before the announced size arrived may not report an error.
    const bool whole = answer.Announced < 0 || answer.Received == answer.Announced;
    // Example: announced 2048, 2000 received, no error: Failed.
    if (answer.Status == 200 && answer.TransportOk && !answer.Refused && whole)
        return TDownloadVerdict::Complete;
    return TDownloadVerdict::Failed;
}

QString StatusWarningText(int status, const QString& reason)
{
    const QString code = QString::number(status);
    // Example: 404 with "Not Found" gives "404 Not Found"; a blank reason gives "404".
    return reason.trimmed().isEmpty() ? code : code + u' ' + reason.trimmed();
}
