// A folder standing for a handheld: device paths reach the folder's files without regard to case and
// never lead outside it; without the folder every operation fails as with no device connected.
#include "handheld/folder_device.h"

#include "fake_companion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Name labels a failure; Run calls one device operation with arguments that do not matter, since
// the call must fail first.
struct TOperation
{
    const char* Name;
    std::function<void(TFolderDevice&)> Run;
};

// One entry per device operation, so that each one is checked for failing when no folder is there.
const TOperation kOperations[] = {
    {"open", [](TFolderDevice& d) { d.Open(); }},
    {"program files folder", [](TFolderDevice& d) { d.ProgramFilesFolder(); }},
    {"registry", [](TFolderDevice& d) { d.RegistryString("\\PMail\\Attachments", "TopDir"); }},
    {"find files", [](TFolderDevice& d) { d.FindFiles("\\My Documents", "*.csv"); }},
    {"copy to device", [](TFolderDevice& d) { d.CopyToDevice("/etc/hostname", "\\My Documents"); }},
    {"copy from device",
     [](TFolderDevice& d) { d.CopyFromDevice("\\My Documents\\a.csv", QDir::tempPath()); }},
    {"delete", [](TFolderDevice& d) { d.DeleteFile("\\My Documents\\a.csv"); }},
    {"run", [](TFolderDevice& d) { d.Run("\"\\Program Files\\x.exe\""); }},
};

TEST(FolderDevice, EveryOperationFailsWithoutTheFolder)
{
    QTemporaryDir parent;
    // An empty path, a blank path and a folder that does not exist all count as no device.
    for (const QString& folder : {QString(), QString("  "), parent.filePath("unplugged")}) {
        TFolderDevice device(folder);
        for (const TOperation& operation : kOperations)
            EXPECT_THROW(operation.Run(device), EDeviceError)
                << operation.Name << " in '" << folder.toStdString() << "'";
    }
    // No failed operation may create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(parent.filePath("unplugged")));
}

TEST(FolderDevice, PathsLeadingOutsideTheFolderAreRefused)
{
    QTemporaryDir parent;
    const QString root = parent.filePath("device");
    QDir().mkpath(root + "/My Documents");
    // escape links back to the parent folder and dangling.csv to secret.txt outside the device.
    // Following either would leave the folder.
    QFile::link(parent.path(), root + "/My Documents/escape");
    QFile::link(parent.filePath("secret.txt"), root + "/My Documents/dangling.csv");
    TFolderDevice device(root);

    // Escapes by .. segments, through a link, through a dangling link, by mixing / with \\, and by
    // a drive letter.
    for (const QString& path :
         {QString("\\..\\secret.txt"), QString("\\My Documents\\..\\..\\secret.txt"),
          QString("\\My Documents\\escape\\secret.txt"), QString("\\My Documents\\dangling.csv"),
          QString("\\My Documents\\a/../../secret.txt"), QString("\\C:\\secret.txt")}) {
        EXPECT_THROW(device.LocalPath(path), EDeviceError) << path.toStdString();
        EXPECT_THROW(device.CopyToDevice("/etc/hostname", path), EDeviceError) << path.toStdString();
    }
    EXPECT_THROW(device.CopyFromDevice("\\My Documents\\dangling.csv", parent.path()), EDeviceError);
    EXPECT_THROW(device.DeleteFile("\\My Documents\\escape\\secret.txt"), EDeviceError);
    // Nothing was created outside the device folder: neither secret.txt nor a copied hostname.
    EXPECT_FALSE(QFileInfo::exists(parent.filePath("secret.txt")));
    EXPECT_FALSE(QFileInfo::exists(parent.filePath("hostname")));
}

TEST(FolderDevice, NamesAreFoundWithoutRegardToCase)
{
    DeviceFolder folder;
    // Stored in upper case, and looked up below in other cases.
    folder.Write("MY DOCUMENTS/TimeHistCE.CSV", "history");
    TFolderDevice device(folder.Path());

    EXPECT_EQ(device.ProgramFilesFolder(), "\\Program Files");
    // Found names come back as they are stored on disk, not as they were asked for.
    EXPECT_EQ(device.FindFiles("\\program files\\TALLYHOUR", "tallyhour.nsb"), QStringList{"Tallyhour.nsb"});
    EXPECT_EQ(device.FindFiles("\\My Documents", "timehistce.csv"), QStringList{"TimeHistCE.CSV"});
    EXPECT_TRUE(device.FindFiles("\\Storage Card", "*.csv").isEmpty());

    QTemporaryDir desktop;
    device.CopyFromDevice("\\My Documents\\timehistce.csv", desktop.path());
    QFile copy(desktop.filePath("timehistce.csv"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "history");

    device.DeleteFile("\\my documents\\TIMEHISTCE.csv");
    EXPECT_FALSE(folder.Exists("MY DOCUMENTS/TimeHistCE.CSV"));
    // Deleting a file that is already gone does not throw; a throw would fail the test.
    device.DeleteFile("\\my documents\\TIMEHISTCE.csv");
}

TEST(FolderDevice, CopiesReplaceTheFileAndMakeTheFolder)
{
    DeviceFolder folder;
    QTemporaryDir desktop;
    QFile list(desktop.filePath("clientsce.csv"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("\"C1\"\r\n");
    list.close();
    TFolderDevice device(folder.Path());

    // An older, longer file is replaced whole, with no tail of the old content left.
    folder.Write("My Documents/clientsce.csv", "old and longer");
    device.CopyToDevice(list.fileName(), "\\My Documents");
    // The folder Storage Card\\Lists does not exist yet and is created by the copy.
    device.CopyToDevice(list.fileName(), "\\Storage Card\\Lists");
    EXPECT_EQ(folder.Read("My Documents/clientsce.csv"), "\"C1\"\r\n");
    EXPECT_EQ(folder.Read("Storage Card/Lists/clientsce.csv"), "\"C1\"\r\n");
    EXPECT_THROW(device.CopyFromDevice("\\My Documents\\missing.csv", desktop.path()), EDeviceError);
}

TEST(FolderDevice, RunningAProgramWritesItsCommandLineIntoTheRequestFile)
{
    DeviceFolder folder;
    TFolderDevice device(folder.Path());

    // The command line is written to the request file with CR LF appended.
    device.Run("\"\\Program Files\\Tallyhour\\Tallyhour.nsb\" \"/S\" \"E1\"");
    EXPECT_EQ(folder.Read("My Documents/tallyhour-request.txt"),
              "\"\\Program Files\\Tallyhour\\Tallyhour.nsb\" \"/S\" \"E1\"\r\n");
    // A command containing a line break is refused, and the earlier request is left unchanged.
    EXPECT_THROW(device.Run("\"x.exe\"\r\n\"other.exe\""), EDeviceError);
    EXPECT_EQ(folder.Read("My Documents/tallyhour-request.txt"),
              "\"\\Program Files\\Tallyhour\\Tallyhour.nsb\" \"/S\" \"E1\"\r\n");
}

TEST(FolderDevice, RegistryValuesComeFromTheRegistryFile)
{
    DeviceFolder folder;
    TFolderDevice device(folder.Path());
    // Without registry.ini a value reads as an empty string, not an error.
    EXPECT_EQ(device.RegistryString("\\PMail\\Attachments", "TopDir"), "");

    folder.Write("registry.ini", "[\\PMail\\Attachments]\r\nTopDir=\\Storage Card\r\n");
    // Section and key names match regardless of case.
    EXPECT_EQ(device.RegistryString("\\pmail\\attachments", "topdir"), "\\Storage Card");
    EXPECT_EQ(device.RegistryString("\\PMail\\Attachments", "Other"), "");
    EXPECT_EQ(device.Open().Platform, "Folder");
}

} // namespace
