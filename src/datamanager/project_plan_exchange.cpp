/*
 * Turns a parsed plan into database rows, and project rows into a plan. TImport runs its three
 * steps inside one RunWriteTransaction. WriteProject must come first because it sets projectID_,
 * which every task, estimate and expense row then refers to. WriteResources and WriteTasks follow,
 * each adding to summary_, which Run returns and Message turns into text for the user. Export goes
 * the other way: ExportProjectPlan reads the project rows, BuildProjectPlan maps each task to a
 * plan task and WriteProjectPlanFile writes the file.
 */
#include "datamanager/project_plan_exchange.h"

#include "data/data_module.h"
#include "data/text_limits.h"
#include "data/write_transaction.h"
#include "util/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace {

// Project, task and login IDs are the first 15 characters of a name.
constexpr int kKeyLength = 15;
// The UID the planner gives the project summary task; WriteTasks skips it because the project row
// stands for it.
constexpr int kProjectSummaryUID = 0;

// The first characters of a text; a character outside the Basic Multilingual Plane is never split.
QString FirstCharacters(const QString& text, int count)
{
    // Advances in UTF-16 units but counts characters: for a surrogate pair followed by "b" and a
    // count of 1, the loop takes two units and stops. A high surrogate at the very end counts as
    // one unit. A count of 0 or an empty text gives an empty string.
    qsizetype units = 0;
    for (int taken = 0; units < text.size() && taken < count; ++taken)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

// A key made of a name: its first characters, without spaces at the end (which some databases
// ignore when they compare keys).
QString KeyOf(const QString& name)
{
    // For "Budget for the next year" the first 15 characters are "Budget for the " and the
    // trailing space is chopped, giving "Budget for the".
    QString key = FirstCharacters(name, kKeyLength);
    while (key.endsWith(u' '))
        key.chop(1);
    return key;
}

class TImport
{
public:
    TImport(TDM& dm, const TProjectPlan& plan, const QString& fileName)
        : dm_(dm), plan_(plan), fileName_(fileName)
    {
        // current_ is fixed once here and compared with each task's Finish in WriteTask; the
        // plan's CurrentDate wins over the clock when it is valid.
        current_ = plan.CurrentDate.isValid() ? plan.CurrentDate : QDateTime::currentDateTime();
    }

    TPlanImportSummary Run()
    {
        // A TError thrown by any step, such as WriteProject's for an empty project ID, leaves the
        // transaction and propagates out of Run.
        RunWriteTransaction(dm_, [this] {
            // A repeated transaction counts afresh.
            summary_ = {};
            summary_.FileName = fileName_;
            WriteProject();
            WriteResources();
            WriteTasks();
        });
        return summary_;
    }

private:
    // Cuts a text to the length of its column, and counts it when it had to be cut.
    QString Fit(const QString& table, const QString& column, const QString& text)
    {
        // A length of 0 leaves the text whole; otherwise a text longer than its column, counted in
        // characters, is cut with FirstCharacters and counted in ShortenedTexts.
        const int length = TextColumnLength(table, column);
        if (length == 0 || CharacterCount(text) <= length)
            return text;
        ++summary_.ShortenedTexts;
        return FirstCharacters(text, length);
    }

    void WriteProject()
    {
        const QFileInfo file(fileName_);
        QString title = plan_.Title.trimmed();
        if (title.isEmpty())
            title = plan_.Name.trimmed();
        // The title falls back to the plan's Name and then to the file name without its extension;
        // a title equal to the file name, such as "Plan.xml" for Plan.xml, becomes "Plan".
        if (title.isEmpty() || title.compare(file.fileName(), Qt::CaseInsensitive) == 0)
            title = file.completeBaseName();
        projectID_ = KeyOf(title);
        // Empty only when even the base name gives nothing, as for a file named ".xml"; the throw
        // comes before anything is saved.
        if (projectID_.isEmpty())
            throw TError(QStringLiteral("The plan \"%1\" has no title to name the project by.")
                             .arg(QDir::toNativeSeparators(fileName_)));
        // A title past 15 characters is kept so that Message can explain the cut ID; without
        // notes, the description is then the whole title rather than the ID.
        const bool longTitle = CharacterCount(title) > kKeyLength;
        if (longTitle)
            summary_.LongTitle = title;
        QString description = plan_.Notes.trimmed();
        if (description.isEmpty())
            description = longTitle ? title : projectID_;
        summary_.ProjectID = projectID_;
        SaveImportedProject(dm_, projectID_,
                            Fit(QStringLiteral("Projects"), QStringLiteral("Description"), description));
    }

    void WriteResources()
    {
        QSet<QString> logins;
        for (const TPlanResource& resource : plan_.Resources) {
            const QString name = resource.Name.trimmed();
            // The planner's nameless resource 0 and blank rows are no one.
            if (resource.IsNull || resource.UID == 0 || name.isEmpty())
                continue;
            // Material and cost resources give no user: only a positive actual cost becomes an
            // expense, with an empty task ID.
            if (!resource.IsWork()) {
                if (resource.ActualCost > 0)
                    WriteExpense(QString(), resource.ActualCost, QStringLiteral("Resource '") + name + u'\'');
                continue;
            }
            // Names that share their first 15 characters map to one login, and the set counts that
            // login once in Users.
            const QString login = KeyOf(name);
            SaveImportedUserRate(dm_, login, resource.StandardRate);
            logins.insert(login);
        }
        summary_.Users = int(logins.size());
    }

    void WriteTasks()
    {
        for (const TPlanTask& task : plan_.Tasks) {
            const QString name = task.Name.trimmed();
            // Summary tasks, whether flagged in the file or marked by the reader from the outline,
            // are skipped, so only leaf tasks become rows.
            if (task.IsNull || task.UID == kProjectSummaryUID || task.Summary || name.isEmpty())
                continue;
            // The existence check uses the description as it will be stored, so a long name is
            // compared in its shortened form.
            const QString description = Fit(QStringLiteral("Tasks"), QStringLiteral("Description"), name);
            if (TaskDescriptionExists(dm_, description)) {
                summary_.SkippedTasks << name;
                continue;
            }
            WriteTask(task, name, description);
        }
    }

    void WriteTask(const TPlanTask& task, const QString& name, const QString& description)
    {
        const QString taskID = FreeTaskID(name);
        // A task counts as finished only when its Finish is set and lies before current_; an
        // undated task passes true as the last argument.
        const bool finished = task.Finish.isValid() && current_ > task.Finish;
        InsertImportedTask(dm_, taskID, description, projectID_, !finished);
        InsertImportedEstimate(dm_, {projectID_, taskID, task.WorkHours, task.ActualWorkHours, task.Cost,
                                     task.ActualCost, task.Start.date(), task.Finish.date(),
                                     task.ActualStart.date(), task.ActualFinish.date()});
        ++summary_.Tasks;
        if (finished && task.Cost > 0)
            WriteExpense(taskID, task.ActualCost, QStringLiteral("Task '") + name + u'\'');
    }

    // The first 15 characters of the name; where another task has them already, the end gives way
    // to a number (2, 3, ...) until the ID is free, rather than failing the whole import.
    QString FreeTaskID(const QString& name)
    {
        const QString key = KeyOf(name);
        QString taskID = key;
        // Each try keeps room for the number: for the taken key "Design database" the tries are
        // "Design databas2", "Design databas3" and so on, and from 10 on only the first 13
        // characters come before the number. KeyOf drops a space the cut leaves at the end, so no
        // space comes before the number.
        for (int number = 2; TaskIDExists(dm_, taskID); ++number) {
            const QString suffix = QString::number(number);
            taskID = KeyOf(FirstCharacters(key, kKeyLength - int(suffix.size()))) + suffix;
        }
        if (taskID != key)
            summary_.RenumberedTasks << QStringLiteral("\"%1\" for \"%2\"").arg(taskID, name);
        return taskID;
    }

    void WriteExpense(const QString& taskID, double amount, const QString& description)
    {
        // Expenses belong to projectID_, so WriteProject must have run first; the description is
        // fitted to its column like the other texts.
        InsertImportedExpense(dm_, projectID_, taskID, amount,
                              Fit(QStringLiteral("Expenses"), QStringLiteral("Description"), description));
        ++summary_.Expenses;
    }

    TDM& dm_;
    const TProjectPlan& plan_;
    QString fileName_;
    QDateTime current_;
    QString projectID_;
    TPlanImportSummary summary_;
};

} // namespace

QString TPlanImportSummary::Message() const
{
    QStringList lines;
    // The first line is always there; each further line appears only when its field holds
    // something, and the lines are joined with line breaks.
    lines << QStringLiteral("Imported the plan \"%1\" as the project \"%2\": %3 tasks with their estimates, "
                            "the rates of %4 people, %5 expenses.")
                 .arg(QFileInfo(FileName).fileName(), ProjectID)
                 .arg(Tasks)
                 .arg(Users)
                 .arg(Expenses);
    if (!LongTitle.isEmpty())
        lines << QStringLiteral(
                     "The plan's title \"%1\" is longer than a project ID may be (%2 characters): the "
                     "project is stored as \"%3\" with the whole title as its description, unless the "
                     "plan has notes for that.")
                     .arg(LongTitle)
                     .arg(kKeyLength)
                     .arg(ProjectID);
    if (!SkippedTasks.isEmpty())
        lines << QStringLiteral("Skipped %1 tasks whose names the database holds already: %2.")
                     .arg(SkippedTasks.size())
                     .arg(SkippedTasks.join(QStringLiteral(", ")));
    if (!RenumberedTasks.isEmpty())
        lines << QStringLiteral(
                     "Task IDs numbered because the first %1 characters of the name were taken: %2.")
                     .arg(kKeyLength)
                     .arg(RenumberedTasks.join(QStringLiteral(", ")));
    if (ShortenedTexts > 0)
        lines << QStringLiteral(
                     "%1 names or descriptions were longer than the database holds and were shortened.")
                     .arg(ShortenedTexts);
    return lines.join(u'\n');
}

TPlanImportSummary ImportProjectPlan(TDM& dm, const TProjectPlan& plan, const QString& fileName)
{
    return TImport(dm, plan, fileName).Run();
}

TPlanImportSummary ImportProjectPlanFile(TDM& dm, const QString& fileName)
{
    // The file is read and parsed before the transaction starts, so a refused file throws without
    // touching the database.
    return ImportProjectPlan(dm, ReadProjectPlanFile(fileName), fileName);
}

TProjectPlan BuildProjectPlan(const TPlanProjectRows& project, const QDateTime& now, const QString& fileName)
{
    TProjectPlan plan;
    plan.Name = QFileInfo(fileName).fileName();
    plan.Title = project.ProjectID;
    // The program keeps amounts without a currency: the user's own is the best guess.
    plan.CurrencyCode = QLocale().currencySymbol(QLocale::CurrencyIsoCode);
    plan.Notes = project.Description;
    plan.CurrentDate = now;
    // A task's rate falls back to the project's, then the client's, then 1.0. With row rate 0,
    // project rate 0 and client rate 50, a task with 10 hours and 20 in expenses costs 20 + 50 *
    // 10 = 520.
    const double defaultRate =
        project.Rate > 0 ? project.Rate : (project.ClientRate > 0 ? project.ClientRate : 0.0);
    for (const TPlanTaskRows& row : project.Tasks) {
        const double rate = row.Rate > 0 ? row.Rate : (defaultRate != 0 ? defaultRate : 1.0);
        TPlanTask task;
        task.Name = row.Description;
        // An estimate wins over time records. A task with neither is left out, and
        // ExportProjectPlan counts it as LeftOut through the difference in task counts.
        if (row.Estimate) {
            const TPlanEstimateRow& estimate = *row.Estimate;
            // The start at 8:00 and the finish at 17:00 are the ends of the working day in the
            // calendar that the plan file writes.
            task.Start =
                QDateTime(estimate.ActStart.isValid() ? estimate.ActStart : estimate.EstStart, QTime(8, 0));
            task.Finish = QDateTime(estimate.ActFinish.isValid() ? estimate.ActFinish : estimate.EstFinish,
                                    QTime(17, 0));
            // The actual cost is used unless it is exactly 0, in which case the estimated cost is
            // taken.
            task.Cost = estimate.ActCost != 0 ? estimate.ActCost : estimate.EstCost;
        } else if (row.Time) {
            task.Start = QDateTime(row.Time->FirstDay, QTime(8, 0));
            task.Finish = QDateTime(row.Time->LastDay, QTime(17, 0));
            task.Cost = row.Expenses + rate * row.Time->Hours;
        } else {
            continue;
        }
        plan.Tasks << task;
    }
    return plan;
}

TPlanExportSummary ExportProjectPlan(const TPlanProjectRows& project, const QString& fileName)
{
    const TProjectPlan plan = BuildProjectPlan(project, QDateTime::currentDateTime(), fileName);
    WriteProjectPlanFile(fileName, plan);
    return {int(plan.Tasks.size()), int(project.Tasks.size() - plan.Tasks.size())};
}

TPlanExportSummary ExportProjectPlan(TDM& dm, const QString& projectID, const QString& fileName)
{
    std::optional<TPlanProjectRows> project;
    // project stays empty when ReadProjectPlanRows finds no rows for the ID, and that turns into
    // the TError below.
    RunReadReconnecting(dm, [&] { project = ReadProjectPlanRows(dm, projectID); });
    if (!project)
        throw TError(QStringLiteral("There is no project \"%1\".").arg(projectID));
    return ExportProjectPlan(*project, fileName);
}

QString DefaultPlanFileName(const TPlanProjectRows& project)
{
    // Slashes, backslash, colon, *, ?, quote, angle brackets, | and control characters become "_":
    // a description "Q1/Q2 plan" gives "Q1_Q2 plan.xml".
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f])"));
    QString name =
        project.Description.trimmed().isEmpty() ? project.ProjectID : project.Description.trimmed();
    name.replace(unsafe, QStringLiteral("_"));
    return name + QStringLiteral(".xml");
}
