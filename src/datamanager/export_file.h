#pragma once
// A text file the exports write: built beside its place and renamed into it only when complete, so a
// failed export never leaves a half-written file where the old one was.
//
// The files are written in the system's 8-bit code page, as the programs that read them expect. On
// this platform that code page is UTF-8, so the text is written as UTF-8 without a byte-order mark:
// every character the database holds reaches the file, and nothing is replaced by "?".

#include <QSaveFile>
#include <QString>

class TExportFile
{
public:
    // Opens the temporary file beside fileName. Throws TError naming the file when it cannot.
    explicit TExportFile(const QString& fileName);
    TExportFile(const TExportFile&) = delete;
    TExportFile& operator=(const TExportFile&) = delete;

    // The text followed by CR LF.
    void WriteLine(const QString& text);
    void Write(const QString& text);
    // Renames the complete file into place. Throws TError naming the file when writing failed. Without
    // a commit the old file stays and the temporary one is removed.
    void Commit();
    // Why writing failed, naming the file: the given reason, or the file's own error.
    QString FailureText(const QString& reason = QString()) const;

private:
    QSaveFile file_;
};
