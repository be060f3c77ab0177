#pragma once
// A handheld reached through a folder: a mounted device or a folder synchronised with one stands for
// the device's file system, its root "\" being the folder. Device paths are found in the folder
// without regard to case, as the device's file system does, and never lead outside it: ".." and
// links pointing elsewhere are refused.
//
// What the device itself would do is left to the companion program running on it:
// - Run writes the command line, one line ending in CR LF, into the request file
//   "\My Documents\tallyhour-request.txt", which the companion picks up;
// - RegistryString reads the optional INI file "\registry.ini", whose sections are the registry
//   keys and whose entries are their values:
//       [\PMail\Attachments]
//       TopDir=\Storage Card
// No device is connected while the folder is not set or does not exist.

#include "handheld/handheld_device.h"

inline constexpr const char* kHandheldRequestFile = "\\My Documents\\tallyhour-request.txt";
inline constexpr const char* kHandheldRegistryFile = "\\registry.ini";

class TFolderDevice : public THandheldDevice
{
public:
    explicit TFolderDevice(const QString& folder);

    THandheldInfo Open() override;
    QString ProgramFilesFolder() override;
    QString RegistryString(const QString& key, const QString& name) override;
    QStringList FindFiles(const QString& deviceFolder, const QString& pattern) override;
    void CopyToDevice(const QString& desktopFile, const QString& deviceFolder) override;
    void CopyFromDevice(const QString& deviceFile, const QString& desktopFolder) override;
    void DeleteFile(const QString& deviceFile) override;
    void Run(const QString& commandLine) override;

    // The file in the folder that a device path stands for, found without regard to case where it
    // exists. Throws EDeviceError when no device is connected or the path would lead outside.
    QString LocalPath(const QString& devicePath) const;

private:
    void RequireConnected() const;
    bool Connected() const;

    QString folder_;
};
