/*
 * Checks how TConfig reads, defaults, limits and writes its options through INI files on disk.
 * Each test starts from a configuration that has called Initialize. It then either writes a shared
 * transfer file or the machine file and calls the matching load, or it sets fields, saves all
 * three stores and reads them back through the configuration from Restart. Table-driven cases
 * cover the clamping of grid settings, every stored field and passwords of awkward text. A
 * German-locale fixture checks that real numbers and time stamps are written with a point and read
 * with a point or a comma.
 */
#include "config_fixture.h"

#include <QLocale>
#include <QVariant>
#include <functional>

namespace {

class ConfigOptionsTest : public ConfigTest
{
protected:
    // Initialize runs after the base SetUp, so every test here starts from an initialized
    // configuration and only then loads or saves.
    void SetUp() override
    {
        ConfigTest::SetUp();
        config->Initialize();
    }

    // Applies a shared record as the transfer file on disk, the way it arrives without a database.
    void LoadShared(const QByteArray& text)
    {
        // The record is written under the transfer file name for the current DivisionID and then
        // read by LoadOptions.
        WriteFile(config->TransferFileName(config->DivisionID), text);
        config->LoadOptions();
    }

    // Writes the text as the machine INI file and loads the machine options from it.
    void LoadMachine(const QByteArray& text)
    {
        WriteFile(config->MachineIniFile, text);
        config->LoadMachineOptions();
    }
};

// No option file is written before the load, so each value checked here is the built-in default.
// ReportsPath follows from the data folder rather than a fixed text.
TEST_F(ConfigOptionsTest, EmptyFilesGiveTheDefaults)
{
    config->LoadOptions();
    const TConfig& c = *config;

    EXPECT_EQ(c.ServerPort, "0");
    EXPECT_EQ(c.Protocol, "mysql");
    EXPECT_EQ(c.DataBaseName, "qvhs");
    EXPECT_EQ(c.DBUserName, "root");
    EXPECT_EQ(c.DBPassword, "");
    EXPECT_EQ(c.IPAddress, "127.0.0.1");
    EXPECT_EQ(c.LastLogin, "Administrator");
    EXPECT_EQ(c.QRCompanyFile, "");
    EXPECT_TRUE(c.ShowTips);
    EXPECT_EQ(c.StartingTip, 1);
    EXPECT_EQ(
        QStringList({c.ActionTerm, c.EmployeeTerm, c.ClientTerm, c.PhaseTerm, c.ProjectTerm, c.TaskTerm}),
        QStringList({"Action", "Employee", "Client", "Phase", "Project", "Task"}));
    EXPECT_EQ(c.Language, "English");
    EXPECT_EQ(c.InvoicePrefix, "");
    EXPECT_EQ(c.BackupTimerInterval, 60);
    EXPECT_EQ(c.TimesheetEntryPeriod, 1);
    EXPECT_EQ(c.MaxSickDays, 3);
    EXPECT_EQ(c.TimesheetRows, 10);
    EXPECT_EQ(c.TimesheetAccountColumnWidth, 0);
    EXPECT_EQ(c.StartOfWeek, 1);
    EXPECT_DOUBLE_EQ(c.HoursPerWeek, 40.0);
    EXPECT_DOUBLE_EQ(c.HoursPerDay, 8.0);
    EXPECT_DOUBLE_EQ(c.Round, 0.001);
    EXPECT_TRUE(c.AutoBackup && c.NoHolidaysOnWeekends && c.HideEquipment && c.HidePhaseColumn &&
                c.HideActionColumn && c.AllowUserReporting && c.ManagersEditTimesheets && c.Rounding);
    EXPECT_FALSE(c.HideCommentsColumn || c.DailyComments || c.ForceTask || c.RoundUp || c.SendEmailReminders);
    EXPECT_EQ(c.Font.Name, "Segoe UI");
    EXPECT_EQ(c.Font.Size, 8);
    EXPECT_EQ(c.Mail->HostAddress, "mail");
    EXPECT_EQ(c.Mail->SMTPPort, 25);
    EXPECT_FALSE(c.Mail->dteLastCheck.isValid());
    EXPECT_FALSE(c.ConfigLockTime.isValid());
    EXPECT_EQ(c.ReportsPath, DataFolder() + "Reports/");
}

// One stored text, with the TimesheetRows and TimesheetAccountColumnWidth values expected after
// loading it into both keys.
struct TClampCase
{
    const char* Stored;
    quint16 Rows;
    quint16 AccountWidth;
};

class ConfigClampTest : public ConfigOptionsTest, public ::testing::WithParamInterface<TClampCase>
{
};

// The same text goes into both keys, so one case shows how each field treats it. For example "5"
// keeps 5 rows but raises the width to 10, while "0" gives 1 row and leaves the width at 0.
TEST_P(ConfigClampTest, RowsAndAccountWidthAreKeptUsable)
{
    const QByteArray stored = GetParam().Stored;
    LoadShared("[Options]\r\nTimesheetRows=" + stored + "\r\nTimesheetAccountColumnWidth=" + stored + "\r\n");
    EXPECT_EQ(config->TimesheetRows, GetParam().Rows);
    EXPECT_EQ(config->TimesheetAccountColumnWidth, GetParam().AccountWidth);
}

// Across these cases rows never drop below 1, a nonzero width below 10 is raised to 10, a zero
// width stays 0, and 250 passes unchanged in both fields.
INSTANTIATE_TEST_SUITE_P(StoredValues, ConfigClampTest,
                         ::testing::Values(TClampCase{"0", 1, 0}, TClampCase{"1", 1, 10},
                                           TClampCase{"5", 5, 10}, TClampCase{"9", 9, 10},
                                           TClampCase{"10", 10, 10}, TClampCase{"250", 250, 250},
                                           // outside 16 bits: the default, not a wrapped number
                                           TClampCase{"-1", 10, 0}, TClampCase{"70000", 10, 0},
                                           TClampCase{"many", 10, 0}));

// Empty values for the six terms count as unset and give back the same default words as an empty
// file.
TEST_F(ConfigOptionsTest, EmptyTermsTakeTheDefaultWords)
{
    LoadShared("[Options]\r\nActionTerm=\r\nEmployeeTerm=\r\nClientTerm=\r\nPhaseTerm=\r\nProjectTerm=\r\n"
               "TaskTerm=\r\n");
    EXPECT_EQ(QStringList({config->ActionTerm, config->EmployeeTerm, config->ClientTerm, config->PhaseTerm,
                           config->ProjectTerm, config->TaskTerm}),
              QStringList({"Action", "Employee", "Client", "Phase", "Project", "Task"}));
}

// DailyComments=1 forces HideCommentsColumn on even though the file stores 0. With DailyComments
// off, the stored 0 is kept.
TEST_F(ConfigOptionsTest, DailyCommentsAlwaysHideTheCommentsColumn)
{
    LoadShared("[Options]\r\nDailyComments=1\r\nHideCommentsColumn=0\r\n");
    EXPECT_TRUE(config->HideCommentsColumn);

    // The stored time stamp is cleared before the second load, so LoadOptions takes in the
    // rewritten file rather than keeping the previous values.
    config->SharedConfigTimeStamp = QDateTime();
    LoadShared("[Options]\r\nDailyComments=0\r\nHideCommentsColumn=0\r\n");
    EXPECT_FALSE(config->HideCommentsColumn);
}

// DataPath in the machine file is ignored and the fixture's data folder stays. An empty IPAddr
// keeps the loopback default, while Protocol is taken as written.
TEST_F(ConfigOptionsTest, MachineFileCannotMoveTheDataFolder)
{
    LoadMachine("[Options]\r\nDataPath=/somewhere/else/\r\nIPAddr=\r\nProtocol=sqlite\r\n");
    EXPECT_EQ(config->DataPath, DataFolder());
    EXPECT_EQ(config->IPAddress, "127.0.0.1");
    EXPECT_EQ(config->Protocol, "sqlite");
}

// Only an empty Port falls back to "0". Any other text, even text that is not a number, is stored
// unchanged.
TEST_F(ConfigOptionsTest, AnEmptyPortIsTheDatabasesOwnPortAndAnyOtherTextStaysForTheConnectionToRefuse)
{
    LoadMachine("[Options]\r\nPort=\r\n");
    EXPECT_EQ(config->ServerPort, "0");
    LoadMachine("[Options]\r\nPort=abc\r\n");
    EXPECT_EQ(config->ServerPort, "abc");
}

// Every stored field, set to a value other than its default.
struct TFieldCase
{
    // Key or label printed next to a failing check.
    const char* Name;
    // Writes the test value into a configuration before saving.
    std::function<void(TConfig&)> Set;
    // Reads the field back as a QVariant, so fields of every type compare against Expected the
    // same way.
    std::function<QVariant(const TConfig&)> Get;
    QVariant Expected;
};

// Builds a case from a pointer to a TConfig member. The lambdas capture the member pointer and the
// value by copy, so the case stays usable after this returns. Expected is the same value wrapped
// in a QVariant.
template <typename T> TFieldCase Field(const char* name, T TConfig::*field, T value)
{
    return {name, [=](TConfig& c) { c.*field = value; },
            [=](const TConfig& c) { return QVariant::fromValue(c.*field); }, QVariant::fromValue(value)};
}

// Same as Field, but the member belongs to the TMail object reached through Mail.
template <typename T> TFieldCase MailField(const char* name, T TMail::*field, T value)
{
    return {name, [=](TConfig& c) { (*c.Mail).*field = value; },
            [=](const TConfig& c) { return QVariant::fromValue((*c.Mail).*field); },
            QVariant::fromValue(value)};
}

// A fixed time with seconds for the mail time stamps. Lock uses one hour later, so values swapped
// between the two fields would not match.
const QDateTime kSomeTime(QDate(2024, 2, 29), QTime(13, 45, 30));

// Each value differs from its default. Strings hold separators, quotes, equals signs and non-Latin
// letters that INI writing must keep, and TimesheetRows uses 65535, the top of quint16.
QList<TFieldCase> StoredFields()
{
    return {
        Field<QString>("ServerPort", &TConfig::ServerPort, "5432"),
        Field<QString>("Protocol", &TConfig::Protocol, "postgresql"),
        Field<QString>("DataBaseName", &TConfig::DataBaseName, "time;keeping='x'"),
        Field<QString>("DBUserName", &TConfig::DBUserName, "Zoë"),
        Field<QString>("IPAddress", &TConfig::IPAddress, "db.example.org"),
        Field<QString>("ActionTerm", &TConfig::ActionTerm, "Activité"),
        Field<QString>("EmployeeTerm", &TConfig::EmployeeTerm, "Сотрудник"),
        Field<QString>("ClientTerm", &TConfig::ClientTerm, "Customer=Buyer"),
        Field<QString>("PhaseTerm", &TConfig::PhaseTerm, "Stage"),
        Field<QString>("ProjectTerm", &TConfig::ProjectTerm, "Job \"quoted\""),
        Field<QString>("TaskTerm", &TConfig::TaskTerm, "作業"),
        Field<QString>("LastLogin", &TConfig::LastLogin, "jdoe"),
        Field<QString>("QRCompanyFile", &TConfig::QRCompanyFile, "/srv/books/company.qbw"),
        Field<QString>("InvoicePrefix", &TConfig::InvoicePrefix, "INV-"),
        Field<QString>("Language", &TConfig::Language, "French"),
        Field<quint16>("BackupTimerInterval", &TConfig::BackupTimerInterval, 15),
        Field<quint16>("TimesheetEntryPeriod", &TConfig::TimesheetEntryPeriod, 3),
        Field<quint16>("PastTimeEntryPeriod", &TConfig::PastTimeEntryPeriod, 4),
        Field<quint16>("MaxSickDays", &TConfig::MaxSickDays, 12),
        Field<quint16>("TimesheetRows", &TConfig::TimesheetRows, 65535),
        Field<quint16>("TimesheetAccountColumnWidth", &TConfig::TimesheetAccountColumnWidth, 120),
        Field<quint16>("StartingTip", &TConfig::StartingTip, 7),
        Field<quint16>("LastTable", &TConfig::LastTable, 5),
        Field<quint16>("LastTableTab", &TConfig::LastTableTab, 2),
        Field<quint16>("StartOfWeek", &TConfig::StartOfWeek, 0),
        Field<double>("HoursPerWeek", &TConfig::HoursPerWeek, 37.5),
        Field<double>("MaxHoursPerWeek", &TConfig::MaxHoursPerWeek, 52.25),
        Field<double>("HoursPerDay", &TConfig::HoursPerDay, 7.6),
        Field<double>("Round", &TConfig::Round, 0.25),
        Field<double>("MinimumBillingIncrement", &TConfig::MinimumBillingIncrement, 0.1),
        Field<bool>("SendEmailReminders", &TConfig::SendEmailReminders, true),
        Field<bool>("EmailOnApproved", &TConfig::EmailOnApproved, true),
        Field<bool>("EnforceMaxHoursPerWeek", &TConfig::EnforceMaxHoursPerWeek, true),
        Field<bool>("AutoBackup", &TConfig::AutoBackup, false),
        Field<bool>("NoHolidaysOnWeekends", &TConfig::NoHolidaysOnWeekends, false),
        Field<bool>("HideEquipment", &TConfig::HideEquipment, false),
        Field<bool>("HideClientColumn", &TConfig::HideClientColumn, true),
        Field<bool>("HideProjectColumn", &TConfig::HideProjectColumn, true),
        Field<bool>("HideTaskColumn", &TConfig::HideTaskColumn, true),
        Field<bool>("HidePhaseColumn", &TConfig::HidePhaseColumn, false),
        Field<bool>("HideActionColumn", &TConfig::HideActionColumn, false),
        Field<bool>("HideCommentsColumn", &TConfig::HideCommentsColumn, true),
        Field<bool>("ManualTaskEntry", &TConfig::ManualTaskEntry, true),
        Field<bool>("ManualPhaseEntry", &TConfig::ManualPhaseEntry, true),
        Field<bool>("ForceTask", &TConfig::ForceTask, true),
        Field<bool>("ForceProject", &TConfig::ForceProject, true),
        Field<bool>("ForceClient", &TConfig::ForceClient, true),
        Field<bool>("ForcePhase", &TConfig::ForcePhase, true),
        Field<bool>("ForceAction", &TConfig::ForceAction, true),
        Field<bool>("UseWindowsLogin", &TConfig::UseWindowsLogin, true),
        Field<bool>("AllowUserReporting", &TConfig::AllowUserReporting, false),
        Field<bool>("UserCanChangeAccounts", &TConfig::UserCanChangeAccounts, true),
        Field<bool>("DefaultToPreviousWeeksTimesheet", &TConfig::DefaultToPreviousWeeksTimesheet, true),
        Field<bool>("IncludePreviousData", &TConfig::IncludePreviousData, true),
        Field<bool>("ManagersApproveTimesheets", &TConfig::ManagersApproveTimesheets, true),
        Field<bool>("ManagersEditTimesheets", &TConfig::ManagersEditTimesheets, false),
        Field<bool>("NewExpenseRecordAfterSave", &TConfig::NewExpenseRecordAfterSave, true),
        Field<bool>("ClearFieldsOnNewExpenseRecord", &TConfig::ClearFieldsOnNewExpenseRecord, true),
        Field<bool>("LimitProjectsByEmployee", &TConfig::LimitProjectsByEmployee, true),
        Field<bool>("LimitTasksByEmployee", &TConfig::LimitTasksByEmployee, true),
        Field<bool>("IDsInFirstColumn", &TConfig::IDsInFirstColumn, true),
        Field<bool>("HideIDColumn", &TConfig::HideIDColumn, true),
        Field<bool>("Rounding", &TConfig::Rounding, false),
        Field<bool>("RoundUp", &TConfig::RoundUp, true),
        Field<bool>("DefaultPrevWeek", &TConfig::DefaultPrevWeek, true),
        Field<bool>("ShowTips", &TConfig::ShowTips, false),
        MailField<QDateTime>("LastCheck", &TMail::dteLastCheck, kSomeTime),
        MailField<QDateTime>("Lock", &TMail::tsLock, kSomeTime.addSecs(3600)),
        MailField<QString>("HostAddress", &TMail::HostAddress, "smtp.example.org"),
        MailField<bool>("UseMAPI", &TMail::UseMAPI, true),
        MailField<bool>("Authentication", &TMail::Authentication, true),
        MailField<QString>("EMailLoginID", &TMail::EMailLoginID, "mailer@example.org"),
        MailField<QString>("From", &TMail::From, "Timesheets <ts@example.org>"),
        MailField<quint16>("SMTPPort", &TMail::SMTPPort, 587),
        {"Font",
         [](TConfig& c) {
             // Name, size and color are set together as one value.
             c.Font = {"DejaVu Sans", 11, QColor(0x12, 0x34, 0x56)};
         },
         [](const TConfig& c) {
             // The font is compared as one text built from name, size and color name, so a single
             // QVariant check covers all three parts.
             return QVariant(c.Font.Name + "/" + QString::number(c.Font.Size) + "/" + c.Font.Color.name());
         },
         QVariant("DejaVu Sans/11/#123456")},
    };
}

// Writes the machine, user and shared stores in turn, so every field reaches whichever file holds
// it.
void SaveAll(TConfig& config)
{
    config.SaveMachineOptions();
    config.SaveUserOptions();
    config.SaveOptions();
}

// Every test value differs from its default, so a field left out of the save would come back as
// the default and fail by name.
TEST_F(ConfigOptionsTest, EveryStoredFieldSurvivesSaveAndLoad)
{
    const QList<TFieldCase> fields = StoredFields();
    for (const TFieldCase& field : fields)
        field.Set(*config);
    SaveAll(*config);

    // The configuration from Restart loads its options again before the fields are compared.
    TConfig& loaded = Restart();
    loaded.LoadOptions();

    for (const TFieldCase& field : fields)
        EXPECT_EQ(field.Get(loaded), field.Expected) << field.Name;
}

// The parameter is one password text, used for both the database and the mail password.
class ConfigPasswordTest : public ConfigOptionsTest, public ::testing::WithParamInterface<QString>
{
};

// The same text goes to the database password in the machine file and to the mail password in the
// shared file.
TEST_P(ConfigPasswordTest, PasswordsComeBackExactlyAndNeverInClear)
{
    const QString password = GetParam();
    config->DBPassword = password;
    config->Mail->EMailPassword = password;
    SaveAll(*config);

    // The raw stored texts are read straight from the INI files, without TConfig, to see what is
    // on disk.
    const QString storedDB = TIniFile(config->MachineIniFile).ReadString("Options", "DBPassword", "");
    const QString storedMail =
        TIniFile(config->TransferFileName("")).ReadString("MailOptions", "EMailPassword", "");
    // An empty password has no clear text to hide, so only non-empty ones must differ from what is
    // stored.
    if (!password.isEmpty()) {
        EXPECT_NE(storedDB, password);
        EXPECT_NE(storedMail, password);
    }

    TConfig& loaded = Restart();
    loaded.LoadOptions();

    EXPECT_EQ(loaded.DBPassword, password);
    EXPECT_EQ(loaded.Mail->EMailPassword, password);
}

// Null text, INI delimiters and quotes, a line break, control characters with NUL, non-Latin text
// and a surrogate-pair emoji. Also outer blanks an INI reader could trim, a look-alike section
// header and 300 characters.
INSTANTIATE_TEST_SUITE_P(HostileTexts, ConfigPasswordTest,
                         ::testing::Values(QString(), QString("plain"), QString("a=b;c'd\"e"),
                                           QString("line\r\nbreak"),
                                           QString(QChar(0)) + "nul" + QChar(1) + QChar(0x7F),
                                           QString("ÄÖÜ ßé€"), QString("пароль密码🙂"),
                                           QString(" padded "), QString("[Options]"), QString(300, 'x')));

// With no LoginID, saving keeps the stored LastLogin. Once LoginID is set, it becomes the
// LastLogin written.
TEST_F(ConfigOptionsTest, LastLoginIsKeptWhileNobodyIsLoggedIn)
{
    config->LastLogin = "jdoe";
    config->SaveUserOptions();
    EXPECT_EQ(Restart().LastLogin, "jdoe");

    // This second save, with LoginID still empty, must not clear the name.
    config->SaveUserOptions();
    EXPECT_EQ(Restart().LastLogin, "jdoe");

    config->LoginID = "asmith";
    config->SaveUserOptions();
    EXPECT_EQ(Restart().LastLogin, "asmith");
}

// Saving user options writes only its own keys, so a window section written earlier in the same
// file is kept.
TEST_F(ConfigOptionsTest, UserFileKeepsTheKeysOfOtherWindows)
{
    WriteFile(config->UserIniFile, "[frmTimeSheet]\r\nWidth=800\r\n");
    config->SaveUserOptions();
    EXPECT_EQ(TIniFile(config->UserIniFile).ReadInteger("frmTimeSheet", "Width", 0), 800);
}

class ConfigLocaleTest : public ConfigOptionsTest
{
protected:
    // The German locale, which uses a decimal comma, becomes the default before the base SetUp, so
    // the configuration is created under it.
    void SetUp() override
    {
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ConfigOptionsTest::SetUp();
    }
    // The base teardown runs first, and then the saved locale is restored so later tests run in
    // the locale they started with.
    void TearDown() override
    {
        ConfigOptionsTest::TearDown();
        QLocale::setDefault(savedLocale_);
    }

private:
    QLocale savedLocale_;
};

// With a comma locale active, HoursPerDay and Round must still be written with a point. LastCheck
// is stored as a real day number whose .5 fraction is noon, so it needs the point too.
TEST_F(ConfigLocaleTest, RealsAreWrittenWithAPoint)
{
    config->HoursPerDay = 7.5;
    config->Round = 0.001;
    config->Mail->dteLastCheck = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
    config->SaveOptions();

    const TIniFile written(config->TransferFileName(""));
    EXPECT_EQ(written.ReadString("Options", "HoursPerDay", ""), "7.5");
    EXPECT_EQ(written.ReadString("Options", "Round", ""), "0.001");
    EXPECT_EQ(written.ReadString("MailOptions", "LastCheck", ""), "45292.5");
}

// Comma or point may serve as the decimal mark, and the key MinBill feeds MinimumBillingIncrement.
// A value holding both a group mark and a decimal mark, such as 1.000,5, is not taken and leaves
// MaxHoursPerWeek at 0.
TEST_F(ConfigLocaleTest, RealsAreReadWithPointOrComma)
{
    LoadShared("[Options]\r\nHoursPerDay=7,5\r\nHoursPerWeek=37.5\r\nRound=0,001\r\nMinBill=1,250\r\n"
               "MaxHoursPerWeek=1.000,5\r\n[MailOptions]\r\nLastCheck=45292,5\r\n");
    EXPECT_DOUBLE_EQ(config->HoursPerDay, 7.5);
    EXPECT_DOUBLE_EQ(config->HoursPerWeek, 37.5);
    EXPECT_DOUBLE_EQ(config->Round, 0.001);
    EXPECT_DOUBLE_EQ(config->MinimumBillingIncrement, 1.25);
    EXPECT_DOUBLE_EQ(config->MaxHoursPerWeek, 0.0) << "grouped numbers are no setting";
    EXPECT_EQ(config->Mail->dteLastCheck, QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
}

} // namespace
