/*
 * Tests the archive extraction that puts downloaded files into a folder. ZipEntryPath turns an
 * entry name into a relative path inside the target, or into an empty string when the name could
 * leave it. ExtractZip reports Ok, an Error text and the extracted Files. The tests expect a
 * refused archive to leave no file at all, even for its good entries. The ZipExtraction fixture
 * writes archives with WriteZip into a scratch folder, extracts them into its app/ subfolder and
 * lists what landed on disk.
 */
#include "update/zip_extract.h"

#include "zip_builder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ZipEntryPath, NamesInsideTheFolderOnly)
{
    // Backslashes become slashes, and "." and empty segments are dropped. ".." counts only as a
    // whole segment, so "..a/b.." stays. A name climbing above the folder, a rooted name or a
    // drive letter gives an empty path. So do "docs/..", "" and "./", which name the folder
    // itself.
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"UserManual-en.pdf", "UserManual-en.pdf"},
        {"docs/guide.pdf", "docs/guide.pdf"},
        {"docs\\guide.pdf", "docs/guide.pdf"},
        {"./docs//guide.pdf", "docs/guide.pdf"},
        {"docs/", "docs"},
        {"..a/b..", "..a/b.."},
        {"../evil", ""},
        {"docs/../../evil", ""},
        {"docs/..", ""},
        {"..\\evil", ""},
        {"/etc/passwd", ""},
        {"\\Windows\\evil", ""},
        {"C:\\evil", ""},
        {"c:evil", ""},
        {"", ""},
        {"./", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipEntryPath(c.name), c.path) << c.name;
}

class ZipExtraction : public ::testing::Test
{
protected:
    QString Archive(const TZipContent& entries)
    {
        // WriteZip opens the archive with ZIP_TRUNCATE, so each call replaces the previous
        // archive.
        const QString name = scratch.filePath("archive.zip");
        WriteZip(name, entries);
        return name;
    }

    // Every file under the scratch folder but the archive, relative to it.
    QStringList FilesWritten() const
    {
        QStringList files;
        // Only files are listed, so a directory entry such as "pictures/" shows up only through
        // the files inside it.
        QDirIterator it(scratch.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir(scratch.path()).relativeFilePath(it.next());
            if (file != "archive.zip")
                files.append(file);
        }
        // Sorting makes the list independent of directory order, which is why it differs from
        // result.Files, which follows archive order.
        files.sort();
        return files;
    }

    // The trailing slash lets callers append file names directly.
    QString Target() const { return scratch.filePath("app/"); }

    QTemporaryDir scratch;
};

TEST_F(ZipExtraction, AGoodArchiveIsExtractedReplacingOlderFiles)
{
    QDir().mkpath(Target());
    QFile old(Target() + "UserManual-en.pdf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an old manual");
    old.close();
    const QByteArray manual(200000, 'm');

    // The directory entry is not reported in Files, and the zero-byte file is still written. The
    // 200000-byte manual must fully replace the shorter old file, as the exact read-back checks.
    const TZipExtraction result = ExtractZip(Archive({{"UserManual-en.pdf", manual},
                                                      {"pictures/", {}},
                                                      {"pictures/band.png", "png"},
                                                      {"empty.txt", {}}}),
                                             Target());

    EXPECT_TRUE(result.Ok) << result.Error.toStdString();
    EXPECT_EQ(result.Files, QStringList({"UserManual-en.pdf", "pictures/band.png", "empty.txt"}));
    EXPECT_EQ(FilesWritten(),
              QStringList({"app/UserManual-en.pdf", "app/empty.txt", "app/pictures/band.png"}));
    QFile extracted(Target() + "UserManual-en.pdf");
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), manual);
}

TEST_F(ZipExtraction, AnArchiveWithAnEntryLeavingTheFolderIsRefusedWhole)
{
    // The scratch path turns the third name into an absolute one inside the scratch folder, and it
    // is refused all the same. The good manual entry comes first, and the empty listing shows it
    // was not written either.
    for (const QByteArray& hostile : {QByteArray("../evil"), QByteArray("docs/../../evil"),
                                      scratch.filePath("evil").toUtf8(), QByteArray("..\\evil")}) {
        const TZipExtraction result =
            ExtractZip(Archive({{"UserManual-en.pdf", "manual"}, {hostile, "evil"}}), Target());

        EXPECT_FALSE(result.Ok) << hostile.toStdString();
        EXPECT_TRUE(result.Error.contains("outside the folder")) << result.Error.toStdString();
        EXPECT_TRUE(FilesWritten().isEmpty()) << FilesWritten().join(", ").toStdString();
    }
}

TEST_F(ZipExtraction, ALinkInsideTheFolderDoesNotLeadOutOfIt)
{
    QDir().mkpath(Target());
    QDir().mkpath(scratch.filePath("elsewhere"));
    // The link makes "docs" inside the target lead to a sibling folder.
    ASSERT_TRUE(QFile::link(scratch.filePath("elsewhere"), Target() + "docs"));

    const TZipExtraction result = ExtractZip(Archive({{"docs/evil", "evil"}}), Target());

    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(QFile::exists(scratch.filePath("elsewhere/evil")));

    // Not even an empty folder is made through the link.
    const TZipExtraction deeper = ExtractZip(Archive({{"docs/made/evil", "evil"}}), Target());
    EXPECT_FALSE(deeper.Ok);
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath("elsewhere/made")));
}

TEST_F(ZipExtraction, OversizedEntriesAndArchivesAreRefused)
{
    // Both entries are 3000 bytes. With a 2000-byte limit per entry, the first entry "a.pdf"
    // fails. With 4000 per entry, each fits, but their 6000-byte total exceeds 5000.
    const QString archive = Archive({{"a.pdf", QByteArray(3000, 'a')}, {"b.pdf", QByteArray(3000, 'b')}});

    const TZipExtraction entry = ExtractZip(archive, Target(), {.EntryBytes = 2000, .TotalBytes = 10000});
    const TZipExtraction total = ExtractZip(archive, Target(), {.EntryBytes = 4000, .TotalBytes = 5000});

    EXPECT_FALSE(entry.Ok);
    EXPECT_EQ(entry.Error, "The entry \"a.pdf\" is too large.");
    EXPECT_FALSE(total.Ok);
    EXPECT_EQ(total.Error, "The archive is too large.");
    EXPECT_TRUE(FilesWritten().isEmpty());
}

TEST_F(ZipExtraction, WhatIsNoZipArchiveGivesItsReason)
{
    // The content is an HTML page, not a zip archive.
    const QString page = scratch.filePath("page.Zip");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html>Sign in to the hotel network</html>");
    file.close();

    const TZipExtraction notZip = ExtractZip(page, Target());
    const TZipExtraction missing = ExtractZip(scratch.filePath("missing.Zip"), Target());

    EXPECT_FALSE(notZip.Ok);
    EXPECT_FALSE(notZip.Error.isEmpty());
    EXPECT_FALSE(missing.Ok);
    // Neither failure creates the target folder.
    EXPECT_FALSE(QDir(Target()).exists());
}

} // namespace
