#pragma once
// What the command-line tools share: the connection options and the rules for passwords (never on
// the command line), usage errors, messages on stderr, and the process-wide configuration of a run.

#include "config/config.h"
#include "data/data_module.h"
#include "util/errors.h"
#include "util/messages.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

inline constexpr const char* kDatabasePasswordVariable = "TALLYHOUR_DB_PASSWORD";

// A mistake in how the tool was called: reported with a pointer to --help.
class EUsageError : public TError
{
public:
    using TError::TError;
};

void PrintLine(FILE* stream, const QString& text);

// Boxes raised below the window layer become lines on stderr.
class TConsolePrompter : public TPrompter
{
public:
    TMsgResult ShowMessage(const TMessageRequest& request) override;
    std::optional<QString> AskText(const TInputRequest&) override { return std::nullopt; }
};

struct TConnectionOptions
{
    QCommandLineOption Protocol{QStringLiteral("protocol"),
                                QStringLiteral("Database kind: sqlite, postgresql, mysql, ..."),
                                QStringLiteral("protocol")};
    QCommandLineOption Database{QStringLiteral("database"),
                                QStringLiteral("Database name, or the file for sqlite."),
                                QStringLiteral("name")};
    QCommandLineOption Host{QStringLiteral("host"), QStringLiteral("Database server (default 127.0.0.1)."),
                            QStringLiteral("host"), QStringLiteral("127.0.0.1")};
    QCommandLineOption Port{QStringLiteral("port"), QStringLiteral("Server port (default: the kind's own)."),
                            QStringLiteral("port")};
    QCommandLineOption User{QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("user")};
    QCommandLineOption PasswordFile{QStringLiteral("password-file"),
                                    QStringLiteral("File holding the database password (see above)."),
                                    QStringLiteral("file")};

    QList<QCommandLineOption> All() const { return {Protocol, Database, Host, Port, User, PasswordFile}; }
};

// The option's whole number between lowest and highest, or fallback when it is not given.
int ReadNumber(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback, int lowest,
               int highest);
// The password a file holds alone; a line break at its end is ignored. Throws TError.
QString ReadPasswordFile(const QString& fileName);
// The password from the file option when given, otherwise from the environment variable.
QString ReadSecret(const QCommandLineParser& parser, const QCommandLineOption& fileOption,
                   const char* variable);
// The option's trimmed value; EUsageError when it is missing or empty.
QString Required(const QCommandLineParser& parser, const QCommandLineOption& option);
TConnectionParams ReadConnection(const QCommandLineParser& parser, const TConnectionOptions& options);
// People reach for --password out of habit: each option named gets its own explanation.
void RefusePasswordOptions(const QStringList& arguments, const QStringList& optionNames,
                           const QString& instead);

// The configuration of this run, known to everyone through the process-wide pointer while it lives.
struct TProcessConfig
{
    TProcessConfig() : Config(std::make_unique<TConfig>()) { ::Config = Config.get(); }
    ~TProcessConfig() { ::Config = nullptr; }
    TProcessConfig(const TProcessConfig&) = delete;
    TProcessConfig& operator=(const TProcessConfig&) = delete;

    std::unique_ptr<TConfig> Config;
};

// The data module of this run, on the connection given, known to everyone through the process-wide
// pointer while it lives.
struct TProcessDataModule
{
    TProcessDataModule(TConfig& config, const TConnectionParams& params)
    {
        ApplyConnectionParams(config, params);
        DataModule = std::make_unique<TDM>();
        ::DM = DataModule.get();
    }
    ~TProcessDataModule() { ::DM = nullptr; }
    TProcessDataModule(const TProcessDataModule&) = delete;
    TProcessDataModule& operator=(const TProcessDataModule&) = delete;

    std::unique_ptr<TDM> DataModule;
};
