/*
 * Reads and checks the command-line tools' arguments, and sends messages to stderr. ReadConnection
 * gathers a connection's settings: Required for protocol and database, ReadNumber for the port,
 * and ReadSecret for the password from a file or the environment. Bad input raises EUsageError,
 * and an unreadable password file raises TError.
 */
#include "common/tool_support.h"

#include "data/dialect.h"

#include <QFile>

void PrintLine(FILE* stream, const QString& text)
{
    // Text is converted to the local 8-bit encoding, so it matches what the console expects.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

TMsgResult TConsolePrompter::ShowMessage(const TMessageRequest& request)
{
    // A caption, when there is one, is put in front, as in "Caption: text".
    PrintLine(stderr, request.Caption.isEmpty() ? request.Text
                                                : request.Caption + QStringLiteral(": ") + request.Text);
    // No one is asked, so the flags' default button stands as the answer.
    return DefaultButton(request.Flags);
}

int ReadNumber(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback, int lowest,
               int highest)
{
    // The error message names the option by its first name, as in "--port".
    const QString name = option.names().constFirst();
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    // Text that is not a number sets ok to false. An out-of-range number also fails, so "--port
    // 70000" throws against the range 1 to 65535.
    if (!ok || value < lowest || value > highest)
        throw EUsageError(
            QStringLiteral("--%1 must be a whole number from %2 to %3.").arg(name).arg(lowest).arg(highest));
    return value;
}

QString ReadPasswordFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(
            QStringLiteral("Could not read the password file \"%1\": %2").arg(fileName, file.errorString()));
    QString password = QString::fromUtf8(file.readAll());
    // Only trailing CR and LF are removed, as many as there are: "pw\r\n" becomes "pw". Spaces are
    // kept.
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    return password;
}

QString ReadSecret(const QCommandLineParser& parser, const QCommandLineOption& fileOption,
                   const char* variable)
{
    // The file takes precedence; when no file is given and the variable is unset, the password is
    // empty.
    if (parser.isSet(fileOption))
        return ReadPasswordFile(parser.value(fileOption));
    return qEnvironmentVariable(variable);
}

QString Required(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    // The value is trimmed first, so a value of only spaces counts as missing.
    const QString value = parser.value(option).trimmed();
    if (value.isEmpty())
        throw EUsageError(QStringLiteral("--%1 is required.").arg(option.names().constFirst()));
    return value;
}

TConnectionParams ReadConnection(const QCommandLineParser& parser, const TConnectionOptions& options)
{
    TConnectionParams params;
    // The protocol is lower-cased so that "SQLite" is looked up as "sqlite"; an empty driver means
    // the dialect is unknown.
    params.Protocol = Required(parser, options.Protocol).toLower();
    if (DialectFor(params.Protocol).Driver.isEmpty())
        throw EUsageError(QStringLiteral("Unknown protocol \"%1\".").arg(params.Protocol));
    params.DatabaseName = Required(parser, options.Database);
    params.HostName = parser.value(options.Host);
    // Without --port this is 0; a given port must lie from 1 to 65535.
    params.Port = ReadNumber(parser, options.Port, 0, 1, 65535);
    params.UserName = parser.value(options.User);
    params.Password = ReadSecret(parser, options.PasswordFile, kDatabasePasswordVariable);
    return params;
}

void RefusePasswordOptions(const QStringList& arguments, const QStringList& optionNames,
                           const QString& instead)
{
    // Matches "--password" and "--password=x" exactly, so "--password-file" passes through.
    for (const QString& argument : arguments)
        for (const QString& name : optionNames)
            if (argument == QLatin1String("--") + name ||
                argument.startsWith(QLatin1String("--") + name + u'='))
                throw EUsageError(QStringLiteral("A password is not taken on the command line, where others "
                                                 "could read it: %1.")
                                      .arg(instead));
}
