/*
 * Opens an archive read-only with libzip and checks every entry before anything is written. Each
 * entry's name must map to a path inside the folder, the entry must not be encrypted, its stated
 * size must be within the entry limit, and the running total must stay within the archive limit.
 * It then creates the folder and writes the entries in archive order. Folders are made one level
 * at a time by MadeFolderInside, which resolves existing links and refuses any level whose real
 * path leaves the target. Each file is written through QSaveFile and stops as soon as it unpacks
 * past its stated size. The first failure ends the extraction with its reason, and files written
 * before it stay.
 */
#include "update/zip_extract.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <memory>
#include <optional>

namespace {

struct TZipCloser
{
    // zip_discard closes the archive without writing anything back, which suits an archive opened
    // read-only; it runs on every return from ExtractZip.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using TZipArchive = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser
{
    // Closes the entry's stream on every way out of WriteEntry, including the early error returns.
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using TZipFile = std::unique_ptr<zip_file_t, TZipFileCloser>;

// One entry checked and ready to be written.
struct TZipEntry
{
    // The entry's position in the archive, used by zip_fopen_index.
    zip_uint64_t Index = 0;
    // The cleaned path from ZipEntryPath, relative to the target folder.
    QString Path;
    // True when the raw name ended in "/" or "\".
    bool Folder = false;
    // The stated uncompressed size, which also caps the bytes WriteEntry will write.
    qint64 Size = 0;
};

struct TEntryList
{
    QList<TZipEntry> Entries;
    // When this is set, Entries stops at the entry before the refused one and must not be
    // extracted.
    QString Error;
};

bool IsDriveName(const QString& name)
{
    // Matches "C:x" and "C:\x". isLetter also accepts non-ASCII letters in the first place.
    return name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter();
}

QString ArchiveError(zip_t* archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

QString OpenError(int code)
{
    // zip_open reports failure only as a code, with no archive to ask, so the code is turned into
    // text through an error struct that is finalized afterwards.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

TEntryList CheckedEntries(zip_t* archive, const TZipLimits& limits)
{
    TEntryList list;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // With ZIP_FL_ENC_GUESS libzip returns the name in UTF-8 whatever encoding the archive
        // stored it in, which is why fromUtf8 reads it.
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        zip_stat_t stat;
        if (!rawName || zip_stat_index(archive, index, 0, &stat) != 0) {
            list.Error = ArchiveError(archive);
            return list;
        }
        const QString name = QString::fromUtf8(rawName);
        // The folder flag is taken from the raw name because ZipEntryPath drops the trailing
        // slash: "docs/" becomes "docs".
        TZipEntry entry{index, ZipEntryPath(name), name.endsWith(u'/') || name.endsWith(u'\\'), 0};
        // Empty means absolute, stepping up, or naming nothing, as "./" does.
        if (entry.Path.isEmpty()) {
            list.Error = QStringLiteral("The entry \"%1\" would be written outside the folder.").arg(name);
            return list;
        }
        // An entry is refused on this ground only when libzip reports its encryption method.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            list.Error = QStringLiteral("The entry \"%1\" is encrypted.").arg(name);
            return list;
        }
        // A missing stated size counts as too large, because WriteEntry relies on the size as its
        // cap.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(limits.EntryBytes)) {
            list.Error = QStringLiteral("The entry \"%1\" is too large.").arg(name);
            return list;
        }
        entry.Size = static_cast<qint64>(stat.size);
        // Each size is at most EntryBytes and the total is checked after every addition, so the
        // sum cannot grow far past TotalBytes.
        total += entry.Size;
        if (total > limits.TotalBytes) {
            list.Error = QStringLiteral("The archive is too large.");
            return list;
        }
        list.Entries.append(entry);
    }
    return list;
}

// A folder inside the target, made when missing, one level at a time after the level above was found
// inside the target; none when it would lie outside (a link inside the target pointing elsewhere),
// and then nothing is made.
std::optional<QString> MadeFolderInside(const QString& root, const QString& relativeFolder)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // An empty canonical path means the root does not exist; then nothing is made.
    if (canonicalRoot.isEmpty())
        return std::nullopt;
    const auto inside = [&](const QString& path) {
        // The comparison adds "/" so that "/tmp/outer" does not count as lying inside "/tmp/out".
        return path == canonicalRoot || path.startsWith(canonicalRoot + u'/');
    };
    QString current = canonicalRoot;
    // cleanPath folds "a/./b" and "a/../b"; a leading ".." survives and is refused. A file at top
    // level has the parent ".", which is skipped, so nothing is made.
    for (const QString& part : QDir::cleanPath(relativeFolder).split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return std::nullopt;
        const QFileInfo next(current + u'/' + part);
        // isSymLink also catches a dangling link, for which exists() is false. Its canonical path
        // is empty, so it is refused.
        if (next.exists() || next.isSymLink()) {
            const QString real = next.canonicalFilePath();
            if (!next.isDir() || real.isEmpty() || !inside(real))
                return std::nullopt;
            // The walk goes on from the resolved path, so the next level is checked against where
            // a link really leads.
            current = real;
        } else if (QDir(current).mkdir(part)) {
            // A folder made just now is no link, so its plain path stays inside.
            current = next.filePath();
        } else {
            return std::nullopt;
        }
    }
    // Callers only test whether a value is present.
    return QDir::cleanPath(QDir(root).filePath(relativeFolder));
}

// Writes one entry; empty on success, else the reason.
QString WriteEntry(zip_t* archive, const TZipEntry& entry, const QString& root)
{
    // Makes the entry's parent folders first; for "a.pdf" that parent is ".", and nothing is made.
    if (!MadeFolderInside(root, QFileInfo(entry.Path).path()))
        return QStringLiteral("Could not write \"%1\" inside the folder.").arg(entry.Path);
    const QString fileName = QDir(root).filePath(entry.Path);
    // An existing link where the file belongs is refused rather than written through.
    if (QFileInfo(fileName).isSymLink())
        return QStringLiteral("\"%1\" is a link; it is not replaced.").arg(entry.Path);
    const TZipFile source(zip_fopen_index(archive, entry.Index, 0));
    if (!source)
        return ArchiveError(archive);
    // QSaveFile writes to a temporary file and replaces the target only on commit. An early return
    // drops the temporary and leaves any old file as it was.
    QSaveFile target(fileName);
    if (!target.open(QIODevice::WriteOnly))
        return target.errorString();
    // Left uninitialized because each read fills the part that is written.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        const zip_int64_t read =
            zip_fread(source.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (read < 0)
            return QString::fromUtf8(zip_file_strerror(source.get()));
        if (read == 0)
            break;
        written += read;
        // The stated size is all an entry may hold, whatever its compressed data unpacks to.
        if (written > entry.Size)
            return QStringLiteral("The entry \"%1\" holds more than it states.").arg(entry.Path);
        if (target.write(buffer.constData(), read) != read)
            return target.errorString();
    }
    if (!target.commit())
        return target.errorString();
    return {};
}

} // namespace

// Examples: "docs\.\a.pdf" gives "docs/a.pdf", "docs//a.pdf" gives "docs/a.pdf", and "\x" or "C:x"
// gives empty. Any ".." step gives empty, even "a/../b".
QString ZipEntryPath(const QString& entryName)
{
    QString name = entryName;
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/') || IsDriveName(name))
        return {};
    QStringList steps;
    for (const QString& step : name.split(u'/', Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".."))
            return {};
        if (step != QLatin1String("."))
            steps.append(step);
    }
    return steps.join(u'/');
}

TZipExtraction ExtractZip(const QString& archiveName, const QString& folder, const TZipLimits& limits)
{
    TZipExtraction result;
    int openError = 0;
    // QFile::encodeName gives the name in the file system's 8-bit encoding, as zip_open expects.
    const TZipArchive archive(zip_open(QFile::encodeName(archiveName).constData(), ZIP_RDONLY, &openError));
    if (!archive) {
        result.Error = OpenError(openError);
        return result;
    }
    const TEntryList list = CheckedEntries(archive.get(), limits);
    if (!list.Error.isEmpty()) {
        result.Error = list.Error;
        return result;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        result.Error = QStringLiteral("Could not create the folder %1.").arg(folder);
        return result;
    }
    for (const TZipEntry& entry : list.Entries) {
        // A folder entry may come after the files inside it; WriteEntry makes their parents
        // anyway.
        if (entry.Folder) {
            if (!MadeFolderInside(folder, entry.Path)) {
                result.Error = QStringLiteral("Could not create \"%1\" inside the folder.").arg(entry.Path);
                return result;
            }
            continue;
        }
        result.Error = WriteEntry(archive.get(), entry, folder);
        if (!result.Error.isEmpty())
            return result;
        // Only written files are listed, not folder entries.
        result.Files.append(entry.Path);
    }
    result.Ok = true;
    return result;
}
