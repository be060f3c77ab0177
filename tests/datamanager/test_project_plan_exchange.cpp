// Importing a plan into the database and exporting a project as a plan, on every backend: which rows
// a plan makes, what is skipped, that a broken plan or a failing statement leaves nothing behind, and
// that an exported project imports again into a fresh database with the same tasks, dates and costs.

#include "datamanager/project_plan_exchange.h"

#include "config/config.h"
#include "data/data_module.h"
#include "tallyhour_db/demo_data.h"
#include "util/errors.h"

#include "support/database_test.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The plan most tests import; the first test's assertions spell out the rows it must make.
const QString kOfficeMove = QStringLiteral(TALLYHOUR_FIXTURES_DIR "/plans/office_move.xml");
// The tables an import writes to, in the order Counts reports them.
const QStringList kImportedTables = {"Projects", "Users", "Tasks", "Estimates", "Expenses"};

class ProjectPlanExchange : public DatabaseTest
{
protected:
    // Returns the first column of the first row read through DM->qry2, or an invalid QVariant when
    // there is no row. A database error becomes a test failure and also an invalid QVariant, so
    // callers' toInt and toString give 0 and an empty string and the test runs on.
    QVariant Stored(const QString& sql, const TParams& params = {}) const
    {
        try {
            TRows rows = Open(DM->qry2, sql, params);
            return rows.Next() ? DM->qry2.value(0) : QVariant();
        } catch (const EDatabaseError& error) {
            ADD_FAILURE() << error.what();
            return {};
        }
    }

    // The table name is joined into the SQL text, so only the constant names of this file are
    // passed.
    int Count(const QString& table) const { return Stored("SELECT COUNT(*) FROM " + table).toInt(); }

    QList<int> Counts() const
    {
        QList<int> counts;
        for (const QString& table : kImportedTables)
            counts << Count(table);
        return counts;
    }

    // Wraps body in an XML declaration and a Project element in the namespace the importer takes
    // (the wrong.xml case shows another namespace is refused), writes it as UTF-8 to the temporary
    // folder and returns the path.
    QString WritePlan(const QString& name, const QString& body)
    {
        const QString fileName = folder_.filePath(name);
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Project xmlns=\"http://schemas.microsoft.com/project\">" +
                    body + "</Project>")
                       .toUtf8());
        return fileName;
    }

    // The estimate of the task, its columns by name.
    QSqlRecord Estimate(const QString& taskID) const
    {
        // The record of the task's first estimate; if there is none the expectation fails and the
        // record's values are invalid.
        QSqlQuery query(DM->Connection());
        query.prepare("SELECT * FROM Estimates WHERE TaskID = :task");
        query.bindValue(":task", taskID);
        EXPECT_TRUE(query.exec() && query.next()) << taskID.toStdString();
        return query.record();
    }

    // Starts again on a new, empty database of the same backend.
    void SwitchToFreshDatabase()
    {
        // DM is deleted before the old database is released, and the new TDM is made only after
        // UseDatabaseInConfig, so it connects to the fresh database of the same GetParam backend;
        // the assertions end the test if connecting or checking the tables fails.
        delete DM;
        DM = nullptr;
        database_.reset();
        database_ = std::make_unique<TestDatabase>(GetParam(), home_->Path());
        UseDatabaseInConfig();
        DM = new TDM();
        ASSERT_TRUE(DM->Connect()) << DM->ErrorMsg.toStdString();
        ASSERT_TRUE(DM->CheckTables()) << DM->ErrorMsg.toStdString();
    }

    QTemporaryDir folder_;
};

// A date read back as ISO text, such as "2024-01-08T00:00:00", is cut to its first 10 characters,
// "2024-01-08", and read as 8 January 2024; any other value is converted by toDate.
QDate DateOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? QDate::fromString(value.toString().left(10), Qt::ISODate)
                                                : value.toDate();
}

TEST_P(ProjectPlanExchange, APlanBecomesTheProjectItsRatesTasksEstimatesAndExpenses)
{
    const TPlanImportSummary summary = ImportProjectPlanFile(*DM, kOfficeMove);

    EXPECT_EQ(summary.ProjectID, "Office Move");
    EXPECT_EQ(Stored("SELECT Description FROM Projects WHERE ProjectID = 'Office Move'").toString(),
              "Move to the new office & set up");
    EXPECT_EQ(Stored("SELECT Active FROM Projects WHERE ProjectID = 'Office Move'").toInt(), 1);

    // The nameless resource 0 is no one; two names alike in their first 15 characters share a row,
    // which keeps the rate read last.
    EXPECT_EQ(Count("Users"), 2);
    EXPECT_DOUBLE_EQ(Stored("SELECT Rate FROM Users WHERE LoginID = 'Project Manager'").toDouble(), 240.0);
    EXPECT_DOUBLE_EQ(Stored("SELECT Rate FROM Users WHERE LoginID = 'Kim'").toDouble(), 80.5);

    // The phase (a summary task), the project's own summary task and the blank row are no tasks.
    EXPECT_EQ(Count("Tasks"), 3);
    // All three tasks are tied to the imported project, so the count over the table and the count
    // over the project agree.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Tasks WHERE ProjectID = 'Office Move'").toInt(), 3);
    // The task's ID is its name cut to at most 15 characters, while the description keeps the
    // whole name.
    EXPECT_EQ(Stored("SELECT Description FROM Tasks WHERE TaskID = 'Survey the new'").toString(),
              "Survey the new floor");
    // The plan was saved on 1 February: what finished before then is inactive, whatever today is.
    EXPECT_EQ(Stored("SELECT Active FROM Tasks WHERE TaskID = 'Survey the new'").toInt(), 0);
    EXPECT_EQ(Stored("SELECT Active FROM Tasks WHERE TaskID = 'Order furniture'").toInt(), 0);
    EXPECT_EQ(Stored("SELECT Active FROM Tasks WHERE TaskID = 'Moving day'").toInt(), 1);

    const QSqlRecord survey = Estimate("Survey the new");
    EXPECT_EQ(survey.value("ProjectID").toString(), "Office Move");
    // 24 hours costing 5400 is 225 an hour; for this finished task the actual hours and cost equal
    // the estimate.
    EXPECT_DOUBLE_EQ(survey.value("EstHrs").toDouble(), 24.0);
    EXPECT_DOUBLE_EQ(survey.value("ActHrs").toDouble(), 24.0);
    EXPECT_DOUBLE_EQ(survey.value("EstCost").toDouble(), 5400.0);
    EXPECT_DOUBLE_EQ(survey.value("ActCost").toDouble(), 5400.0);
    EXPECT_EQ(DateOf(survey.value("EstStart")), QDate(2024, 1, 8));
    EXPECT_EQ(DateOf(survey.value("EstFinish")), QDate(2024, 1, 10));
    EXPECT_EQ(DateOf(survey.value("ActStart")), QDate(2024, 1, 8));
    EXPECT_EQ(DateOf(survey.value("ActFinish")), QDate(2024, 1, 10));
    const QSqlRecord movingDay = Estimate("Moving day");
    // 7.5 hours costing 1125 is 150 an hour.
    EXPECT_DOUBLE_EQ(movingDay.value("EstHrs").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(movingDay.value("EstCost").toDouble(), 1125.0);
    EXPECT_TRUE(movingDay.isNull("ActStart")) << "NA is stored as NULL";
    EXPECT_TRUE(movingDay.isNull("ActFinish"));

    // Material and cost resources with an actual cost; the finished task with a cost. The finished
    // task without a cost and the resource with none make no expense.
    EXPECT_EQ(Count("Expenses"), 3);
    // Each expected expense by its description; the resource expenses belong to no task, so their
    // TaskID reads back as an empty string.
    const struct
    {
        const char* Description;
        double Amount;
        const char* TaskID;
    } expenses[] = {{"Resource 'Moving boxes'", 120.0, ""},
                    {"Resource 'Travel'", 450.5, ""},
                    {"Task 'Survey the new floor'", 5400.0, "Survey the new"}};
    for (const auto& expense : expenses) {
        // The description is bound, not joined into the SQL, because it holds single quotes.
        const TParams description{{":description", QString::fromLatin1(expense.Description)}};
        EXPECT_DOUBLE_EQ(
            Stored("SELECT Amount FROM Expenses WHERE Description = :description", description).toDouble(),
            expense.Amount)
            << expense.Description;
        EXPECT_EQ(
            Stored("SELECT ProjectID FROM Expenses WHERE Description = :description", description).toString(),
            "Office Move");
        EXPECT_EQ(
            Stored("SELECT TaskID FROM Expenses WHERE Description = :description", description).toString(),
            QString::fromLatin1(expense.TaskID));
    }

    // The summary's counts agree with the rows found above.
    EXPECT_EQ(summary.Tasks, 3);
    EXPECT_EQ(summary.Users, 2);
    EXPECT_EQ(summary.Expenses, 3);
    // Only the start is fixed; the message may go on with further sentences.
    EXPECT_TRUE(summary.Message().startsWith(
        "Imported the plan \"office_move.xml\" as the project \"Office Move\": 3 "
        "tasks with their estimates, the rates of 2 people, 3 expenses."))
        << summary.Message().toStdString();
}

TEST_P(ProjectPlanExchange, TasksWhoseNamesArePresentAreSkippedAndTakenIDsNumbered)
{
    // FURN already carries the description "Order furniture", so the plan's task of that name is
    // skipped. "Moving day" is taken as an ID by another description, so the plan's task is stored
    // under "Moving day2".
    Exec("INSERT INTO Tasks (TaskID, Description, Active) VALUES ('FURN', 'Order furniture', 1)");
    Exec("INSERT INTO Tasks (TaskID, Description, Active) VALUES ('Moving day', 'Moving day (2019)', 0)");

    const TPlanImportSummary summary = ImportProjectPlanFile(*DM, kOfficeMove);

    EXPECT_EQ(summary.SkippedTasks, QStringList{"Order furniture"});
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Estimates WHERE TaskID = 'FURN'").toInt(), 0)
        << "skipped entirely";
    EXPECT_EQ(Stored("SELECT Description FROM Tasks WHERE TaskID = 'Moving day2'").toString(), "Moving day");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Estimates WHERE TaskID = 'Moving day2'").toInt(), 1);
    EXPECT_EQ(Stored("SELECT Description FROM Tasks WHERE TaskID = 'Moving day'").toString(),
              "Moving day (2019)");
    const QString message = summary.Message();
    EXPECT_TRUE(message.contains("Skipped 1 tasks whose names the database holds already: Order furniture."))
        << message.toStdString();
    EXPECT_TRUE(message.contains("\"Moving day2\" for \"Moving day\"")) << message.toStdString();

    // Imported again: the project and the rates are edited, every task is skipped.
    const int tasks = Count("Tasks");
    // A second import of the same plan finds every task's name present, so it adds no task and
    // only edits the one project and the two users.
    const TPlanImportSummary again = ImportProjectPlanFile(*DM, kOfficeMove);
    EXPECT_EQ(again.Tasks, 0);
    EXPECT_EQ(again.SkippedTasks.size(), 3);
    EXPECT_EQ(Count("Tasks"), tasks);
    EXPECT_EQ(Count("Projects"), 1);
    EXPECT_EQ(Count("Users"), 2);
}

TEST_P(ProjectPlanExchange, TheProjectIsNamedByTheTitleOrTheFileName)
{
    // Cases: a title equal to the file name, ignoring case, yields the file name without its
    // extension; a saved Name is used the same way; with neither, only the last extension is
    // dropped ("Garage.v2.xml" gives "Garage.v2"); a title of its own wins; a long title is cut to
    // 15 characters for the ID ("Renovation of t") and kept whole as the description; the notes of
    // task UID 0 become the description.
    const struct
    {
        const char* Case;
        const char* FileName;
        const char* Header;
        const char* ProjectID;
        const char* Description;
    } cases[] = {
        {"title equal to the file name", "Plan.xml", "<Title>plan.xml</Title>", "Plan", "Plan"},
        {"no title: the saved name stands in", "Kitchen.xml", "<Name>Kitchen.xml</Name>", "Kitchen",
         "Kitchen"},
        {"neither", "Garage.v2.xml", "", "Garage.v2", "Garage.v2"},
        {"a title of its own", "x.xml", "<Name>x.xml</Name><Title>Attic</Title>", "Attic", "Attic"},
        {"a title longer than an ID", "y.xml", "<Title>Renovation of the east wing</Title>",
         "Renovation of t", "Renovation of the east wing"},
        {"notes describe it", "z.xml",
         "<Title>Cellar</Title><Tasks><Task><UID>0</UID><Name>Cellar</Name><Notes>Dry the "
         "cellar</Notes></Task>"
         "</Tasks>",
         "Cellar", "Dry the cellar"},
    };
    // Each case is its own file and its own import, so each adds one project.
    for (const auto& c : cases) {
        const TPlanImportSummary summary = ImportProjectPlanFile(
            *DM, WritePlan(QString::fromLatin1(c.FileName), QString::fromLatin1(c.Header)));
        EXPECT_EQ(summary.ProjectID, c.ProjectID) << c.Case;
        EXPECT_EQ(
            Stored("SELECT Description FROM Projects WHERE ProjectID = :id", {{":id", summary.ProjectID}})
                .toString(),
            c.Description)
            << c.Case;
    }
    // Six projects means no two cases collided on an ID.
    EXPECT_EQ(Count("Projects"), int(std::size(cases)));
    // The long-title file, imported again, still reports the cut in its message.
    const TPlanImportSummary longTitle =
        ImportProjectPlanFile(*DM, WritePlan("y.xml", "<Title>Renovation of the east wing</Title>"));
    EXPECT_TRUE(longTitle.Message().contains(
        "is stored as \"Renovation of t\" with the whole title as its description"))
        << longTitle.Message().toStdString();
}

TEST_P(ProjectPlanExchange, NamesLongerThanTheirColumnsAreShortened)
{
    const QString name = "Install the server racks in the basement and wire them"; // 55 characters
    // The plan is dated 2030-01-01 and the task finishes the day before with a cost, so it also
    // makes an expense; both its description and the expense's get cut.
    const TPlanImportSummary summary = ImportProjectPlanFile(
        *DM,
        WritePlan("racks.xml", "<Title>Racks</Title><CurrentDate>2030-01-01T08:00:00</CurrentDate><Tasks>"
                               "<Task><UID>1</UID><Name>" +
                                   name +
                                   "</Name><Finish>2029-12-31T17:00:00</Finish>"
                                   "<Cost>100</Cost><ActualCost>100</ActualCost></Task></Tasks>"));
    EXPECT_EQ(summary.Tasks, 1);
    // The ID keeps 15 characters ("Install the ser"), the task description 25.
    EXPECT_EQ(Stored("SELECT Description FROM Tasks WHERE TaskID = 'Install the ser'").toString(),
              name.left(25));
    // The expense text "Task '" + name + "'" has 62 characters and is cut to 50.
    EXPECT_EQ(Stored("SELECT Description FROM Expenses").toString(), ("Task '" + name + "'").left(50));
    EXPECT_EQ(summary.ShortenedTexts, 2);
    EXPECT_TRUE(summary.Message().contains("2 names or descriptions were longer"))
        << summary.Message().toStdString();
}

// Quotes, backslashes, semicolons and letters of any script are values like any other; a cut never
// splits a character that takes two UTF-16 units.
TEST_P(ProjectPlanExchange, NamesWithQuotesAndAnyScriptArriveAsWritten)
{
    const QString task =
        QString::fromUtf8("B\u00e4ckerei '\u00d8rsted'; C:\\ a\U0001F600 and more"); // 😀 is the 25th
    const QString person = QString::fromUtf8("\u738b\u5c0f\u660e O'Brien; R&D");
    // The person's "&" is escaped as &amp; in the XML, while the stored LoginID is the unescaped
    // name cut to 15 characters.
    const TPlanImportSummary summary = ImportProjectPlanFile(
        *DM, WritePlan("bakery.xml", "<Title>Bakery</Title><Tasks><Task><UID>1</UID><Name>" + task +
                                         "</Name></Task></Tasks><Resources><Resource><UID>1</UID><Name>" +
                                         QString(person).replace("&", "&amp;") +
                                         "</Name><Type>1</Type><StandardRate>55</StandardRate></Resource>"
                                         "</Resources>"));
    EXPECT_EQ(summary.Tasks, 1);
    // The 24 characters before the emoji plus its two UTF-16 units make 26, so the emoji is kept
    // whole rather than half of it stored.
    EXPECT_EQ(Stored("SELECT Description FROM Tasks").toString(), task.left(26))
        << "24 characters and the emoji";
    // The ID's 15 characters end before the emoji, so no surrogate pair is at stake there.
    EXPECT_EQ(Stored("SELECT TaskID FROM Tasks").toString(), task.left(15));
    EXPECT_EQ(Stored("SELECT LoginID FROM Users").toString(), person.left(15));
    EXPECT_DOUBLE_EQ(Stored("SELECT Rate FROM Users").toDouble(), 55.0);
}

TEST_P(ProjectPlanExchange, ABrokenPlanWritesNothing)
{
    QFile whole(kOfficeMove);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray officeMove = whole.readAll();
    // Each file must be refused: a plan declaring a document type with an external entity, a
    // Project in another namespace, the fixture's XML under an .mpp name, the fixture cut 200
    // bytes after "<Resources>" so it is not well-formed, and the fixture with one unparseable
    // ActualCost near its end, so even a late refusal must leave the tables untouched.
    const std::pair<const char*, QByteArray> files[] = {
        {"doctype.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
         "<Project xmlns=\"http://schemas.microsoft.com/project\"><Title>&xxe;</Title></Project>"},
        {"wrong.xml", "<Project xmlns=\"http://example.com/plans\"><Title>Kitchen</Title></Project>"},
        {"plan.mpp", officeMove},
        {"truncated.xml", officeMove.left(officeMove.indexOf("<Resources>") + 200)},
        // A number that does not parse, near the end of the file.
        {"badcost.xml",
         QByteArray(officeMove).replace("<ActualCost>45050</ActualCost>", "<ActualCost>lots</ActualCost>")},
    };
    // Counts before any import; after each refused file they must be unchanged.
    const QList<int> before = Counts();
    for (const auto& [name, bytes] : files) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the import so the bytes are on disk when the importer opens the file.
        file.close();
        EXPECT_THROW(ImportProjectPlanFile(*DM, file.fileName()), TError) << name;
        EXPECT_EQ(Counts(), before) << name;
    }
}

// The project and the rates are written before the expenses: a statement that fails there takes
// them back with it.
TEST_P(ProjectPlanExchange, AStatementThatFailsMidwayLeavesNothingOfTheImport)
{
    Exec("DROP TABLE Expenses");
    // Expenses cannot be counted once dropped, so only the other four tables are compared.
    const QList<int> before = {Count("Projects"), Count("Users"), Count("Tasks"), Count("Estimates")};
    EXPECT_THROW(ImportProjectPlanFile(*DM, kOfficeMove), EDatabaseError);
    EXPECT_EQ((QList<int>{Count("Projects"), Count("Users"), Count("Tasks"), Count("Estimates")}), before);
}

TEST_P(ProjectPlanExchange, AnExportedDemoProjectImportsIntoAFreshDatabaseWithTheSameTasksDatesAndCosts)
{
    TDemoSize size;
    size.Employees = 4;
    size.Weeks = 3;
    size.Projects = 4;
    size.Clients = 2;
    size.Today = QDate(2024, 4, 10);
    LoadDemoOrganisation(DM->Connection(), DM->Params().Protocol, size);
    // The first project in ProjectID order that has an estimate is the one exported.
    const QString projectID = Stored("SELECT ProjectID FROM Estimates ORDER BY ProjectID").toString();
    ASSERT_FALSE(projectID.isEmpty());
    // A task of the project without an estimate gets time records and an expense.
    const TParams task{{":project", projectID},
                       {":estimated", Stored("SELECT TaskID FROM Estimates ORDER BY ProjectID").toString()}};
    // Any other task of that project; the assertion requires one to exist.
    const QString unestimated =
        Stored("SELECT TaskID FROM Tasks WHERE ProjectID = :project AND TaskID <> :estimated", task)
            .toString();
    ASSERT_FALSE(unestimated.isEmpty());
    const TParams time{
        {":employee", Stored("SELECT EmployeeID FROM Employees ORDER BY EmployeeID").toString()},
        {":client", Stored("SELECT ClientID FROM Projects WHERE ProjectID = :project", task)},
        {":project", projectID},
        {":task", unestimated}};
    // Two records of 2.5 hours, on 3 and 5 April, so this task enters the plan through its time
    // records.
    for (const int day : {3, 5})
        Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, ClientID, ProjectID, TaskID, Hours, "
             "BillingType) "
             "VALUES (:employee, :day, :client, :project, :task, 2.5, 0)",
             TParams(time) << std::pair<QString, QVariant>(":day", QDate(2024, 4, day)));
    // time.begin() + 1 drops the :employee pair, leaving client, project and task for the expense.
    Exec(
        "INSERT INTO Expenses (ClientID, ProjectID, TaskID, Amount) VALUES (:client, :project, :task, 12.34)",
        TParams(time.begin() + 1, time.end()));
    const std::optional<TPlanProjectRows> rows = ReadProjectPlanRows(*DM, projectID);
    ASSERT_TRUE(rows.has_value());
    const QString fileName = folder_.filePath(DefaultPlanFileName(*rows));
    const TPlanExportSummary written = ExportProjectPlan(*DM, projectID, fileName);
    // The same rows built into a plan in memory give the tasks the file should hold, to compare
    // against after the import.
    const TProjectPlan exported = BuildProjectPlan(*rows, QDateTime::currentDateTime(), fileName);
    ASSERT_GE(written.Tasks, 2) << "an estimated task and one with time records";
    ASSERT_EQ(written.Tasks, exported.Tasks.size());

    // Everything after this runs on a new empty database, so the imported rows come from the file
    // alone.
    SwitchToFreshDatabase();
    ASSERT_EQ(Count("Tasks"), 0);
    const TPlanImportSummary imported = ImportProjectPlanFile(*DM, fileName);

    EXPECT_EQ(imported.ProjectID, projectID);
    EXPECT_EQ(
        Stored("SELECT Description FROM Projects WHERE ProjectID = :id", {{":id", projectID}}).toString(),
        rows->Description);
    EXPECT_EQ(imported.Tasks, exported.Tasks.size());
    for (const TPlanTask& task : exported.Tasks) {
        const TParams byName{{":name", task.Name}};
        // Tasks are found by description because the import may shorten or number their IDs; costs
        // must match to half a cent.
        const QString taskID =
            Stored("SELECT TaskID FROM Tasks WHERE Description = :name", byName).toString();
        ASSERT_FALSE(taskID.isEmpty()) << task.Name.toStdString();
        const QSqlRecord estimate = Estimate(taskID);
        EXPECT_EQ(estimate.value("ProjectID").toString(), projectID);
        EXPECT_EQ(DateOf(estimate.value("EstStart")), task.Start.date()) << task.Name.toStdString();
        EXPECT_EQ(DateOf(estimate.value("EstFinish")), task.Finish.date()) << task.Name.toStdString();
        EXPECT_NEAR(estimate.value("EstCost").toDouble(), task.Cost, 0.005) << task.Name.toStdString();
    }
}

// Fixture for exporting: client C1 at rate 100 and C2 at 70, employee E1, project P1 of C1 and
// project P2 without a client, both at rate 0, six tasks T1 to T6 of P1 of which only T4 has a
// rate, 50, and task H1 of P2.
class ProjectPlanExport : public ProjectPlanExchange
{
protected:
    void SetUp() override
    {
        ProjectPlanExchange::SetUp();
        Exec("INSERT INTO Clients (ClientID, Name, Rate, Active) VALUES ('C1', 'Acme', 100, 1)");
        Exec("INSERT INTO Clients (ClientID, Name, Rate, Active) VALUES ('C2', 'Globex', 70, 1)");
        Exec("INSERT INTO Employees (EmployeeID, Name, Level, Active) VALUES ('E1', 'Eve', 'U', 1)");
        Exec("INSERT INTO Projects (ProjectID, Description, Rate, ClientID, Active) VALUES ('P1', 'Kitchen', "
             "0, 'C1', 1)");
        Exec("INSERT INTO Projects (ProjectID, Description, Rate, Active) VALUES ('P2', 'In house', 0, 1)");
        for (const char* task : {"T1", "T2", "T3", "T4", "T5", "T6"})
            Exec("INSERT INTO Tasks (TaskID, Description, Rate, ProjectID, Active) VALUES (:id, "
                 ":description, :rate, "
                 "'P1', 1)",
                 {{":id", QString(task)},
                  {":description", QString("Task ") + task},
                  {":rate", QString(task) == "T4" ? 50 : 0}});
        Exec("INSERT INTO Tasks (TaskID, Description, Rate, ProjectID, Active) VALUES ('H1', 'Housekeeping', "
             "0, 'P2', 1)");
    }

    // Adds an estimate; actStart and actFinish take a null date to mean not started.
    void AddEstimate(const QString& client, const QString& project, const QString& task, double estCost,
                     double actCost, const QDate& estStart, const QDate& estFinish, const QVariant& actStart,
                     const QVariant& actFinish)
    {
        Exec("INSERT INTO Estimates (ClientID, ProjectID, TaskID, EstCost, ActCost, EstStart, EstFinish, "
             "ActStart, "
             "ActFinish) VALUES (:client, :project, :task, :estCost, :actCost, :estStart, :estFinish, "
             ":actStart, "
             ":actFinish)",
             {{":client", OptionalRef(client)},
              {":project", project},
              {":task", task},
              {":estCost", estCost},
              {":actCost", actCost},
              {":estStart", estStart},
              {":estFinish", estFinish},
              {":actStart", actStart},
              {":actFinish", actFinish}});
    }

    void AddTime(const QString& client, const QString& project, const QString& task, const QDate& day,
                 double hours)
    {
        Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, ClientID, ProjectID, TaskID, Hours, "
             "BillingType) "
             "VALUES ('E1', :day, :client, :project, :task, :hours, 0)",
             {{":day", day},
              {":client", OptionalRef(client)},
              {":project", project},
              {":task", task},
              {":hours", hours}});
    }

    void AddExpense(const QString& client, const QString& project, const QString& task, double amount)
    {
        Exec("INSERT INTO Expenses (ClientID, ProjectID, TaskID, Amount, Description) VALUES (:client, "
             ":project, "
             ":task, :amount, 'paint')",
             {{":client", OptionalRef(client)}, {":project", project}, {":task", task}, {":amount", amount}});
    }

    // Builds the plan from the project's rows with a fixed save time of 1 March 2024, 09:00 and
    // the name kitchen.xml; with no rows the expectation fails and an empty plan is returned.
    TProjectPlan Plan(const QString& projectID) const
    {
        const std::optional<TPlanProjectRows> rows = ReadProjectPlanRows(*DM, projectID);
        EXPECT_TRUE(rows.has_value());
        return rows ? BuildProjectPlan(*rows, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), "kitchen.xml")
                    : TProjectPlan();
    }
};

TEST_P(ProjectPlanExport, EachTaskIsDatedAndCostedByItsEstimateOrItsTimeRecords)
{
    // A null QVariant of date type, bound as a NULL date for the actual dates.
    const QVariant none(QMetaType(QMetaType::QDate));
    // Actual dates and, with no actual cost, the estimated cost.
    AddEstimate("C1", "P1", "T1", 500, 0, QDate(2024, 1, 1), QDate(2024, 1, 5), QDate(2024, 1, 2),
                QDate(2024, 1, 9));
    // Not started yet: the estimated dates; the actual cost.
    AddEstimate("C1", "P1", "T2", 900, 300, QDate(2024, 2, 5), QDate(2024, 2, 9), none, none);
    // Time at the client's rate plus the task's expenses; another project's or client's do not count.
    AddTime("C1", "P1", "T3", QDate(2024, 1, 5), 2);
    AddTime("C1", "P1", "T3", QDate(2024, 1, 2), 3);
    AddTime("C1", "P2", "T3", QDate(2024, 1, 20), 8);
    AddTime("C2", "P1", "T3", QDate(2024, 1, 22), 8);
    AddExpense("C1", "P1", "T3", 25);
    AddExpense("C2", "P1", "T3", 1000);
    // Time at the task's own rate.
    AddTime("C1", "P1", "T4", QDate(2024, 1, 10), 4);
    // T5 has nothing; T6 only an estimate for another client.
    AddEstimate("C2", "P1", "T6", 800, 0, QDate(2024, 1, 1), QDate(2024, 1, 5), none, none);

    // T5, with no rows, and T6, whose estimate is for C2 rather than P1's client C1, are left out,
    // so four tasks remain in ID order.
    const TProjectPlan plan = Plan("P1");

    EXPECT_EQ(plan.Title, "P1");
    EXPECT_EQ(plan.Notes, "Kitchen");
    EXPECT_EQ(plan.Name, "kitchen.xml");
    // T3 traced: the C1 rows under P1 are 2 hours on 5 January and 3 on 2 January; 5 hours at C1's
    // rate 100 is 500, plus C1's expense 25 gives 525, dated from 2 to 5 January. T4: 4 hours at
    // the task's rate 50 is 200 on its single day.
    const struct
    {
        const char* Name;
        QDate Start;
        QDate Finish;
        double Cost;
    } expected[] = {
        {"Task T1", QDate(2024, 1, 2), QDate(2024, 1, 9), 500},
        {"Task T2", QDate(2024, 2, 5), QDate(2024, 2, 9), 300},
        {"Task T3", QDate(2024, 1, 2), QDate(2024, 1, 5), 25 + 100 * 5},
        {"Task T4", QDate(2024, 1, 10), QDate(2024, 1, 10), 50 * 4},
    };
    ASSERT_EQ(plan.Tasks.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < plan.Tasks.size(); ++i) {
        EXPECT_EQ(plan.Tasks[i].Name, expected[i].Name);
        EXPECT_EQ(plan.Tasks[i].Start.date(), expected[i].Start) << expected[i].Name;
        EXPECT_EQ(plan.Tasks[i].Finish.date(), expected[i].Finish) << expected[i].Name;
        EXPECT_DOUBLE_EQ(plan.Tasks[i].Cost, expected[i].Cost) << expected[i].Name;
    }
}

// Without a client, the estimates and time records without one belong to the project; without any
// rate an hour counts 1.
TEST_P(ProjectPlanExport, AProjectWithoutAClientTakesRowsWithoutOne)
{
    // The row without a client counts and the 100 hours for C1 do not, so the cost is 6 hours at 1
    // each.
    AddTime("", "P2", "H1", QDate(2024, 1, 3), 6);
    AddTime("C1", "P2", "H1", QDate(2024, 1, 4), 100);
    const TProjectPlan plan = Plan("P2");
    ASSERT_EQ(plan.Tasks.size(), 1);
    EXPECT_EQ(plan.Tasks[0].Finish.date(), QDate(2024, 1, 3));
    EXPECT_DOUBLE_EQ(plan.Tasks[0].Cost, 6.0);

    // With the project rate 30 the same 6 hours cost 180.
    Exec("UPDATE Projects SET Rate = 30 WHERE ProjectID = 'P2'");
    EXPECT_DOUBLE_EQ(Plan("P2").Tasks.value(0).Cost, 180.0);
}

TEST_P(ProjectPlanExport, ExportingAnUnknownProjectWritesNoFile)
{
    const QString fileName = folder_.filePath("none.xml");
    // An unknown ID throws, and no file is left at the path.
    EXPECT_THROW(ExportProjectPlan(*DM, "NOPE", fileName), TError);
    EXPECT_FALSE(QFile::exists(fileName));
}

// Both fixtures run as parameterized tests; GetParam gives each run its backend.
TALLYHOUR_DATABASE_TESTS(ProjectPlanExchange);
TALLYHOUR_DATABASE_TESTS(ProjectPlanExport);

} // namespace
