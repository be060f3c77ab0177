#pragma once
// Handing web addresses, documents and programs to the desktop, and finding the program the
// desktop opens a kind of file with.
//
// On this platform the shell's open action is the desktop's URL opener (xdg-open), programs are
// started directly - never through a shell, so no file name can smuggle in a command - and the
// file associations are those of xdg-mime and the .desktop files of the XDG application folders.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// What launching needs from the desktop. Tests install their own so that nothing is really started.
class TDesktop
{
public:
    virtual ~TDesktop() = default;
    // Hands a web address, a mail link or a local file to the desktop; false when that failed.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Starts a program without waiting for it; false when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
    // Runs a command to its end and returns its standard output; no value when it could not run.
    virtual std::optional<QString> RunCommand(const QString& program, const QStringList& arguments) = 0;
    // The folders holding .desktop files, the one that wins first.
    virtual QStringList ApplicationFolders() = 0;
};

// The desktop in use: the real one unless another is installed.
TDesktop& Desktop();
// Installs a desktop (not owned); nullptr restores the real one. Returns the one installed before.
TDesktop* SetDesktop(TDesktop* desktop);

// Opens a web address in the browser, after asking "Connect to the Internet now?" when askFirst.
bool LaunchBrowser(const QString& address, bool askFirst);
// Opens a document, a link ("mailto:...", "https://...") or starts a program.
bool LaunchFile(const QString& name);
// Starts a program with a parameter string, split into arguments as a shell would split it.
// "notepad.exe" (or "notepad") stands for the desktop's text editor: the whole parameter string is
// the one file it opens, as Notepad takes it, and the desktop opens that file; without parameters
// the editor registered for plain text is started.
bool LaunchProgram(const QString& program, const QString& parameters);
// The program the desktop opens files of the extension (".sql") with; empty when none is registered.
// When the command line starts with a double quote, the text up to the next one; else its first word.
QString GetAssociatedProgram(const QString& extension);
