#pragma once
// Log files: the error log and the mail log grow one line at a time. Each append reads the whole
// file (whatever encoding its byte-order mark names), adds the line and writes the file back as
// UTF-16 little-endian with a byte-order mark and CR LF line ends. No time stamp is added.

#include <QString>

// Appends a line (its own line breaks become CR LF lines). When the file cannot be read or written,
// the loud form shows "Could not access <file>" captioned "Access Error"; the quiet form shows
// nothing. The existing file is replaced only once the new one is completely written.
bool AppendLogLine(const QString& fileName, const QString& line, bool quiet);

// The program's error log, where unexpected errors are noted quietly. Nothing is written until a
// file is set.
void SetErrorLogFile(const QString& fileName);
QString ErrorLogFile();
void LogError(const QString& line);
