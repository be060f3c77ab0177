/*
 * Owns the program's single named database connection and the start-up path through it.
 * ConnectToDB repeats Connect, CheckTables and BringSchemaUpToDate, reopening the connection
 * window after each failure, until a pass succeeds or the window returns anything but 1.
 * Initialize then loads the options and arms the reminder timer. While this module is the global
 * DM and connected, it installs the program's shared options store, and it removes that store on
 * close. qry1..qry3 are rebuilt on every connect and cleared on every close.
 */
#include "data/data_module.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/connection.h"
#include "data/schema_upgrade.h"
#include "data/shared_options_store.h"
#include "data/sql.h"
#include "util/errors.h"
#include "util/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>

TDM* DM = nullptr;

namespace {

// Each module takes the next counter value, tallyhour-1 first, so modules of one process never
// replace each other's connection.
QString NewConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tallyhour-%1").arg(++counter);
}

int PortNumber(const QString& text)
{
    bool ok = false;
    // Blanks around the number are ignored; an empty or non-numeric text such as "54a" raises
    // EConvertError instead of becoming port 0.
    const int port = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return port;
}

} // namespace

void ApplyConnectionParams(TConfig& config, const TConnectionParams& params)
{
    config.Protocol = params.Protocol;
    config.IPAddress = params.HostName;
    config.ServerPort = QString::number(params.Port);
    config.DataBaseName = params.DatabaseName;
    config.DBUserName = params.UserName;
    config.DBPassword = params.Password;
}

bool DatabaseReady()
{
    return DM && DM->Connected() && DM->TablesExist;
}

TDM::TDM() : connectionName_(NewConnectionName())
{
    CopySettingsFromConfig();
    // Until Initialize sets the 24-hour interval, the timer holds this two-hour one, which
    // RemindersArmed tells apart.
    TimerCheckForUnsubmittedTimesheets.setInterval(7200000);
    QObject::connect(&TimerCheckForUnsubmittedTimesheets, &QTimer::timeout, [this] { RunReminderCheck(); });
}

TDM::~TDM()
{
    // A destructor must not let an exception escape, so a failure of Disconnect is shown instead.
    try {
        Disconnect();
    } catch (const std::exception& error) {
        MsgBox(ExceptionText(error), mbOK);
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase TDM::Connection() const
{
    return QSqlDatabase::database(connectionName_, false);
}

bool TDM::Connected() const
{
    return QSqlDatabase::contains(connectionName_) && Connection().isOpen();
}

void TDM::CopySettingsFromConfig()
{
    TConnectionParams params;
    params.Protocol = Config->Protocol;
    // params_ and dialect_ change only after PortNumber succeeded, so a bad port leaves both as
    // they were.
    params.Port = PortNumber(Config->ServerPort);
    params.HostName = Config->IPAddress;
    params.DatabaseName = Config->DataBaseName;
    params.UserName = Config->DBUserName;
    params.Password = Config->DBPassword;
    params_ = params;
    dialect_ = DialectFor(params_.Protocol);
}

int TDM::ConnectionSettings(bool showWindow)
{
    if (!showWindow) {
        CopySettingsFromConfig();
        return 1;
    }
    const int result = ShowConnectionWindow ? ShowConnectionWindow() : 0;
    ErrorMsg.clear();
    return result;
}

QString TDM::DatabaseFileOrName() const
{
    // With an embedded dialect and DataPath "C:/Data/", the name "th.db" becomes "C:/Data/th.db",
    // while "D:/x/th.db" stays as given.
    if (!dialect_.Embedded || QDir::isAbsolutePath(params_.DatabaseName))
        return params_.DatabaseName;
    // An embedded database named without a folder lives in the data folder.
    return Config->DataPath + params_.DatabaseName;
}

bool TDM::Connect()
{
    const QString failure =
        QStringLiteral("Could not connect to database server, check your connection settings.\r\n");
    CloseConnection();
    // A connection of the same name left from before would be replaced with a warning.
    QSqlDatabase::removeDatabase(connectionName_);
    TConnectionParams params = params_;
    // Only this copy gets the full path; params_ keeps the configured name, which the messages of
    // CheckTables show.
    params.DatabaseName = DatabaseFileOrName();
    if (dialect_.Embedded && !QFileInfo::exists(params.DatabaseName)) {
        // Opening would silently create an empty database file.
        ErrorMsg =
            failure + QStringLiteral("The database file \"%1\" does not exist.").arg(params.DatabaseName);
        return false;
    }
    QSqlDatabase database;
    try {
        database = OpenDatabase(params, connectionName_);
    } catch (const EDatabaseError& error) {
        ErrorMsg = failure + error.Message();
        return false;
    }
    qry1 = QSqlQuery(database);
    qry2 = QSqlQuery(database);
    qry3 = QSqlQuery(database);
    // Only the global module installs the program's store; another module opened in the same
    // process leaves it alone.
    if (DM == this)
        SetSharedOptionsStore(&ProgramSharedOptions());
    return true;
}

bool TDM::CheckTables()
{
    TablesExist = false;
    schemaVersion_ = 0;
    try {
        TablesExist = Connected() && HasRows(qry1, dialect_.SchemaCheckSql);
        if (TablesExist)
            schemaVersion_ = StoredSchemaVersion(Connection());
    } catch (const EDatabaseError&) {
        // A catalogue the check cannot read counts as a database without the tables.
        TablesExist = false;
    }
    // If kSchemaVersion were 5, a stored 6 would close the connection here and fail, while a
    // stored 4 would pass and be offered the upgrade.
    if (TablesExist && schemaVersion_ > kSchemaVersion) {
        TablesExist = false;
        Disconnect();
        ErrorMsg = TranslateMsg(QStringLiteral("The database %1 was made by a newer version of Tallyhour "
                                               "(schema version %2; this version knows up to %3). Install "
                                               "the newer version to use it."))
                       .arg(params_.DatabaseName)
                       .arg(schemaVersion_)
                       .arg(kSchemaVersion);
        return false;
    }
    keepConnected_ = TablesExist;
    if (!TablesExist) {
        Disconnect();
        ErrorMsg = TranslateMsg(QStringLiteral("No tables exist in the database:")) + QLatin1Char(' ') +
                   params_.DatabaseName + QStringLiteral(". ") +
                   TranslateMsg(QStringLiteral(
                       "You must run the database creation script before using this software."));
    }
    return TablesExist;
}

bool TDM::SchemaOutdated() const
{
    return TablesExist && schemaVersion_ < kSchemaVersion;
}

bool TDM::BringSchemaUpToDate()
{
    if (!SchemaOutdated())
        return true;
    const QString question =
        TranslateMsg(QStringLiteral("The database %1 was made by an older version of Tallyhour. This version "
                                    "adds to its tables (nothing is removed or changed), so that older "
                                    "versions on other computers keep working with it.\r\n\r\nBring the "
                                    "database up to date now?"))
            .arg(params_.DatabaseName);
    // Declining closes the connection, so ConnectToDB shows the connection window again.
    if (ConfirmMsg(question, mbYesNo) != idYes) {
        Disconnect();
        ErrorMsg =
            TranslateMsg(QStringLiteral("The database %1 must be brought up to date before this version "
                                        "can use it (or with \"tallyhour-db upgrade\")."))
                .arg(params_.DatabaseName);
        return false;
    }
    try {
        UpgradeSchema(Connection(), params_.Protocol);
    } catch (const EDatabaseError& error) {
        Disconnect();
        ErrorMsg = TranslateMsg(QStringLiteral("The database could not be brought up to date:")) +
                   QStringLiteral("\r\n") + error.Message();
        return false;
    }
    return CheckTables();
}

bool TDM::ConnectToDB()
{
    int result = ConnectionSettings(false);
    // Each failing pass reopens the window; the loop ends on success or when the window returns
    // anything but 1.
    while (result == 1 && !(Connected() && TablesExist)) {
        if (!Connect() || !CheckTables() || !BringSchemaUpToDate())
            result = ConnectionSettings(true);
    }
    // Every failing step closed the connection, so a loop given up after a failure returns false.
    return Connected();
}

void TDM::Initialize()
{
    if (!ConnectToDB())
        return;
    QCoreApplication::processEvents();
    Config->LoadOptions();
    if (AfterConnected)
        AfterConnected();
    // From here RemindersArmed is true even when reminders are off and the timer stays stopped.
    TimerCheckForUnsubmittedTimesheets.setInterval(kReminderInterval);
    if (!Config->SendEmailReminders)
        return;
    TimerCheckForUnsubmittedTimesheets.start();
    RunReminderCheck();
}

void TDM::RunReminderCheck()
{
    if (CheckReminders)
        CheckReminders();
}

bool TDM::Reconnect()
{
    if (!Connect() || !CheckTables())
        return false;
    ++reconnections_;
    return true;
}

void TDM::Disconnect()
{
    // Only Disconnect clears keepConnected_; the CloseConnection inside Connect keeps it, so a
    // failed Reconnect leaves ConnectionLost true.
    keepConnected_ = false;
    CloseConnection();
}

void TDM::CloseConnection()
{
    // Removed only while it is still the program's store, so a store installed by other code
    // stays.
    if (DM == this && SharedOptionsStore() == &ProgramSharedOptions())
        SetSharedOptionsStore(nullptr);
    qry1 = QSqlQuery();
    qry2 = QSqlQuery();
    qry3 = QSqlQuery();
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase database = Connection();
        database.close();
    }
    TablesExist = false;
}
