/*
 * Checks how TConfig picks and creates its folders during Initialize, under the fixture's
 * temporary home. ConfigFoldersTest can replace the system folder lookup with one built from that
 * home, so a test can hide the Documents or Common Documents folder before Initialize runs.
 * Results are read back from the config's path fields, the error log in DataPath and the boxes the
 * prompter recorded. Other tests cover moving old files out of the AppData folder, the short date
 * format and the objects made at construction.
 */
#include "config_fixture.h"

#include "config/localizer.h"
#include "util/errors.h"
#include "util/log_file.h"

namespace {

class ConfigFoldersTest : public ConfigTest
{
protected:
    // The system folders under the temporary home; a folder passed as false is unknown (empty).
    TSpecialFolders Folders(bool documents, bool common) const
    {
        TSpecialFolders folders;
        folders.Documents = documents ? home.File("Documents/") : QString();
        folders.CommonDocuments = common ? home.File(".local/share/") : QString();
        // AppData and FallbackRoot are always set. With no Documents folder the user folder lands
        // under root/, as in root/Quorvane/.
        folders.AppData = home.File(".config/");
        folders.FallbackRoot = home.File("root/");
        return folders;
    }

    void StartWith(const TSpecialFolders& folders)
    {
        // The lambda holds its own copy of folders, so the lookup stays valid after StartWith
        // returns. It must be installed before Initialize, which uses it.
        config->SetFolderLookup([folders] { return folders; });
        config->Initialize();
    }

    // ReadText gives an empty string if the log is missing, so a contains() check then fails
    // rather than crashing.
    QString ErrorLog() const { return ReadText(config->DataPath + "QvhErrors.log"); }
};

TEST_F(ConfigFoldersTest, FoldersAndFilesLieInTheHomeFolders)
{
    config->Initialize();

    EXPECT_EQ(config->UserDataPath, UserFolder());
    EXPECT_EQ(config->MachineDataPath, MachineFolder());
    EXPECT_EQ(config->DataPath, DataFolder());
    EXPECT_EQ(config->UserIniFile, UserFolder() + "QvTallyhour.ini");
    EXPECT_EQ(config->MachineIniFile, MachineFolder() + "QvTallyhour.ini");
    EXPECT_EQ(config->Mail->MachineDataPath, MachineFolder());
    EXPECT_TRUE(config->AppPath.endsWith('/'));
    EXPECT_TRUE(QFileInfo(config->UserDataPath).isDir());
    EXPECT_TRUE(QFileInfo(config->DataPath).isDir());
    EXPECT_EQ(ErrorLogFile(), DataFolder() + "QvhErrors.log");
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

TEST_F(ConfigFoldersTest, MissingDocumentsFolderFallsBackAndIsLogged)
{
    StartWith(Folders(false, true));

    EXPECT_EQ(config->UserDataPath, home.File("root/Quorvane/"));
    EXPECT_TRUE(QFileInfo(config->UserDataPath).isDir());
    EXPECT_EQ(config->MachineDataPath, MachineFolder());
    EXPECT_TRUE(ErrorLog().contains("Could not locate My Documents folder"));
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

TEST_F(ConfigFoldersTest, MissingCommonFolderUsesTheUserFolderAndIsLogged)
{
    StartWith(Folders(true, false));

    // With no common folder the machine folder is made inside the user folder, giving
    // Documents/Quorvane/Quorvane/.
    EXPECT_EQ(config->MachineDataPath, UserFolder() + "Quorvane/");
    EXPECT_EQ(config->DataPath, UserFolder() + "Quorvane/Tallyhour/");
    EXPECT_EQ(config->Mail->MachineDataPath, config->MachineDataPath);
    EXPECT_TRUE(ErrorLog().contains("Could not locate Common Documents folder"));
    EXPECT_FALSE(ErrorLog().contains("My Documents"));
}

TEST_F(ConfigFoldersTest, GetUserDataPathRaisesWithoutADocumentsFolder)
{
    // No Initialize here: GetUserDataPath itself throws when the lookup gives no Documents folder.
    config->SetFolderLookup([this] { return Folders(false, true); });
    EXPECT_THROW(config->GetUserDataPath(), TError);
}

TEST_F(ConfigFoldersTest, MachineFolderThatCannotBeMadeIsReported)
{
    // A plain file at the machine folder's path stops the folder from being made. The box that
    // reports this is answered with idOK.
    WriteFile(home.File(".local/share/Quorvane"), "a file where the folder belongs");
    prompter.AnswerButton(idOK);

    config->Initialize();

    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0].Caption, "Missing folder");
    EXPECT_EQ(prompter.Messages()[0].Text, "Documents folder does not exist.");
}

TEST_F(ConfigFoldersTest, OldFilesMoveToTheUserFolderWithoutReplacingNewerOnes)
{
    // The old ini has no newer copy, so it is moved and its LastLogin is read. The csv already has
    // a newer copy, so the old csv stays where it is.
    WriteFile(home.File(".config/Quorvane/QvTallyhour.ini"), "[Defaults]\r\nLastLogin=old\r\n");
    WriteFile(home.File(".config/Quorvane/DefaultTimeSheet.csv"), "old rows");
    WriteFile(UserFolder() + "DefaultTimeSheet.csv", "current rows");

    config->Initialize();

    EXPECT_FALSE(QFile::exists(home.File(".config/Quorvane/QvTallyhour.ini")));
    EXPECT_EQ(config->LastLogin, "old");
    EXPECT_EQ(ReadText(UserFolder() + "DefaultTimeSheet.csv"), "current rows");
    EXPECT_TRUE(QFile::exists(home.File(".config/Quorvane/DefaultTimeSheet.csv")));
}

TEST_F(ConfigFoldersTest, ShortDateFormatShowsTheMonthAsANumber)
{
    // TearDown restores the saved format, so this change stays inside this test.
    SetShortDateFormat("dd-MMM-yyyy");
    config->Initialize();
    EXPECT_EQ(ShortDateFormat(), "dd-MM-yyyy");
}

TEST_F(ConfigFoldersTest, CreationGivesTheOwnedObjects)
{
    // Checked without Initialize, so construction alone makes these objects.
    ASSERT_TRUE(config->Mail);
    ASSERT_TRUE(config->Localizer);
    ASSERT_TRUE(config->Mail->Translate);
    EXPECT_EQ(config->Mail->Translate("Write error"), "Write error");
    EXPECT_EQ(config->SQLTrue, "1");
    EXPECT_EQ(config->SQLFalse, "0");
}

} // namespace
