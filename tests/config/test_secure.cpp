/*
 * Runs as parameterised database tests through TALLYHOUR_DATABASE_TESTS and checks how TSecure
 * handles the Security switch in the Options section of the general Config record, which is the
 * row whose DivisionID is empty. RefreshSecurity brings that record into the general transfer file
 * and reads the switch from it. UpdateSecurity writes the switch back to the general record and
 * leaves division rows untouched. Each test seeds rows with PutRecord, drives TSecure and the
 * global Config, then reads the stored row back with StoredRecord. The last two tests cover the
 * administrator password's default and how it is stored in the machine file.
 */
#include "config/config.h"
#include "config/secure.h"
#include "config/shared_options.h"
#include "data/data_module.h"
#include "data/sql.h"
#include "platform/ini_file.h"

#include "config_fixture.h"
#include "support/database_test.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Fixed LastUpdate stamp for seeded rows, so a row that still carries exactly this value was never
// rewritten.
const QDateTime kMonday(QDate(2024, 3, 4), QTime(9, 0));

class SecuritySwitch : public DatabaseTest
{
protected:
    // Inserts a raw Config row; an empty division makes it the general record. Bound parameters
    // keep the ini text, with its CR/LF and brackets, out of the SQL.
    void PutRecord(const QString& division, const QString& text) const
    {
        Exec("INSERT INTO Config (ini, DivisionID, LastUpdate) VALUES (:ini, :division, :lastUpdate)",
             {{":ini", text}, {":division", division}, {":lastUpdate", kMonday}});
    }

    // Returns a default TSharedOptions when no row matches, so callers get empty Text instead of
    // an error.
    static TSharedOptions StoredRecord(const QString& division)
    {
        TRows rows = Open(DM->qry1, "SELECT ini, LastUpdate FROM Config WHERE DivisionID = :division",
                          {{":division", division}});
        if (!rows.Next())
            return {};
        return {rows.Text("ini"), rows.DateTime("LastUpdate")};
    }

    // Parses the stored text as ini with a false default, so a missing row or a missing key both
    // read as off.
    static bool StoredSwitch(const QString& division)
    {
        TIniFile ini;
        ini.SetText(StoredRecord(division).Text);
        return ini.ReadBool("Options", "Security", false);
    }

    // An empty division yields the general transfer file's name.
    static QString GeneralFile() { return Config->TransferFileName(QString()); }
};

TEST_P(SecuritySwitch, ADatabaseWithoutAGeneralRecordReadsSecurityAsOff)
{
    // Only a division row exists and there is no general record, so the preset true must be
    // replaced with off.
    PutRecord("North", "[Options]\r\nSecurity=1\r\n");
    TSecure secure;
    secure.Security = true;
    secure.RefreshSecurity();
    EXPECT_FALSE(secure.Security);
}

TEST_P(SecuritySwitch, TheGeneralRecordIsBroughtToTheGeneralFileAndReadFromIt)
{
    PutRecord("", "[Options]\r\nSecurity=1\r\nEmployeeTerm=Staff\r\n");
    TSecure secure;
    secure.RefreshSecurity();
    EXPECT_TRUE(secure.Security);
    // RefreshSecurity leaves the general file on disk, so its other keys stay readable.
    EXPECT_EQ(TIniFile(GeneralFile()).ReadString("Options", "EmployeeTerm", ""), "Staff") << "the file stays";
}

TEST_P(SecuritySwitch, AnAdministratorWithADivisionChangesOnlyTheGeneralRecord)
{
    PutRecord("", "[Options]\r\nEmployeeTerm=Staff\r\n");
    PutRecord("North", "[Options]\r\nSecurity=0\r\nEmployeeTerm=Crew\r\n");
    // An administrator working in a division must still have UpdateSecurity target the general
    // record, not North's.
    Config->DivisionID = "North";
    Config->SecurityLevel = u'A';
    TSecure secure;
    secure.RefreshSecurity();

    secure.Security = true;
    secure.UpdateSecurity();

    EXPECT_TRUE(StoredSwitch(""));
    EXPECT_EQ(TIniFile(GeneralFile()).ReadString("Options", "EmployeeTerm", ""), "Staff");
    const TSharedOptions north = StoredRecord("North");
    // North's text and LastUpdate both match the inserted values, which shows that its row was not
    // rewritten.
    EXPECT_EQ(north.Text, "[Options]\r\nSecurity=0\r\nEmployeeTerm=Crew\r\n");
    EXPECT_EQ(north.TimeStamp, kMonday);

    // A fresh TSecure sees the switch only through the database, as another computer would.
    TSecure otherComputer;
    otherComputer.RefreshSecurity();
    EXPECT_TRUE(otherComputer.Security);
}

TEST_P(SecuritySwitch, TheOptionsSaveOfAUserWithoutDivisionCarriesTheSwitchAlong)
{
    TSecure secure;
    secure.Security = true;
    // No DivisionID is set, so the following SaveOptions writes the general record and has to keep
    // the switch just written.
    secure.UpdateSecurity();
    Config->SaveOptions();

    EXPECT_TRUE(StoredSwitch(""));
}

// The general record as another version of the program, and a lock, may have left it.
const QString kGeneralRecord =
    QStringLiteral("[Options]\r\nSecurity=1\r\nEmployeeTerm=Staff\r\nArchiveDays=30\r\n"
                   "[Locks]\r\nConfig=ANN;2024-03-04 09:00:00.000\r\n"
                   "[Plugins]\r\nLedger=on\r\n");

// The keys of the general record that the program itself never writes.
void ExpectKeysTheProgramDoesNotWrite(const QString& storedText)
{
    TIniFile stored;
    stored.SetText(storedText);
    EXPECT_TRUE(stored.ReadBool("Options", "Security", false)) << storedText.toStdString();
    EXPECT_EQ(stored.ReadString("Locks", "Config", ""), "ANN;2024-03-04 09:00:00.000");
    EXPECT_EQ(stored.ReadString("Options", "ArchiveDays", ""), "30");
    EXPECT_EQ(stored.ReadString("Plugins", "Ledger", ""), "on");
}

TEST_P(SecuritySwitch, OptionsSavedTwiceAfterAnAppliedFetchKeepTheKeysTheProgramDoesNotWrite)
{
    PutRecord("", kGeneralRecord);
    TSecure secure;
    Config->LoadOptions();
    // LoadOptions applies the newer general record and removes its file before RefreshSecurity
    // reads the switch.
    secure.RefreshSecurity();
    ASSERT_TRUE(secure.Security);

    // Each OK of the options window: the window fetches the options when it opens, OK saves them.
    for (int ok = 1; ok <= 2; ++ok) {
        // Two rounds show that a save following a save still keeps the keys that came only from
        // the first fetch.
        Config->LoadOptions();
        Config->SaveOptions();
        SCOPED_TRACE(ok);
        ExpectKeysTheProgramDoesNotWrite(StoredRecord("").Text);
    }
    EXPECT_EQ(Config->EmployeeTerm, "Staff");

    TSecure nextStart;
    nextStart.RefreshSecurity();
    EXPECT_TRUE(nextStart.Security);
}

TEST_P(SecuritySwitch, ChangingTheSwitchAfterAnAppliedFetchKeepsTheRestOfTheGeneralRecord)
{
    PutRecord("", kGeneralRecord);
    Config->LoadOptions();
    // With the file gone, UpdateSecurity has only the stored record to start from when it keeps
    // the other keys.
    ASSERT_FALSE(QFile::exists(GeneralFile())) << "the applied fetch removes the file";
    TSecure secure;

    secure.Security = false;
    secure.UpdateSecurity();

    TIniFile stored;
    stored.SetText(StoredRecord("").Text);
    EXPECT_FALSE(stored.ReadBool("Options", "Security", true));
    EXPECT_EQ(stored.ReadString("Options", "EmployeeTerm", ""), "Staff");
    EXPECT_EQ(stored.ReadString("Plugins", "Ledger", ""), "on");
}

TEST_P(SecuritySwitch, WithoutTheDatabaseTheLocalFileDecides)
{
    // When disconnected, both calls fall back to the local general file; none exists yet, so the
    // first read gives off.
    DM->Disconnect();
    TSecure secure;
    secure.RefreshSecurity();
    EXPECT_FALSE(secure.Security) << "no file: off";

    secure.Security = true;
    secure.UpdateSecurity();
    secure.Security = false;
    secure.RefreshSecurity();
    EXPECT_TRUE(secure.Security);

    ASSERT_TRUE(DM->ConnectToDB());
    // After reconnecting, the general record is still empty, so the earlier write reached only the
    // file.
    EXPECT_TRUE(StoredRecord("").Text.isEmpty()) << "writing without a database changes only the local file";
}

TALLYHOUR_DATABASE_TESTS(SecuritySwitch);

class AdministratorPasswordSetting : public ConfigTest
{
};

TEST_F(AdministratorPasswordSetting, DefaultsToTulipAndIsStoredShiftedInTheMachineFile)
{
    config->Initialize();
    EXPECT_EQ(config->AdministratorPassword, "tulip");

    config->AdministratorPassword = "b3gonia'=";
    config->SaveMachineOptions();
    const QString stored =
        TIniFile(config->MachineIniFile).ReadString("Options", "AdministratorPassword", "");
    // The stored value is non-empty and lacks the plain text, yet Restart reads back the original,
    // so the machine file holds a transformed form.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("b3gonia"));
    // The group and other read bits must both be clear.
    EXPECT_EQ(QFile::permissions(config->MachineIniFile) & (QFile::ReadGroup | QFile::ReadOther), 0);

    EXPECT_EQ(Restart().AdministratorPassword, "b3gonia'=");
}

TEST_F(AdministratorPasswordSetting, AnEmptyStoredValueGivesTheDefault)
{
    config->Initialize();
    // An empty stored value falls back to the default instead of yielding an empty password.
    WriteFile(config->MachineIniFile, "[Options]\r\nAdministratorPassword=\r\n");
    EXPECT_EQ(Restart().AdministratorPassword, "tulip");
}

} // namespace
