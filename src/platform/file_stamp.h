#pragma once
// What tells one state of a file on disk from another without reading it: its name, size and time
// stamps. A file read once and kept is read again when its stamp differs.

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <filesystem>
#include <system_error>

struct TFileStamp
{
    QString FileName;
    qint64 Size = -1;
    // In the file system's own resolution (nanoseconds on Linux), as two saves within the same
    // millisecond must still differ.
    std::filesystem::file_time_type::rep Modified = 0;
    // Replacing the file by another (a copy keeping the original's time) changes this even when size
    // and modification time stay the same.
    qint64 MetadataChanged = 0;

    static TFileStamp Of(const QFileInfo& info)
    {
        std::error_code error;
        const auto modified = std::filesystem::last_write_time(info.filesystemFilePath(), error);
        return {info.filePath(), info.size(), error ? 0 : modified.time_since_epoch().count(),
                info.metadataChangeTime().toMSecsSinceEpoch()};
    }

    bool operator==(const TFileStamp&) const = default;
};
