#pragma once
// Builds zip archives for the tests with libzip, entry names taken as given (hostile ones too).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <zip.h>

using TZipContent = QList<std::pair<QByteArray, QByteArray>>; // entry name, bytes

inline void WriteZip(const QString& fileName, const TZipContent& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const auto& [name, bytes] : entries) {
        // The source keeps its own copy, as the entries are written only when the archive closes.
        void* copy = malloc(static_cast<size_t>(bytes.size()) + 1);
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        ASSERT_NE(source, nullptr);
        if (name.endsWith('/')) {
            zip_source_free(source);
            ASSERT_GE(zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
        } else {
            ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8), 0)
                << zip_strerror(archive);
        }
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

inline QByteArray ZipBytes(const QString& scratchName, const TZipContent& entries)
{
    WriteZip(scratchName, entries);
    QFile file(scratchName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
