#pragma once
// The user's default timesheet rows, "DefaultTimeSheet.csv" in the user's data folder: the rows a
// new timesheet starts with. One line per row, client ID, project ID, task ID and comment separated
// by ";", written as UTF-16 little-endian with a byte-order mark and CR LF line ends. A field
// holding ";" or a double quote is enclosed in double quotes with its quotes doubled, so that
// ExtractField reads back what was written; line breaks in a field become blanks.
//
// An empty week's load reads the file each time, so it is read once and kept until its size or time
// stamps change. Its size is bounded: a larger file is treated as missing rather than read whole.

#include <QList>
#include <QString>

inline constexpr const char* kDefaultTimeSheetFileName = "DefaultTimeSheet.csv";
// The most rows a timesheet grid can have (its row count is a 16-bit number): later lines are
// ignored.
inline constexpr qsizetype kDefaultTimeSheetMaxRows = 65535;
// A file above this many bytes is treated as missing. 1 MiB holds some 10,000 rows of usual IDs and
// comments (about 50 characters, 100 bytes in UTF-16), far more than anyone keeps as default rows,
// while reading a file never costs more than a few megabytes, and refusing one costs nothing.
inline constexpr qint64 kDefaultTimeSheetMaxBytes = 1024 * 1024;

struct TDefaultTimeSheetRow
{
    QString ClientID;
    QString ProjectID;
    QString TaskID;
    QString Comment;

    bool operator==(const TDefaultTimeSheetRow&) const = default;
};

// The file of the user's data folder.
QString DefaultTimeSheetFile(const QString& userDataPath);

// One line of the file, and back; further fields of a line are ignored.
QString DefaultTimeSheetLine(const TDefaultTimeSheetRow& row);
TDefaultTimeSheetRow ParseDefaultTimeSheetLine(const QString& line);

// The rows of the file in their order, an empty line giving an empty row, at most
// kDefaultTimeSheetMaxRows; none when the file is missing, cannot be read or is larger than
// kDefaultTimeSheetMaxBytes. The encoding is recognised by the byte-order mark.
QList<TDefaultTimeSheetRow> ReadDefaultTimeSheet(const QString& fileName);
// Replaces the file with the rows; the old file stays until the new one is completely written.
// Throws TError naming the file when it cannot be written.
void WriteDefaultTimeSheet(const QString& fileName, const QList<TDefaultTimeSheetRow>& rows);
