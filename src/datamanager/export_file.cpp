/*
 * Writes export text through a QSaveFile: opening failure throws at once, lines end in CR LF and
 * are encoded as UTF-8, and Commit throws when any earlier write or the final rename failed.
 */
#include "datamanager/export_file.h"

#include "util/errors.h"

#include <QDir>

TExportFile::TExportFile(const QString& fileName) : file_(fileName)
{
    if (!file_.open(QIODevice::WriteOnly))
        throw TError(FailureText());
}

void TExportFile::WriteLine(const QString& text)
{
    Write(text + QStringLiteral("\r\n"));
}

void TExportFile::Write(const QString& text)
{
    // A failed write is remembered by the file and reported by Commit().
    file_.write(text.toUtf8());
}

void TExportFile::Commit()
{
    if (!file_.commit())
        throw TError(FailureText());
}

// An empty reason falls back to the file's own error string.
QString TExportFile::FailureText(const QString& reason) const
{
    return QStringLiteral("The file \"%1\" could not be written: %2")
        .arg(QDir::toNativeSeparators(file_.fileName()), reason.isEmpty() ? file_.errorString() : reason);
}
