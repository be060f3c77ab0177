/*
 * Maps the device's backslash paths onto entries of a desktop folder and carries out the device
 * operations there. LocalPath is the route from a device path to a desktop file: DevicePathParts
 * splits and screens the path, EntryIgnoringCase resolves each part against the folder's real
 * entries, and RealPath with IsInside checks that each existing part stays inside the folder's
 * canonical path. Every operation but Open resolves its paths through LocalPath, so each first
 * requires the folder to exist. Copies go through CopyFileContents, whose QSaveFile replaces the
 * target only once the whole copy has succeeded.
 */
#include "handheld/folder_device.h"

#include "config/localizer.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A device path; ProgramFilesFolder reports it only while it exists as a folder.
const QString kProgramFiles = QStringLiteral("\\Program Files");

// The last non-empty part: "\My Documents\timehistce.csv" gives "timehistce.csv", and "\a\b\"
// gives "b".
QString DeviceName(const QString& devicePath)
{
    return devicePath.section(u'\\', -1, -1, QString::SectionSkipEmpty);
}

// The parts of a device path, "." dropped. A part that would climb out of its folder, name a drive
// or hold a separator of the desktop's file system is refused.
QStringList DevicePathParts(const QString& devicePath)
{
    QStringList parts;
    // Empty parts are skipped, so the leading "\" and doubled backslashes add nothing; "" or "\"
    // gives no parts, and LocalPath then returns the root itself.
    for (const QString& part : devicePath.split(u'\\', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") || part.contains(u'/') || part.contains(u':') ||
            part.contains(QChar(0)))
            throw EDeviceError(
                TranslateMsg(QStringLiteral("The device path %1 leads outside the device.")).arg(devicePath));
        parts << part;
    }
    return parts;
}

// The entry of folder whose name is name without regard to case: the exact one when it exists, else
// the first that matches, else name itself (for a file about to be made).
QString EntryIgnoringCase(const QString& folder, const QString& name)
{
    const QString exact = folder + u'/' + name;
    // exists() follows links, so a dangling link reads as missing; isSymLink keeps it, so the link
    // itself is returned and then checked by LocalPath.
    if (QFileInfo(exact).exists() || QFileInfo(exact).isSymLink())
        return exact;
    // Hidden and system entries are listed too, so they can be matched by name.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + entry;
    // With no match, later parts of a missing folder build on the name as given.
    return exact;
}

bool IsInside(const QString& path, const QString& root)
{
    // The '/' keeps a sibling out: "/data/dev2" is not inside "/data/dev".
    return path == root || path.startsWith(root + u'/');
}

// Where an existing entry or a link really points.
QString RealPath(const QFileInfo& info)
{
    // A dangling link has no canonical path, so its cleaned target is used instead.
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.symLinkTarget());
}

void CopyFileContents(const QString& source, const QString& target)
{
    QFile in(source);
    QSaveFile out(target);
    // Each failure throws; the uncommitted QSaveFile is then discarded and any old target is left
    // as it was.
    const auto fail = [&](const QString& reason) {
        throw EDeviceError(
            TranslateMsg(QStringLiteral("Could not copy %1 to %2: %3"))
                .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), reason));
    };
    if (!in.open(QIODevice::ReadOnly))
        fail(in.errorString());
    if (!out.open(QIODevice::WriteOnly))
        fail(out.errorString());
    while (!in.atEnd()) {
        // Copies in 64 KiB blocks (1 << 16 bytes).
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            fail(in.errorString());
        if (out.write(block) != block.size())
            fail(out.errorString());
    }
    // Only here is the target replaced.
    if (!out.commit())
        fail(out.errorString());
}

} // namespace

// A folder of blanks trims to empty and so counts as no device.
TFolderDevice::TFolderDevice(const QString& folder) : folder_(folder.trimmed()) {}

bool TFolderDevice::Connected() const
{
    // Checked on every call, so a folder removed later makes the next operation throw.
    return !folder_.isEmpty() && QFileInfo(folder_).isDir();
}

void TFolderDevice::RequireConnected() const
{
    if (!Connected())
        throw EDeviceError(TranslateMsg(QStringLiteral("No device is connected.")));
}

QString TFolderDevice::LocalPath(const QString& devicePath) const
{
    RequireConnected();
    // The root resolved through links, so it compares with RealPath's canonical results.
    const QString root = QFileInfo(folder_).canonicalFilePath();
    QString path = root;
    // Each part is matched inside the path resolved so far, and checked before the next is
    // appended, so a link in the middle cannot carry later parts elsewhere; missing parts are
    // neither matched nor checked.
    for (const QString& part : DevicePathParts(devicePath)) {
        path = EntryIgnoringCase(path, part);
        const QFileInfo info(path);
        if ((info.exists() || info.isSymLink()) && !IsInside(RealPath(info), root))
            throw EDeviceError(
                TranslateMsg(QStringLiteral("The device path %1 leads outside the device.")).arg(devicePath));
    }
    return path;
}

THandheldInfo TFolderDevice::Open()
{
    RequireConnected();
    return {QStringLiteral("Folder"), QDir::toNativeSeparators(QFileInfo(folder_).absoluteFilePath())};
}

QString TFolderDevice::ProgramFilesFolder()
{
    // Returns the device path, not the desktop one.
    return QFileInfo(LocalPath(kProgramFiles)).isDir() ? kProgramFiles : QString();
}

QString TFolderDevice::RegistryString(const QString& key, const QString& name)
{
    const QString file = LocalPath(QString::fromLatin1(kHandheldRegistryFile));
    if (!QFileInfo(file).isFile())
        return QString();
    // An absent key or value reads as empty.
    return TIniFile(file).ReadString(key, name, QString());
}

QStringList TFolderDevice::FindFiles(const QString& deviceFolder, const QString& pattern)
{
    const QDir folder(LocalPath(deviceFolder));
    if (!folder.exists())
        return {};
    // Without QDir::CaseSensitive the pattern matches names regardless of case.
    return folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
}

void TFolderDevice::CopyToDevice(const QString& desktopFile, const QString& deviceFolder)
{
    // A folder that cannot be made shows up as the copy failing to open its target.
    QDir().mkpath(LocalPath(deviceFolder));
    // The target goes through LocalPath as well, so a file of other case there is replaced.
    CopyFileContents(desktopFile, LocalPath(deviceFolder + u'\\' + QFileInfo(desktopFile).fileName()));
}

void TFolderDevice::CopyFromDevice(const QString& deviceFile, const QString& desktopFolder)
{
    const QString source = LocalPath(deviceFile);
    if (!QFileInfo(source).isFile())
        throw EDeviceError(TranslateMsg(QStringLiteral("The device has no file %1."))
                               .arg(QDir::toNativeSeparators(deviceFile)));
    // The desktop copy is named after the device path's last part, as the caller spelled it.
    CopyFileContents(source, QDir(desktopFolder).filePath(DeviceName(deviceFile)));
}

void TFolderDevice::DeleteFile(const QString& deviceFile)
{
    QFile file(LocalPath(deviceFile));
    // A missing file is no error; a dangling link is removed itself.
    if ((file.exists() || QFileInfo(file).isSymLink()) && !file.remove())
        throw EDeviceError(TranslateMsg(QStringLiteral("Could not delete %1 on the device: %2"))
                               .arg(deviceFile, file.errorString()));
}

void TFolderDevice::Run(const QString& commandLine)
{
    if (commandLine.contains(u'\r') || commandLine.contains(u'\n'))
        throw EDeviceError(TranslateMsg(QStringLiteral("A command line for the device must be one line.")));
    const QString requestFile = LocalPath(QString::fromLatin1(kHandheldRequestFile));
    // The request's folder is made if missing.
    QDir().mkpath(QFileInfo(requestFile).absolutePath());
    QSaveFile request(requestFile);
    // Through QSaveFile the request file appears complete in one step.
    if (!request.open(QIODevice::WriteOnly) ||
        request.write((commandLine + QStringLiteral("\r\n")).toUtf8()) < 0 || !request.commit())
        throw EDeviceError(TranslateMsg(QStringLiteral("Could not start %1 on the device: %2"))
                               .arg(commandLine, request.errorString()));
}
