#pragma once
// Extracting a zip archive (libzip) into a folder, for archives fetched from the web.
//
// Nothing is written outside the folder: an entry whose name is absolute ("/etc/x", "C:\x") or
// steps up with "..", an encrypted entry and an entry or archive larger than the limits make the
// whole archive refused before anything is written. Files are written whole or not at all, and
// replace files of the same name.

#include <QString>
#include <QStringList>

struct TZipLimits
{
    qint64 EntryBytes = 256LL * 1024 * 1024;
    qint64 TotalBytes = 1024LL * 1024 * 1024;
};

struct TZipExtraction
{
    bool Ok = false;
    QString Error;     // why the archive was refused or not extracted
    QStringList Files; // the files written, as paths inside the folder
};

TZipExtraction ExtractZip(const QString& archive, const QString& folder, const TZipLimits& limits = {});

// The path an entry name stands for inside the folder ("docs/a.pdf", with "\" read as "/" and "."
// steps dropped); empty when the name is absolute, steps up with "..", or names nothing.
QString ZipEntryPath(const QString& entryName);
