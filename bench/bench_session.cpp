/*
 * Builds and tears down a benchmark's environment. The constructor installs a recording prompter,
 * creates and configures the global Config and data module, and connects. Close deletes both and
 * restores the previous prompter. The free helpers query through the global data module, so they
 * need a live session.
 */
#include "bench_session.h"

#include "config/config.h"
#include "data/sql.h"
#include "util/errors.h"

#include <QDir>
#include <QSqlQuery>
#include <algorithm>
#include <string>

TMsgResult TRecordingPrompter::ShowMessage(const TMessageRequest& request)
{
    Texts << request.Text;
    // Answering with the default button lets the code under test carry on as if a user had
    // accepted the box.
    return DefaultButton(request.Flags);
}

std::optional<QString> TRecordingPrompter::AskText(const TInputRequest& request)
{
    Texts << request.Prompt;
    // No text is supplied for any prompt; only the prompt is recorded.
    return std::nullopt;
}

TBenchSession::TBenchSession(const TConnectionParams& params)
{
    // Installed first, so boxes raised by Connect or CheckTables are recorded too.
    previousPrompter_ = SetPrompter(&prompter_);
    Config = new TConfig();
    Config->Initialize();
    ApplyConnectionParams(*Config, params);
    // The Administrator of an organisation without divisions sees every employee and project.
    Config->LoginID = QStringLiteral("Administrator");
    Config->SecurityLevel = u'A';
    Config->TimesheetEntryPeriod = 1; // weekly
    DM = new TDM();
    if (!DM->Connect() || !DM->CheckTables()) {
        // The message is copied before Close deletes the data module that holds it. The destructor
        // does not run when the constructor throws, hence the explicit Close.
        const QString reason = DM->ErrorMsg;
        Close();
        throw TError(reason);
    }
}

TBenchSession::~TBenchSession()
{
    Close();
}

void TBenchSession::Close()
{
    delete DM;
    // Nulling the pointers makes a second Close harmless, as when a failed constructor has already
    // closed.
    DM = nullptr;
    delete Config;
    Config = nullptr;
    SetPrompter(previousPrompter_);
}

void TBenchSession::ReportBoxes(benchmark::State& state) const
{
    if (prompter_.Texts.isEmpty())
        return;
    // The message is copied by the benchmark library.
    const std::string message = prompter_.Texts.join(QStringLiteral(" | ")).toStdString();
    state.SkipWithError(message.c_str());
}

void UseHomeFolder(const QTemporaryDir& home)
{
    const QString path = home.path();
    qputenv("HOME", path.toUtf8());
    qputenv("XDG_CONFIG_HOME", (path + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (path + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (path + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (path + QStringLiteral("/.local/state")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (path + QStringLiteral("/Documents")).toUtf8());
    QDir(path).mkpath(QStringLiteral("Documents"));
}

QStringList ActiveEmployees()
{
    QStringList ids;
    TRows rows = Open(
        DM->qry3, QStringLiteral("SELECT EmployeeID FROM Employees WHERE Active = :true ORDER BY EmployeeID"),
        {{QStringLiteral(":true"), 1}});
    while (rows.Next())
        ids << rows.Text(QStringLiteral("EmployeeID"));
    return ids;
}

QStringList SpreadOver(const QStringList& ids, int count)
{
    QStringList spread;
    // With 1000 IDs and count 10, step is 100, giving indexes 0, 100, …, 900. With fewer IDs than
    // count, step is 1 and all IDs are returned. count 0 gives an empty list.
    const int step = std::max(1, static_cast<int>(ids.size()) / std::max(1, count));
    for (int i = 0; i < ids.size() && spread.size() < count; i += step)
        spread << ids[i];
    return spread;
}
