/*
 * Routes every launch through a replaceable TDesktop whose real form uses Qt's desktop services or
 * xdg-open, QProcess without a shell, and xdg-mime. LaunchFile tries in order: the Notepad alias,
 * an existing file (programs started, other files opened), an address with a scheme, and a bare
 * name found on PATH. LaunchProgram starts the program directly with its parameters split as a
 * shell would split them. GetAssociatedProgram goes from extension to MIME type, to xdg-mime's
 * default desktop id, to the .desktop file in the application folders, to its Exec line and
 * finally the program. The Launch functions show an error box on failure.
 */
#include "util/launch.h"

#include "util/messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <utility>

namespace {

// A hung command then gives no value instead of blocking the window forever.
constexpr int kCommandTimeoutMs = 5000;

class TRealDesktop : public TDesktop
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        // The desktop services need the window system; a program without it still has xdg-open.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QDesktopServices::openUrl(url);
        // FullyEncoded hands xdg-open the address as one plain ASCII argument.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    }

    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }

    std::optional<QString> RunCommand(const QString& program, const QStringList& arguments) override
    {
        // A tool missing from PATH gives no value without any process being started.
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return std::nullopt;
        QProcess process;
        process.start(path, arguments);
        if (!process.waitForFinished(kCommandTimeoutMs)) {
            process.kill();
            // Waiting after the kill keeps the QProcess from being destroyed while its child still
            // runs.
            process.waitForFinished();
            return std::nullopt;
        }
        // A crash or a non-zero exit counts as failure. Output is decoded with the local 8-bit
        // encoding.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    QStringList ApplicationFolders() override
    {
        return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    }
};

TRealDesktop realDesktop;
// Null until SetDesktop installs a desktop, which is not owned here.
TDesktop* currentDesktop = nullptr;

void ShowLaunchError(const QString& text)
{
    MsgBox(text, QStringLiteral("Launch Error"), mbOK | mbIconError);
}

// Windows callers name Notepad; here it stands for the desktop's text editor.
bool IsTextEditorAlias(const QString& program)
{
    // Trimmed and case-insensitive, so "NOTEPAD.EXE" matches; a path to Notepad does not.
    const QString name = program.trimmed();
    return name.compare(QStringLiteral("notepad.exe"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("notepad"), Qt::CaseInsensitive) == 0;
}

QString Unquoted(const QString& text)
{
    // Only one pair of outer quotes is removed: "\"a b.txt\"" gives a b.txt, and a lone quote
    // stays.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

bool StartTextEditor()
{
    const QString editor = GetAssociatedProgram(QStringLiteral(".txt"));
    return !editor.isEmpty() && Desktop().StartDetached(editor, {});
}

bool OpenInTextEditor(const QString& parameters)
{
    const QString file = Unquoted(parameters.trimmed());
    if (file.isEmpty())
        return StartTextEditor();
    // The whole parameter string is one file name, made absolute against the working folder. It is
    // handed to OpenUrl, so the desktop's handler for that file's type opens it.
    return Desktop().OpenUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

// "mailto:...", "https://..." and the like; a scheme of one letter would be a Windows drive.
std::optional<QUrl> LinkAddress(const QString& name)
{
    // At least two characters come before the colon, so "C:\x" is not taken for a scheme, while
    // "mailto:x" is.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (!scheme.match(name).hasMatch())
        return std::nullopt;
    const QUrl url(name, QUrl::TolerantMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

bool IsProgramFile(const QFileInfo& file)
{
    // Needs both the executable bit and a MIME type derived from application/x-executable; any
    // other file is opened, not run.
    return file.isFile() && file.isExecutable() &&
           QMimeDatabase().mimeTypeForFile(file).inherits(QStringLiteral("application/x-executable"));
}

bool OpenExistingFile(const QFileInfo& file)
{
    if (IsProgramFile(file))
        return Desktop().StartDetached(file.absoluteFilePath(), {});
    return Desktop().OpenUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool OpenDocumentOrProgram(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    if (IsTextEditorAlias(name))
        return StartTextEditor();
    const QFileInfo file(name);
    // An existing file wins over reading the name as an address.
    if (file.exists())
        return OpenExistingFile(file);
    if (const std::optional<QUrl> link = LinkAddress(name))
        return Desktop().OpenUrl(*link);
    // A name with "/" is a path. Only a bare name is looked up on PATH.
    if (!name.contains(u'/')) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return Desktop().StartDetached(program, {});
    }
    return false;
}

bool StartProgram(const QString& program, const QString& parameters)
{
    if (IsTextEditorAlias(program))
        return OpenInTextEditor(parameters);
    if (program.trimmed().isEmpty())
        return false;
    // splitCommand groups quoted words: a "b c" gives the two arguments a and b c. No shell runs,
    // so variables and wildcards stay literal.
    return Desktop().StartDetached(program, QProcess::splitCommand(parameters));
}

QString MimeTypeOfExtension(const QString& extension)
{
    if (extension.trimmed().isEmpty())
        return QString();
    // "txt" and ".txt" are treated alike. The dummy name is matched by extension only, so no file
    // is read; the default type means the extension is unknown.
    const QString dotted = extension.startsWith(u'.') ? extension : u'.' + extension;
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + dotted, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

// The desktop file id xdg-mime names for the type, e.g. "org.gnome.gedit.desktop".
QString DefaultApplication(const QString& mimeType)
{
    const std::optional<QString> output = Desktop().RunCommand(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!output)
        return QString();
    // Only the first line is used, and of a ";" list only its first id.
    const QString id = output->section(u'\n', 0, 0).section(u';', 0, 0).trimmed();
    // An id is a file name; anything else would lead the lookup out of the application folders.
    if (!id.endsWith(QStringLiteral(".desktop")) || id.contains(u'/'))
        return QString();
    return id;
}

// A desktop file id names a file of an application folder, its subfolders joined by "-".
QString FindDesktopFile(const QString& id, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // A file directly in the folder is tried first; otherwise a file "kde/foo.desktop" below
        // it matches the id "kde-foo.desktop". The earlier folder wins.
        if (QFileInfo(dir.filePath(id)).isFile())
            return dir.filePath(id);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (dir.relativeFilePath(path).replace(u'/', u'-') == id)
                return path;
        }
    }
    return QString();
}

// The Exec value of the [Desktop Entry] group; the action groups have commands of their own.
QString ExecLine(const QString& desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Each group header switches the flag, so keys before any header are ignored.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // "Exec = gedit %U" gives "gedit %U". A comment line "#Exec=..." does not match, because
        // its key reads "#Exec".
        if (inEntry && equals > 0 && line.left(equals).trimmed() == QStringLiteral("Exec"))
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

QString ProgramOfCommandLine(const QString& commandLine)
{
    if (commandLine.startsWith(u'"'))
        return commandLine.mid(1).section(u'"', 0, 0);
    return commandLine.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
}

} // namespace

TDesktop& Desktop()
{
    return currentDesktop ? *currentDesktop : realDesktop;
}

TDesktop* SetDesktop(TDesktop* desktop)
{
    // Returning the previous desktop lets a test put it back when done.
    return std::exchange(currentDesktop, desktop);
}

bool LaunchBrowser(const QString& address, bool askFirst)
{
    if (askFirst && ConfirmMsg(QStringLiteral("Connect to the Internet now?"), mbYesNo) != idYes)
        return false;
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (url.isValid() && Desktop().OpenUrl(url))
        return true;
    ShowLaunchError(QStringLiteral("Could not start your Internet browser"));
    return false;
}

bool LaunchFile(const QString& name)
{
    if (OpenDocumentOrProgram(name))
        return true;
    ShowLaunchError(QStringLiteral("Could not launch ") + name);
    return false;
}

bool LaunchProgram(const QString& program, const QString& parameters)
{
    if (StartProgram(program, parameters))
        return true;
    ShowLaunchError(QStringLiteral("Could not launch ") + program);
    return false;
}

QString GetAssociatedProgram(const QString& extension)
{
    const QString mimeType = MimeTypeOfExtension(extension);
    if (mimeType.isEmpty())
        return QString();
    const QString id = DefaultApplication(mimeType);
    if (id.isEmpty())
        return QString();
    const QString desktopFile = FindDesktopFile(id, Desktop().ApplicationFolders());
    if (desktopFile.isEmpty())
        return QString();
    // A missing Exec line reaches here as empty and yields empty.
    return ProgramOfCommandLine(ExecLine(desktopFile));
}
