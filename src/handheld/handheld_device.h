#pragma once
// A handheld the synchronisation talks to: the few operations it needs of the device's file system
// and program start. Device paths are absolute, with backslashes ("\My Documents\timehistce.csv"),
// as the device writes them. Every operation throws EDeviceError when no device is connected or the
// device refuses.

#include "util/errors.h"

#include <QString>
#include <QStringList>

class EDeviceError : public TError
{
public:
    using TError::TError;
};

// What opening the device tells about it.
struct THandheldInfo
{
    // The kind of device ("Folder" for a folder standing for one).
    QString Platform;
    // Where it is reached (the folder, for a folder-backed device).
    QString Location;
};

class THandheldDevice
{
public:
    virtual ~THandheldDevice() = default;

    // Connects and reads the device's system information.
    virtual THandheldInfo Open() = 0;
    // The device's program files folder; empty when the device does not say.
    virtual QString ProgramFilesFolder() = 0;
    // A text value of the device's registry under the local machine root; empty when there is none.
    virtual QString RegistryString(const QString& key, const QString& name) = 0;
    // The names of the files in a device folder that match a name pattern ("*" and "?" allowed),
    // without regard to case; empty when the folder does not exist.
    virtual QStringList FindFiles(const QString& deviceFolder, const QString& pattern) = 0;
    // Copies a desktop file into a device folder under its own name, replacing a file there.
    virtual void CopyToDevice(const QString& desktopFile, const QString& deviceFolder) = 0;
    // Copies a device file into a desktop folder under its own name, replacing a file there.
    virtual void CopyFromDevice(const QString& deviceFile, const QString& desktopFolder) = 0;
    // Deletes a device file; a file that is not there is no error.
    virtual void DeleteFile(const QString& deviceFile) = 0;
    // Starts a program on the device: the command line names the program and its parameters.
    virtual void Run(const QString& commandLine) = 0;
};
