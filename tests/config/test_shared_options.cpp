/*
 * Tests how TConfig exchanges shared options with a division's record through a fake store
 * installed with SetSharedOptionsStore. LoadOptions fetches the record. When the record's stamp is
 * newer than SharedConfigTimeStamp, it is applied and its transfer file is removed. Otherwise its
 * text stays in the transfer file unapplied, and an empty record applies the file left by the last
 * save. SaveOptions merges the settings into the transfer file, sends the result to the store and
 * keeps the file. Further tests cover the lock entry, transfer file names, the reports folder
 * choice, file permissions, write errors and malformed or oversized input.
 */
#include "config_fixture.h"

#include "config/localizer.h"

#include <functional>

namespace {

// Tests publish at this stamp, before it or one second after it, to choose between the newer and
// not-newer paths.
const QDateTime kMonday(QDate(2024, 3, 4), QTime(9, 0));

class SharedOptionsTest : public ConfigTest
{
protected:
    // Initialize runs before the fake store is installed, so every load and save inside a test
    // goes to store.
    void SetUp() override
    {
        ConfigTest::SetUp();
        config->Initialize();
        SetSharedOptionsStore(&store);
    }

    // Sets the record that the store returns on the next fetch.
    void Publish(const QString& text, const QDateTime& stamp) { store.Record = {text, stamp}; }

    // Gives the transfer file of the current division; an empty DivisionID gives the general file.
    QString TransferFile() const { return config->TransferFileName(config->DivisionID); }

    TFakeSharedStore store;
};

TEST_F(SharedOptionsTest, WithoutADatabaseTheRecordIsEmptyAndStampedNow)
{
    // With no store, a fetch yields empty text stamped with the current time, and a write must not
    // throw.
    SetSharedOptionsStore(nullptr);
    const QDateTime before = QDateTime::currentDateTime();
    const TSharedOptions fetched = ReadSharedOptions("North");
    EXPECT_TRUE(fetched.Text.isEmpty());
    EXPECT_GE(fetched.TimeStamp, before);
    EXPECT_NO_THROW(WriteSharedOptions("[Options]\r\n", "North"));
}

TEST_F(SharedOptionsTest, ANewerRecordIsAppliedAndItsFileRemoved)
{
    Publish("[Options]\r\nEmployeeTerm=Staff\r\n", kMonday);
    config->LoadOptions();

    EXPECT_EQ(config->EmployeeTerm, "Staff");
    EXPECT_EQ(config->SharedConfigTimeStamp, kMonday);
    EXPECT_FALSE(QFile::exists(TransferFile()));
}

TEST_F(SharedOptionsTest, ARecordNotNewerIsKeptOnDiskButNotApplied)
{
    Publish("[Options]\r\nEmployeeTerm=Staff\r\nTimesheetRows=12\r\n", kMonday);
    config->LoadOptions();

    // An equal stamp and an earlier stamp are both not newer. The earlier values and
    // SharedConfigTimeStamp stay as they were, while the transfer file takes the new text.
    for (const QDateTime& stamp : {kMonday, kMonday.addSecs(-60)}) {
        Publish("[Options]\r\nEmployeeTerm=Crew\r\nTimesheetRows=3\r\n", stamp);
        config->LoadOptions();

        EXPECT_EQ(config->EmployeeTerm, "Staff");
        EXPECT_EQ(config->TimesheetRows, 12);
        EXPECT_EQ(config->SharedConfigTimeStamp, kMonday);
        EXPECT_EQ(TIniFile(TransferFile()).ReadString("Options", "EmployeeTerm", ""), "Crew");
    }

    // One second later counts as newer, so Crew is applied.
    Publish("[Options]\r\nEmployeeTerm=Crew\r\n", kMonday.addSecs(1));
    config->LoadOptions();
    EXPECT_EQ(config->EmployeeTerm, "Crew");
}

TEST_F(SharedOptionsTest, NoRecordAppliesTheFileLeftByTheLastSave)
{
    config->DivisionID = "North";
    config->TaskTerm = "Activity";
    // The save leaves North's transfer file on disk. The empty record published next makes
    // LoadOptions apply that file, which restores Activity.
    config->SaveOptions();
    config->TaskTerm = "Task";

    Publish(QString(), kMonday);
    config->LoadOptions();

    EXPECT_EQ(config->TaskTerm, "Activity");
}

TEST_F(SharedOptionsTest, SaveSendsTheFileAndKeepsIt)
{
    config->DivisionID = "North";
    // Seeds the file with keys that SaveOptions does not write itself; they must be carried into
    // the sent text.
    WriteFile(TransferFile(), "[MailOptions]\r\nPreferredRelay=backup\r\n[Security]\r\nSecurity=1\r\n");
    config->SharedConfigTimeStamp = kMonday;
    config->ClientTerm = "Patron";

    config->SaveOptions();

    ASSERT_EQ(store.Writes, 1);
    EXPECT_EQ(store.WrittenDivision, "North");
    const TIniFile sent = [&] {
        TIniFile ini;
        ini.SetText(store.WrittenText);
        return ini;
    }();
    EXPECT_EQ(sent.ReadString("Options", "ClientTerm", ""), "Patron");
    EXPECT_EQ(sent.ReadString("Settings", "Build", ""), "5.121");
    EXPECT_EQ(sent.ReadString("MailOptions", "PreferredRelay", ""), "backup")
        << "keys this save does not know are carried";
    EXPECT_EQ(sent.ReadString("Security", "Security", ""), "1");
    // No lock entry goes out with the sent text.
    EXPECT_FALSE(sent.ValueExists("Locks", "Config"));
    // The sent text uses CR/LF line ends.
    EXPECT_TRUE(store.WrittenText.contains("\r\n"));
    EXPECT_TRUE(QFile::exists(TransferFile()));
    // Saving leaves the received stamp unchanged.
    EXPECT_EQ(config->SharedConfigTimeStamp, kMonday);
}

TEST_F(SharedOptionsTest, LockEntryIsWrittenToTheGeneralFileAndReadBack)
{
    // A semicolon inside the login checks that the user;time entry is split at its last semicolon.
    config->LoginID = "ops;team";
    // One millisecond earlier gives a margin, so the read-back time cannot fall before it.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    config->LockConfig(false);

    const QString entry = TIniFile(config->TransferFileName("")).ReadString("Locks", "Config", "");
    EXPECT_TRUE(entry.startsWith("ops;team;"));
    // The time part has the length of the yyyy-MM-dd hh:mm:ss.zzz pattern.
    EXPECT_EQ(entry.size(), QString("ops;team;yyyy-MM-dd hh:mm:ss.zzz").size());

    // With no store, LoadOptions reads the lock back from the general file.
    SetSharedOptionsStore(nullptr);
    config->LoadOptions();
    EXPECT_EQ(config->ConfigLockUser, "ops;team");
    EXPECT_GE(config->ConfigLockTime, before);

    config->LockConfig(true);
    // After unlocking, Config is present with an empty value, because the x default is not
    // returned.
    EXPECT_EQ(TIniFile(config->TransferFileName("")).ReadString("Locks", "Config", "x"), "");
}

TEST_F(SharedOptionsTest, MalformedLockEntryGivesNoTime)
{
    // The user part still comes through when the time part does not parse.
    Publish("[Locks]\r\nConfig=jdoe;not a time\r\n", kMonday);
    config->LoadOptions();
    EXPECT_EQ(config->ConfigLockUser, "jdoe");
    EXPECT_FALSE(config->ConfigLockTime.isValid());
}

TEST_F(SharedOptionsTest, DivisionIDsNeverLeaveTheDataFolder)
{
    // Traversal forms, a separator and an encoded slash must each map into the data folder with
    // the QvTallyhour.ini suffix.
    for (const QString& division :
         {QString("../../escape"), QString("a/b"), QString("a%2Fb"), QString("..")}) {
        const QFileInfo file(config->TransferFileName(division));
        EXPECT_EQ(file.absolutePath(), QDir(DataFolder()).absolutePath()) << division.toStdString();
        EXPECT_TRUE(file.fileName().endsWith("QvTallyhour.ini"));
    }
    // A raw slash and its encoded form must not give the same file.
    EXPECT_NE(config->TransferFileName("a/b"), config->TransferFileName("a%2Fb"));
    EXPECT_EQ(config->TransferFileName("North"), DataFolder() + "NorthQvTallyhour.ini");
    EXPECT_EQ(config->TransferFileName(""), DataFolder() + "QvTallyhour.ini");
}

TEST_F(SharedOptionsTest, LanguageFileIsTakenFromTheDataFolder)
{
    Publish("[Options]\r\nLanguage=French\r\n", kMonday);
    config->LoadOptions();
    EXPECT_EQ(config->Localizer->LanguageFile, DataFolder() + "Languages/French.lng");

    // Only the last path component of the language name is used, placed under Languages in the
    // data folder.
    Publish("[Options]\r\nLanguage=../../../etc/passwd\r\n", kMonday.addSecs(1));
    config->LoadOptions();
    EXPECT_EQ(config->Localizer->LanguageFile, DataFolder() + "Languages/passwd.lng");
}

// Name labels the case, Stored is the ReportsPath text to publish, ExistingFolders are created
// before the load, and Expected is the resulting ReportsPath.
struct TReportsCase
{
    const char* Name;
    const char* Stored; // "%home%" stands for the temporary home
    std::vector<const char*> ExistingFolders;
    const char* Expected;
};

class ReportsPathTest : public SharedOptionsTest, public ::testing::WithParamInterface<TReportsCase>
{
protected:
    // Replaces the %home% marker with the temporary home path.
    QString Expand(const QString& text) const { return QString(text).replace("%home%", home.Path()); }
};

TEST_P(ReportsPathTest, FirstExistingFolderWins)
{
    // Puts the program folder inside the temporary home so its Reports folder can be created
    // there.
    config->AppPath = home.File("app/");
    for (const char* folder : GetParam().ExistingFolders)
        QDir().mkpath(Expand(folder));
    Publish("[Options]\r\nReportsPath=" + Expand(GetParam().Stored) + "\r\n", kMonday);

    config->LoadOptions();

    EXPECT_EQ(config->ReportsPath, Expand(GetParam().Expected));
}

// A stored folder that exists wins. Otherwise the data folder's Reports is tried, then the program
// folder's Reports, and each result ends in a slash. When nothing exists, the data folder's
// Reports is still the answer.
INSTANTIATE_TEST_SUITE_P(
    Folders, ReportsPathTest,
    ::testing::Values(
        TReportsCase{"StoredExists", "%home%/own", {"%home%/own", "%home%/app/Reports"}, "%home%/own/"},
        TReportsCase{"StoredMissing", "%home%/gone", {}, "%home%/.local/share/Quorvane/Tallyhour/Reports/"},
        TReportsCase{"DataFolderFirst",
                     "",
                     {"%home%/.local/share/Quorvane/Tallyhour/Reports", "%home%/app/Reports"},
                     "%home%/.local/share/Quorvane/Tallyhour/Reports/"},
        TReportsCase{"ProgramFolderNext", "", {"%home%/app/Reports"}, "%home%/app/Reports/"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SharedOptionsTest, ReportsPathIsStoredEmptyForTheDataFolderAndWithoutSlashOtherwise)
{
    // A path equal to the data folder's Reports is stored empty; any other path is stored without
    // its trailing slash.
    config->ReportsPath = DataFolder() + "Reports/";
    config->SaveOptions();
    EXPECT_EQ(TIniFile(TransferFile()).ReadString("Options", "ReportsPath", "x"), "");

    config->ReportsPath = home.File("own/");
    config->SaveOptions();
    EXPECT_EQ(TIniFile(TransferFile()).ReadString("Options", "ReportsPath", ""), home.File("own"));
}

TEST_F(SharedOptionsTest, FilesHoldingAPasswordAreForTheOwnerOnly)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

    config->SaveMachineOptions();
    config->SaveOptions();
    config->DivisionID = "North";
    Publish("[MailOptions]\r\nEMailPassword=00\r\n", kMonday);
    // A stamp equal to the published one means the record is received but not applied, so North's
    // file stays on disk to be checked.
    config->SharedConfigTimeStamp = kMonday; // received, not applied: the file stays
    config->LoadOptions();

    // The machine file, the general file and the division file must each be owner read/write with
    // no group or other bits.
    for (const QString& file : {config->MachineIniFile, config->TransferFileName(""), TransferFile()}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        const QFileDevice::Permissions permissions = QFile::permissions(file);
        EXPECT_EQ(permissions & ownerOnly, ownerOnly) << file.toStdString();
        EXPECT_EQ(permissions & others, QFileDevice::Permissions()) << file.toStdString();
    }
}

// Field returns a reference to the config member that names the file or folder. Suffix is appended
// to the blocked path, Save runs the save, and Caption is the expected message caption.
struct TSaveFailureCase
{
    const char* Name;
    std::function<QString&(TConfig&)> Field; // the file or folder name the save uses
    const char* Suffix;
    std::function<void(TConfig&)> Save;
    const char* Caption;
};

class SaveFailureTest : public SharedOptionsTest, public ::testing::WithParamInterface<TSaveFailureCase>
{
};

TEST_P(SaveFailureTest, FailedSaveIsShownWithItsCaption)
{
    const QString blocker = home.File("blocker");
    // A plain file where a folder is needed makes the save's write fail.
    WriteFile(blocker, "a file where a folder belongs");
    // The User case sets UserIniFile to home/blocker/QvTallyhour.ini, and the Shared case sets
    // DataPath to home/blocker/.
    GetParam().Field(*config) = blocker + "/" + GetParam().Suffix;
    // Presets the answer to the single error message the save is expected to show.
    prompter.AnswerButton(idOK);

    GetParam().Save(*config);

    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0].Caption, GetParam().Caption);
    EXPECT_TRUE(prompter.Messages()[0].Text.contains(blocker)) << prompter.Messages()[0].Text.toStdString();
    // A failed local write sends nothing to the store.
    EXPECT_EQ(store.Writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveFailureTest,
    ::testing::Values(TSaveFailureCase{"Machine", [](TConfig& c) -> QString& { return c.MachineIniFile; },
                                       "QvTallyhour.ini", [](TConfig& c) { c.SaveMachineOptions(); },
                                       "Machine settings write error"},
                      TSaveFailureCase{"User", [](TConfig& c) -> QString& { return c.UserIniFile; },
                                       "QvTallyhour.ini", [](TConfig& c) { c.SaveUserOptions(); },
                                       "User settings write error"},
                      TSaveFailureCase{"Shared", [](TConfig& c) -> QString& { return c.DataPath; }, "",
                                       [](TConfig& c) { c.SaveOptions(); }, "Write error"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Malformed content, written as the machine, the user and the shared file at once.
struct TMalformedCase
{
    const char* Name;
    QByteArray Content;
};

class MalformedFileTest : public SharedOptionsTest, public ::testing::WithParamInterface<TMalformedCase>
{
};

TEST_P(MalformedFileTest, LoadsWithDefaultsForWhatIsMissing)
{
    // The same bytes go into all three files. With no store set, LoadOptions reads the shared file
    // from disk.
    WriteFile(config->MachineIniFile, GetParam().Content);
    WriteFile(config->UserIniFile, GetParam().Content);
    WriteFile(TransferFile(), GetParam().Content);
    SetSharedOptionsStore(nullptr);

    TConfig& loaded = Restart();
    loaded.LoadOptions();

    // Every checked setting must keep its built-in default, and no message may be shown.
    EXPECT_EQ(loaded.Protocol, "mysql");
    EXPECT_EQ(loaded.IPAddress, "127.0.0.1");
    EXPECT_EQ(loaded.LastLogin, "Administrator");
    EXPECT_EQ(loaded.Language, "English");
    EXPECT_EQ(loaded.EmployeeTerm, "Employee");
    EXPECT_DOUBLE_EQ(loaded.HoursPerDay, 8.0);
    EXPECT_EQ(loaded.DataPath, DataFolder());
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

// Puts every byte value from 0 to 255 on one line, then gives TimesheetRows a value made of
// non-text bytes.
QByteArray BinaryBytes()
{
    QByteArray bytes("[Options]\r\n");
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes + "\r\nTimesheetRows=\xff\xfe\x00\x01\r\n";
}

// The cases are keys without a section, lines without an equals sign, broken or empty section
// headers, raw bytes, a broken byte-order mark and an empty file.
INSTANTIATE_TEST_SUITE_P(
    Contents, MalformedFileTest,
    ::testing::Values(
        TMalformedCase{"NoSection", "Protocol=sqlite\r\nEmployeeTerm=Staff\r\nHoursPerDay=6\r\n"},
        TMalformedCase{"NoEquals", "[Options]\r\nProtocol\r\nEmployeeTerm\r\n=Staff\r\n"},
        TMalformedCase{"OtherSections", "[Defaults\r\nLastLogin=x\r\n[]\r\nLanguage=French\r\n"},
        TMalformedCase{"Binary", BinaryBytes()}, TMalformedCase{"BrokenBom", "\xff\xfe[\x00O\x00"},
        TMalformedCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SharedOptionsTest, DuplicateKeysTakeTheFirst)
{
    // Neither the repeated key nor the differently cased section and key replace the first value.
    Publish("[Options]\r\nEmployeeTerm=First\r\nEmployeeTerm=Second\r\n[options]\r\nEMPLOYEETERM=Third\r\n",
            kMonday);
    config->LoadOptions();
    EXPECT_EQ(config->EmployeeTerm, "First");
}

TEST_F(SharedOptionsTest, AMegabyteLineLoadsWithoutHarm)
{
    // Each oversized value is 1 << 20 = 1048576 characters long.
    const QByteArray huge(1 << 20, 'q');
    WriteFile(config->MachineIniFile, "[Options]\r\nProtocol=" + huge + "\r\nDBPassword=" + huge + "\r\n");
    Publish("[Options]\r\nHoursPerDay=" + QString(1 << 20, '9') + "\r\nLanguage=" + QString(huge) + "\r\n",
            kMonday);

    config->LoadMachineOptions();
    config->LoadOptions();

    // Text settings keep their full length; only the numeric setting falls back to its default.
    EXPECT_EQ(config->Protocol.size(), 1 << 20);
    EXPECT_DOUBLE_EQ(config->HoursPerDay, 8.0) << "a number beyond any double is no setting";
    EXPECT_EQ(config->Language.size(), 1 << 20);
}

} // namespace
