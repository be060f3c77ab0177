#pragma once
// The companion program of a handheld, as far as the desktop sees it: a folder laid out as the
// device's file system, and a watcher that answers the request file by writing the time history.

#include "handheld/folder_device.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

// A device folder with the companion and its run-time installed under \Program Files.
class DeviceFolder
{
public:
    DeviceFolder() { Install(); }

    QString Path() const { return dir_.path(); }
    QString File(const QString& relative) const { return dir_.filePath(relative); }

    void Install(const QString& programFolder = "Program Files") const
    {
        Write(programFolder + "/Tallyhour/Tallyhour.nsb", "program");
        Write(programFolder + "/nsbasic/basic.exe", "run-time");
    }
    void Remove(const QString& relative) const { QFile::remove(File(relative)); }
    void RemoveFolder(const QString& relative) const { QDir(File(relative)).removeRecursively(); }
    void Write(const QString& relative, const QByteArray& content) const
    {
        const QString path = File(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    QByteArray Read(const QString& relative) const
    {
        QFile file(File(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool Exists(const QString& relative) const { return QFileInfo::exists(File(relative)); }

private:
    QTemporaryDir dir_;
};

// Watches the request file of a device folder; when a request comes, keeps its command line, takes
// the request away and writes the history it was given (nothing while History is unset).
class FakeCompanion
{
public:
    explicit FakeCompanion(const DeviceFolder& device) : device_(device)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(1);
    }

    std::optional<QByteArray> History;
    QString CommandLine;
    int Requests = 0;

private:
    void Poll()
    {
        const QString request = device_.File("My Documents/tallyhour-request.txt");
        QFile file(request);
        if (!file.open(QIODevice::ReadOnly))
            return;
        CommandLine = QString::fromUtf8(file.readAll());
        file.close();
        QFile::remove(request);
        ++Requests;
        if (!History)
            return;
        // Written under another name and renamed, so the desktop never sees half a history.
        QSaveFile history(device_.File("My Documents/timehistce.csv"));
        if (history.open(QIODevice::WriteOnly)) {
            history.write(*History);
            history.commit();
        }
    }

    const DeviceFolder& device_;
    QTimer timer_;
};
