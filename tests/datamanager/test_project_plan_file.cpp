// Plan files in Microsoft Project's XML format: what is read from a file shaped like the planner's,
// what a hostile or broken file gets, and that a written plan reads back the same.

#include "datamanager/project_plan_file.h"

#include "util/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Path of the fixture plan, built from a directory macro supplied by the build. The first test
// reads it through ReadProjectPlanFile, so the plan's Name comes from this file's name.
const QString kOfficeMove = QStringLiteral(TALLYHOUR_FIXTURES_DIR "/plans/office_move.xml");

// Opens a Project element in the planner's namespace and leaves it unclosed, so each test appends
// its own body and the closing tag. The hostile-file cases show that a Project element without
// this namespace is refused.
QString PlanHeader()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Project xmlns=\"http://schemas.microsoft.com/project\">");
}

// The error a plan's bytes get; empty when they read.
QString ParseError(const QByteArray& bytes, const QString& fileName = QStringLiteral("plan.xml"))
{
    // The parsed plan is discarded, because only whether parsing throws matters here. Any
    // exception other than TError passes through and fails the test; it is not turned into a
    // message.
    try {
        ParseProjectPlan(bytes, fileName);
    } catch (const TError& error) {
        return error.Message();
    }
    return {};
}

// Searches in order and returns the first task whose name matches exactly. The pointer points into
// plan.Tasks and holds only while that plan lives unchanged; it is nullptr when no task matches.
const TPlanTask* TaskNamed(const TProjectPlan& plan, const QString& name)
{
    for (const TPlanTask& task : plan.Tasks)
        if (task.Name == name)
            return &task;
    return nullptr;
}

TEST(ProjectPlanFile, ReadsWhatTheExchangeNeedsFromAPlannersFile)
{
    // The Title comes from the document, but the Name is the fixture's file name without its
    // folder. The Notes show the escaped ampersand decoded back to "&".
    const TProjectPlan plan = ReadProjectPlanFile(kOfficeMove);
    EXPECT_EQ(plan.Title, "Office Move");
    EXPECT_EQ(plan.Name, "office_move.xml");
    EXPECT_EQ(plan.Notes, "Move to the new office & set up");
    EXPECT_EQ(plan.CurrentDate, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    // The six tasks include the trailing null task checked below, so null rows are kept rather
    // than dropped.
    ASSERT_EQ(plan.Tasks.size(), 6);

    const TPlanTask* survey = TaskNamed(plan, "Survey the new floor");
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(survey->UID, 2);
    EXPECT_FALSE(survey->Summary);
    EXPECT_DOUBLE_EQ(survey->WorkHours, 24.0);
    // Per this assertion's note, the file holds money in hundredths and the reader turns it into
    // whole units.
    EXPECT_DOUBLE_EQ(survey->Cost, 5400.0) << "money is stored in hundredths";
    EXPECT_EQ(survey->ActualFinish, QDateTime(QDate(2024, 1, 10), QTime(17, 0)));

    const TPlanTask* movingDay = TaskNamed(plan, "Moving day");
    ASSERT_NE(movingDay, nullptr);
    EXPECT_DOUBLE_EQ(movingDay->WorkHours, 7.5);
    // An actual start written as the text NA reads as an invalid QDateTime rather than failing the
    // parse. An element that is missing gives the same result.
    EXPECT_FALSE(movingDay->ActualStart.isValid()) << "NA is no date";
    EXPECT_FALSE(movingDay->ActualFinish.isValid()) << "an absent actual date is none";
    EXPECT_TRUE(TaskNamed(plan, "Planning")->Summary);
    EXPECT_TRUE(plan.Tasks.last().IsNull);

    // Resources are checked by position. Index 1 is a work resource, and indexes 3 and 4 are the
    // material and cost kinds, which both report IsWork false. For those two kinds the test checks
    // the ActualCost that was read.
    ASSERT_EQ(plan.Resources.size(), 7);
    EXPECT_TRUE(plan.Resources[1].IsWork());
    EXPECT_DOUBLE_EQ(plan.Resources[1].StandardRate, 225.0) << "per hour, whatever the format shows";
    EXPECT_DOUBLE_EQ(plan.Resources[1].CostPerUse, 50.0);
    EXPECT_FALSE(plan.Resources[3].IsWork()) << "material";
    EXPECT_DOUBLE_EQ(plan.Resources[3].ActualCost, 120.0);
    EXPECT_FALSE(plan.Resources[4].IsWork()) << "cost resource";
    EXPECT_DOUBLE_EQ(plan.Resources[4].ActualCost, 450.5);
}

// Planners that write no Summary flag still write the outline.
TEST(ProjectPlanFile, ATaskFollowedByADeeperOneIsASummaryTask)
{
    // No task here has a Summary element. Phase is followed by a deeper OutlineLevel, so it
    // becomes a summary. Step is followed by a null task and then a level-1 task, so it does not.
    // Last closes the list with nothing deeper after it.
    const TProjectPlan plan = ParseProjectPlan(
        (PlanHeader() + "<Tasks>"
                        "<Task><UID>1</UID><Name>Phase</Name><OutlineLevel>1</OutlineLevel></Task>"
                        "<Task><UID>2</UID><Name>Step</Name><OutlineLevel>2</OutlineLevel></Task>"
                        "<Task><UID>3</UID><IsNull>1</IsNull></Task>"
                        "<Task><UID>4</UID><Name>Last</Name><OutlineLevel>1</OutlineLevel></Task>"
                        "</Tasks></Project>")
            .toUtf8(),
        "plan.xml");
    ASSERT_EQ(plan.Tasks.size(), 4);
    EXPECT_TRUE(plan.Tasks[0].Summary);
    EXPECT_FALSE(plan.Tasks[1].Summary);
    EXPECT_FALSE(plan.Tasks[3].Summary);
}

TEST(ProjectPlanFile, DurationsAreReadInHours)
{
    // Worked values. A day counts 24 hours, so P1DT2H gives 24 + 2 = 26 and P1W gives 7 × 24 =
    // 168. PT36S gives 36 / 3600 = 0.01. PT90M gives 90 / 60 = 1.5. A comma is accepted as the
    // decimal mark, surrounding spaces are trimmed, and a leading minus makes the value negative.
    const struct
    {
        const char* Text;
        double Hours;
    } cases[] = {
        {"PT8H0M0S", 8.0}, {"PT80H0M0S", 80.0}, {"PT1H30M0S", 1.5},  {"PT7.5H", 7.5},
        {"PT0H0M0S", 0.0}, {"P1DT2H", 26.0},    {"P1W", 168.0},      {"PT90M", 1.5},
        {"PT36S", 0.01},   {"-PT2H", -2.0},     {" PT8H0M0S ", 8.0}, {"PT0,5H", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DurationHours(c.Text), c.Hours) << c.Text;
    // Each of these throws EConvertError: a text with no designator, P or PT with nothing after
    // them, a number without a unit (PT8H0M0), a month or year part, or a non-numeric amount.
    for (const char* text : {"", "8", "PT", "P", "8 hours", "PT8H0M0", "P1M", "P1Y", "PTxH"})
        EXPECT_THROW(DurationHours(text), EConvertError) << text;
    // DurationText writes hours, minutes and seconds and never folds hours into days. So 7.5
    // becomes 7 hours and 30 minutes, and 80 stays PT80H0M0S.
    EXPECT_EQ(DurationText(7.5), "PT7H30M0S");
    EXPECT_EQ(DurationText(80), "PT80H0M0S");
}

TEST(ProjectPlanFile, HostileOrBrokenFilesGetAClearError)
{
    // A minimal plan that parses, as the last check shows. The truncated case drops its last 12
    // bytes, so the document ends in the middle of the closing Title tag.
    const QByteArray complete = (PlanHeader() + "<Title>Kitchen</Title></Project>").toUtf8();
    // Each case pairs bytes and a file name with a fragment that the error message must contain.
    // The loop also requires every message to name the file.
    const struct
    {
        const char* Case;
        QByteArray Bytes;
        const char* FileName;
        const char* Expected;
    } cases[] = {
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
         "<Project xmlns=\"http://schemas.microsoft.com/project\"><Title>&xxe;</Title></Project>",
         "plan.xml", "document type declaration"},
        {"expanding entities",
         "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
         "\"&lol;&lol;&lol;&lol;\">]>"
         "<Project xmlns=\"http://schemas.microsoft.com/project\"><Title>&lol2;</Title></Project>",
         "plan.xml", "document type declaration"},
        {"undeclared entity",
         "<Project xmlns=\"http://schemas.microsoft.com/project\"><Title>&xxe;</Title></Project>", "plan.xml",
         "not well-formed XML"},
        {"wrong namespace", "<Project xmlns=\"http://example.com/plans\"><Title>Kitchen</Title></Project>",
         "plan.xml", "not a Microsoft Project XML plan"},
        {"no namespace", "<Project><Title>Kitchen</Title></Project>", "plan.xml",
         "not a Microsoft Project XML plan"},
        {"another document", "<html xmlns=\"http://schemas.microsoft.com/project\"></html>", "plan.xml",
         "not a Microsoft Project XML plan"},
        {"truncated", complete.left(complete.size() - 12), "plan.xml", "not well-formed XML"},
        {"binary plan by name", complete, "plan.MPP", "save it as XML"},
        {"binary plan by content", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'),
         "plan.xml", "binary Microsoft Project plan (.mpp)"},
        {"not XML", "Name,Start\nKitchen,2024-01-01\n", "plan.xml", "not an XML file"},
        {"empty file", "", "plan.xml", "not an XML file"},
        {"a cost that is no number",
         (PlanHeader() +
          "<Tasks><Task><UID>1</UID><Name>Paint</Name><Cost>12,50 EUR</Cost></Task></Tasks></Project>")
             .toUtf8(),
         "plan.xml", "The Cost of the task \"Paint\" is \"12,50 EUR\", not a number"},
        {"work that is no duration",
         (PlanHeader() +
          "<Tasks><Task><UID>1</UID><Name>Paint</Name><Work>8 hours</Work></Task></Tasks></Project>")
             .toUtf8(),
         "plan.xml", "\"8 hours\" is not a duration"},
        {"a start that is no date",
         (PlanHeader() +
          "<Tasks><Task><UID>1</UID><Name>Paint</Name><Start>next week</Start></Task></Tasks></Project>")
             .toUtf8(),
         "plan.xml", "is \"next week\", not a date"},
        {"a resource type that is no number",
         (PlanHeader() +
          "<Resources><Resource><UID>1</UID><Name>Kim</Name><Type>work</Type></Resource></Resources>"
          "</Project>")
             .toUtf8(),
         "plan.xml", "The Type of the resource \"Kim\""},
    };
    for (const auto& c : cases) {
        const QString error = ParseError(c.Bytes, QString::fromLatin1(c.FileName));
        EXPECT_TRUE(error.contains(QLatin1String(c.Expected))) << c.Case << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.FileName))) << c.Case << ": the message names the file";
    }
    // The control case: the same complete plan gives no error, so each case above fails because of
    // its own defect.
    EXPECT_TRUE(ParseError(complete).isEmpty());
}

TEST(ProjectPlanFile, AFileLargerThanAPlanMayBeIsNotRead)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("huge.xml");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds only zero bytes. Because the size-cap message is expected rather than "not an
    // XML file", the size is checked before the content.
    ASSERT_TRUE(file.resize(kMaxPlanFileSize + 1)); // sparse: no disk is filled
    file.close();
    try {
        ReadProjectPlanFile(fileName);
        ADD_FAILURE() << "a file over the cap was read";
    } catch (const TError& error) {
        EXPECT_TRUE(error.Message().contains("a plan file may have 64 MB at most"))
            << error.Message().toStdString();
    }
    // A file that does not exist also fails with TError rather than giving an empty plan.
    EXPECT_THROW(ReadProjectPlanFile(folder.filePath("missing.xml")), TError);
}

TEST(ProjectPlanFile, AWrittenPlanReadsBackWithItsTasksDatesAndCosts)
{
    // The name, title and notes carry &, <, > and quotes, and a task name carries a non-ASCII
    // letter. This shows that escaping and encoding survive a write followed by a read.
    TProjectPlan plan;
    plan.Name = "Kitchen & Bath.xml";
    plan.Title = "KITCHEN";
    plan.Notes = "Kitchen <and> bath \"refit\"";
    plan.CurrentDate = QDateTime(QDate(2024, 5, 6), QTime(9, 30));
    TPlanTask tiles;
    tiles.Name = "Tiles & grout";
    tiles.Start = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
    tiles.Finish = QDateTime(QDate(2024, 5, 14), QTime(17, 0));
    tiles.Cost = 1234.56;
    TPlanTask undated;
    undated.Name = "Snagging ünd Co.";
    undated.Cost = 0.005; // rounds to one hundredth
    plan.Tasks = {tiles, undated};

    QTemporaryDir folder;
    const QString fileName = folder.filePath("kitchen.xml");
    WriteProjectPlanFile(fileName, plan);
    const TProjectPlan read = ReadProjectPlanFile(fileName);

    EXPECT_EQ(read.Title, plan.Title);
    EXPECT_EQ(read.Name, plan.Name);
    EXPECT_EQ(read.Notes, plan.Notes);
    EXPECT_EQ(read.CurrentDate, plan.CurrentDate);
    // The writer adds a summary task with UID 0 ahead of the plan's tasks, which are numbered from
    // 1 in order. That makes two given tasks come back as three.
    ASSERT_EQ(read.Tasks.size(), 3);
    EXPECT_EQ(read.Tasks[0].UID, 0);
    EXPECT_TRUE(read.Tasks[0].Summary);
    EXPECT_EQ(read.Tasks[1].Name, tiles.Name);
    EXPECT_EQ(read.Tasks[1].UID, 1);
    EXPECT_FALSE(read.Tasks[1].Summary);
    EXPECT_EQ(read.Tasks[1].Start, tiles.Start);
    EXPECT_EQ(read.Tasks[1].Finish, tiles.Finish);
    EXPECT_DOUBLE_EQ(read.Tasks[1].Cost, 1234.56);
    EXPECT_EQ(read.Tasks[2].Name, undated.Name);
    // An invalid Start is written as no date and reads back invalid.
    EXPECT_FALSE(read.Tasks[2].Start.isValid());
    // 0.005 kept in hundredths becomes 0.5 of a hundredth, which rounds to 1, that is 0.01.
    EXPECT_DOUBLE_EQ(read.Tasks[2].Cost, 0.01);
}

// The planner schedules a task without predecessors at the project's start unless a constraint
// holds it; its duration counts the working days of the standard calendar.
TEST(ProjectPlanFile, AWrittenTaskIsHeldAtItsStartAndLastsItsWorkingDays)
{
    TProjectPlan plan;
    plan.Title = "P";
    TPlanTask task;
    task.Name = "Over a weekend";
    task.Start = QDateTime(QDate(2024, 5, 9), QTime(8, 0)); // a Thursday
    task.Finish = QDateTime(QDate(2024, 5, 13), QTime(17, 0));
    plan.Tasks = {task};
    // The reader counts Task start elements. The first is the writer's summary task, so the
    // children of Task number 2 are the plan's own task.
    QXmlStreamReader xml(ProjectPlanXml(plan));
    QMap<QString, QString> written;
    int tasks = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Task"))
            ++tasks;
        else if (tasks == 2 && !xml.name().isEmpty())
            written.insert(xml.name().toString(), xml.readElementText(QXmlStreamReader::SkipChildElements));
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Thursday, Friday and Monday make three working days. 24 hours over three days is 8 hours per
    // day; the weekend adds nothing.
    EXPECT_EQ(written.value("Duration"), "PT24H0M0S") << "Thursday, Friday, Monday";
    // The constraint date equals the task's start, which holds the task at its start, as the
    // comment above the test says.
    EXPECT_EQ(written.value("ConstraintType"), "4");
    EXPECT_EQ(written.value("ConstraintDate"), "2024-05-09T08:00:00");
    EXPECT_EQ(written.value("Start"), "2024-05-09T08:00:00");
    EXPECT_EQ(written.value("Finish"), "2024-05-13T17:00:00");
}

// A finish the standard calendar does not work on is moved to a working day: planners refuse a task
// ending on a Saturday of a calendar whose Saturdays are free.
TEST(ProjectPlanFile, AWrittenTaskEndsOnAWorkingDay)
{
    struct
    {
        QDate Start, Finish;
        const char* Written;
    } const cases[] = {
        {QDate(2024, 5, 6), QDate(2024, 5, 11), "2024-05-10T17:00:00"},  // Monday to Saturday: Friday
        {QDate(2024, 5, 9), QDate(2024, 5, 12), "2024-05-10T17:00:00"},  // Thursday to Sunday: Friday
        {QDate(2024, 5, 11), QDate(2024, 5, 12), "2024-05-13T17:00:00"}, // a weekend: the Monday after
        {QDate(2024, 5, 8), QDate(2024, 5, 8), "2024-05-08T17:00:00"},   // a Wednesday stays
    };
    for (const auto& c : cases) {
        TProjectPlan plan;
        plan.Title = "P";
        TPlanTask task;
        task.Name = "T";
        task.Start = QDateTime(c.Start, QTime(8, 0));
        task.Finish = QDateTime(c.Finish, QTime(17, 0));
        plan.Tasks = {task};
        QXmlStreamReader xml(ProjectPlanXml(plan));
        QStringList finishes;
        // Every Finish element in the document is collected, and exactly one is expected. So the
        // writer's summary task carries no Finish of its own.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Finish"))
                finishes << xml.readElementText();
        }
        EXPECT_EQ(finishes, QStringList{c.Written}) << c.Start.toString(Qt::ISODate).toStdString();
    }
}

// The elements of the project and of a task in the order of the published MSPDI schema's sequences,
// with the currency the schema requires.
TEST(ProjectPlanFile, AWrittenPlanFollowsTheSchemasOrderAndHasItsCurrency)
{
    // The expected sequence of the project's children. An element missing from this list fails
    // too, because indexOf gives -1, which is never above last.
    const QStringList projectOrder = {
        "SaveVersion", "UID", "GUID", "Name", "Title", "Subject", "Category", "Company", "Manager", "Author",
        "CreationDate", "Revision", "LastSaved", "ScheduleFromStart", "StartDate", "FinishDate", "FYStartDate",
        "CriticalSlackLimit", "CurrencyDigits", "CurrencySymbol", "CurrencyCode", "CurrencySymbolPosition",
        "CalendarUID", "DefaultStartTime", "DefaultFinishTime", "MinutesPerDay", "MinutesPerWeek", "DaysPerMonth",
        "DefaultTaskType", "StatusDate", "CurrentDate", "OutlineCodes", "WBSMasks", "ExtendedAttributes",
        "Calendars", "Tasks", "Resources", "Assignments"};
    const QStringList taskOrder = {
        "UID", "ID", "Name", "Type", "IsNull", "CreateDate", "Contact", "WBS", "WBSLevel", "OutlineNumber",
        "OutlineLevel", "Priority", "Start", "Finish", "Duration", "DurationFormat", "Work", "Milestone", "Summary",
        "FixedCost", "FixedCostAccrual", "PercentComplete", "Cost", "ActualStart", "ActualFinish", "ConstraintType",
        "CalendarUID", "ConstraintDate", "Notes"};
    TProjectPlan plan;
    plan.Title = "P";
    plan.Notes = "notes";
    plan.CurrencyCode = "EUR";
    TPlanTask task;
    task.Name = "T";
    task.Start = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
    task.Finish = QDateTime(QDate(2024, 5, 7), QTime(17, 0));
    task.Cost = 10;
    plan.Tasks = {task};

    // Walks the document. Project-level element names are recorded in order. Calendars is skipped
    // whole. Tasks is descended two levels to list each task's children. Any other element's text
    // is consumed, so children such as those of OutlineCodes stay out of the list.
    QXmlStreamReader xml(ProjectPlanXml(plan));
    QStringList project;
    QList<QStringList> tasks;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == "Project")
            continue;
        project << name;
        if (name == "Calendars") {
            xml.skipCurrentElement();
        } else if (name == "Tasks") {
            // The outer loop steps across the Task elements and the inner loop across their
            // children. skipCurrentElement jumps over each child's content so the next start
            // element is a sibling.
            while (xml.readNextStartElement()) {
                QStringList elements;
                while (xml.readNextStartElement()) {
                    elements << xml.name().toString();
                    xml.skipCurrentElement();
                }
                tasks << elements;
            }
        } else {
            xml.readElementText(QXmlStreamReader::SkipChildElements);
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Returns the first element that is out of order, repeated or unlisted, and an empty string
    // when all are in order. For example, against taskOrder the list UID, Name gives indexes 0
    // then 2, which returns "". The list Name, UID gives 2 then 0, and since 0 <= 2 it returns
    // "UID".
    const auto inOrder = [](const QStringList& written, const QStringList& order) {
        qsizetype last = -1;
        for (const QString& element : written) {
            const qsizetype at = order.indexOf(element);
            if (at <= last)
                return element;
            last = at;
        }
        return QString();
    };
    EXPECT_EQ(inOrder(project, projectOrder), "") << project.join(' ').toStdString();
    // Two tasks: the writer's summary task and the plan's own task.
    ASSERT_EQ(tasks.size(), 2);
    for (const QStringList& elements : tasks)
        EXPECT_EQ(inOrder(elements, taskOrder), "") << elements.join(' ').toStdString();
    EXPECT_TRUE(project.contains("CurrencyCode"));
    EXPECT_TRUE(ProjectPlanXml(plan).contains("<CurrencyCode>EUR</CurrencyCode>"));
    plan.CurrencyCode.clear();
    // A plan with no currency code is written with USD.
    EXPECT_TRUE(ProjectPlanXml(plan).contains("<CurrencyCode>USD</CurrencyCode>")) << "a plan names a currency";
}

} // namespace
