/*
 * Reads and writes the planner's XML plan format. ReadProjectPlanFile caps the size, and
 * ParseProjectPlan refuses binary and non-XML files before handing the bytes to TPlanReader.
 * TPlanReader walks the token stream once: every token passes NextToken, so a DTD or malformed XML
 * anywhere ends the read with a TError naming the file. TPlanWriter goes the other way, writing a
 * fixed project header, a Monday-to-Friday calendar, the summary task and one task per plan task,
 * which WriteProjectPlanFile stores through TExportFile. DurationHours and DurationText convert
 * between ISO 8601 durations and hours, and money travels as whole hundredths.
 */
#include "datamanager/project_plan_file.h"

#include "datamanager/export_file.h"
#include "util/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <functional>

namespace {

// The root <Project> element must be in this namespace, and the writer declares it as the default
// namespace for every element.
const QString kPlanNamespace = QStringLiteral("http://schemas.microsoft.com/project");
// No zone is written: dates are local times, as ParseDateTime reads them back.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
// UID 0 is the project summary task: the reader takes the plan's notes from it, and the writer
// gives it this UID and numbers the real tasks from 1.
constexpr int kSummaryTaskUID = 0;
// The UID of the calendar that WriteStandardCalendar writes and the project header refers to.
constexpr int kStandardCalendarUID = 1;
// The currency of a plan that names none; planners require one.
const QString kDefaultCurrencyCode = QStringLiteral("USD");
// Matches the calendar's working times, 8:00 to 12:00 and 13:00 to 17:00, and gives the minutes
// per day (480) and per week (2400).
constexpr int kHoursPerDay = 8;
// "Start no earlier than": the task keeps the start it was given.
constexpr int kStartNoEarlierThan = 4;
// Durations shown in days.
constexpr int kDurationInDays = 7;
// Fixed costs spread over the task's duration.
constexpr int kProratedAccrual = 3;
// The schema version of Project 2007, which every later planner opens.
constexpr int kSaveVersion = 12;

QString Native(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// Being [[noreturn]] lets callers such as Hours end without a return after refusing.
[[noreturn]] void RefusePlan(const QString& fileName, const QString& reason)
{
    throw TError(QStringLiteral("The plan file \"%1\" cannot be read: %2").arg(Native(fileName), reason));
}

QString SaveAsXmlAdvice()
{
    return QStringLiteral(
        "Open the plan in your planner and save it as XML (\"Microsoft Project XML\", *.xml), "
        "then import that file.");
}

// The compound-document signature that binary plans (.mpp) begin with.
bool IsBinaryPlan(const QString& fileName, const QByteArray& start)
{
    // Either the .mpp extension or the signature at the start of the bytes is enough to refuse the
    // file.
    return QFileInfo(fileName).suffix().compare(QLatin1String("mpp"), Qt::CaseInsensitive) == 0 ||
           start.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

// Past a byte-order mark and white space, an XML document begins with "<". A UTF-16 file is left to
// the XML reader.
bool StartsLikeXml(const QByteArray& bytes)
{
    // A UTF-16 byte-order mark lets the file through unchecked. Otherwise the UTF-8 mark and ASCII
    // white space are skipped and the next byte must be "<", so an empty file, or one of white
    // space only, fails.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && QChar::isSpace(uchar(bytes.at(at))))
        ++at;
    return at < bytes.size() && bytes.at(at) == '<';
}

bool IsTrue(const QString& text)
{
    // Only "1" and "true" in any letter case are true; "0", an empty text or anything else is
    // false.
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The local date-time a plan writes ("2024-03-04T08:00:00"); a time with a zone is taken in the
// computer's own. Null for a text that is no date.
QDateTime ParseDateTime(const QString& text)
{
    // Qt::ISODateWithMs is tried first and plain ISO second; a text that neither reads gives the
    // null value.
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid())
        value = QDateTime::fromString(text, Qt::ISODate);
    if (!value.isValid())
        return {};
    if (value.timeSpec() != Qt::LocalTime)
        value = value.toLocalTime();
    return value;
}

// Reads the Project element and what the exchange needs of its tasks and resources.
class TPlanReader
{
public:
    TPlanReader(const QByteArray& xml, const QString& fileName) : xml_(xml), fileName_(fileName) {}

    TProjectPlan Read()
    {
        // Root children are read one by one: Tasks and Resources are walked child by child, and
        // other elements are skipped whole. After the root closes, the loop reads on to the end,
        // so malformed content after the root is refused too. MarkSummaryTasks runs only once all
        // tasks are in.
        ReadUpToRoot();
        ReadChildren([this](QStringView name) {
            if (name == u"Name")
                plan_.Name = Text();
            else if (name == u"Title")
                plan_.Title = Text();
            else if (name == u"CurrentDate")
                plan_.CurrentDate = Date(QStringLiteral("The project's CurrentDate"));
            else if (name == u"Tasks")
                ReadChildren(
                    [this](QStringView child) { child == u"Task" ? ReadTask() : xml_.skipCurrentElement(); });
            else if (name == u"Resources")
                ReadChildren([this](QStringView child) {
                    child == u"Resource" ? ReadResource() : xml_.skipCurrentElement();
                });
            else
                xml_.skipCurrentElement();
        });
        while (!xml_.atEnd())
            NextToken();
        MarkSummaryTasks();
        return plan_;
    }

private:
    void NextToken()
    {
        // Every read goes through here, so a DTD is refused wherever it appears, including before
        // the root. An Invalid token, from malformed or cut-off XML, is reported with the reader's
        // position and message.
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::DTD)
            RefusePlan(fileName_,
                       QStringLiteral("it holds a document type declaration (<!DOCTYPE>), which plan "
                                      "files never have."));
        if (token == QXmlStreamReader::Invalid)
            RefusePlan(fileName_, QStringLiteral("it is not well-formed XML (line %1, column %2: %3).")
                                      .arg(xml_.lineNumber())
                                      .arg(xml_.columnNumber())
                                      .arg(xml_.errorString()));
    }

    void ReadUpToRoot()
    {
        // Skips the prolog (declaration, comments, white space) up to the first element; a
        // document without one ends in refusal.
        while (xml_.tokenType() != QXmlStreamReader::StartElement) {
            if (xml_.atEnd())
                RefusePlan(fileName_, QStringLiteral("it holds no XML element."));
            NextToken();
        }
        // Both the local name and the namespace must match, so a Project element without the
        // namespace is refused.
        if (xml_.name() != u"Project" || xml_.namespaceUri() != kPlanNamespace)
            RefusePlan(
                fileName_,
                QStringLiteral("it is not a Microsoft Project XML plan (its first element is <%1> in the "
                               "namespace \"%2\", not <Project> in \"%3\").")
                    .arg(xml_.name().toString(), xml_.namespaceUri().toString(), kPlanNamespace));
    }

    // Calls read for every child element of the current one; read consumes the child whole.
    void ReadChildren(const std::function<void(QStringView)>& read)
    {
        // The current element's own end tag ends the loop. Each child's start tag calls read,
        // which must consume up to and including that child's end tag; otherwise the child's end
        // tag would be taken for the parent's.
        for (;;) {
            NextToken();
            if (xml_.tokenType() == QXmlStreamReader::EndElement)
                return;
            if (xml_.tokenType() == QXmlStreamReader::StartElement)
                read(xml_.name());
        }
    }

    // The text of a simple element; child elements inside it are passed over.
    QString Text()
    {
        QString text;
        // depth counts nested child elements so that their end tags do not end the loop, and only
        // character data at depth 0 is kept: for <Name>a<b>x</b>c</Name> the text is "ac".
        int depth = 0;
        for (;;) {
            NextToken();
            if (xml_.tokenType() == QXmlStreamReader::StartElement)
                ++depth;
            else if (xml_.tokenType() == QXmlStreamReader::EndElement && depth-- == 0)
                return text.trimmed();
            else if (depth == 0 && (xml_.isCharacters() || xml_.isCDATA()))
                text += xml_.text();
        }
    }

    double Number(const QString& what)
    {
        const QString text = Text();
        if (text.isEmpty())
            return 0.0;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            RefusePlan(fileName_, QStringLiteral("%1 is \"%2\", not a number (line %3).")
                                      .arg(what, text)
                                      .arg(xml_.lineNumber()));
        return value;
    }

    // Money is stored in hundredths: "1250" becomes 12.5.
    double Money(const QString& what) { return Number(what) / 100.0; }

    double Hours(const QString& what)
    {
        const QString text = Text();
        if (text.isEmpty())
            return 0.0;
        // A duration the parser rejects becomes a refusal naming the field and the line;
        // RefusePlan never returns, so no value is needed after the catch.
        try {
            return DurationHours(text);
        } catch (const EConvertError& error) {
            RefusePlan(fileName_,
                       QStringLiteral("%1: %2 (line %3).").arg(what, error.Message()).arg(xml_.lineNumber()));
        }
    }

    QDateTime Date(const QString& what)
    {
        const QString text = Text();
        // Unlike Number and Hours, an empty date leaves the field null rather than 0.
        if (text.isEmpty())
            return {};
        const QDateTime value = ParseDateTime(text);
        if (!value.isValid())
            RefusePlan(
                fileName_,
                QStringLiteral("%1 is \"%2\", not a date (line %3).").arg(what, text).arg(xml_.lineNumber()));
        return value;
    }

    // An actual date that is not a date ("NA") means the task has not started or finished.
    QDateTime ActualDate() { return ParseDateTime(Text()); }

    int Integer(const QString& what)
    {
        const double value = Number(what);
        // Rejects fractions and values beyond 2e9 either way, so the cast to int cannot overflow:
        // "3.5" and "3000000000" are refused, while "7.0" gives 7.
        if (value != std::floor(value) || std::abs(value) > 2.0e9)
            RefusePlan(fileName_, QStringLiteral("%1 is %2, not a whole number (line %3).")
                                      .arg(what)
                                      .arg(value)
                                      .arg(xml_.lineNumber()));
        return int(value);
    }

    void ReadTask()
    {
        TPlanTask task;
        // what reads task.Name when it is called, so a field after Name in the file names the
        // task, and a field before it names an empty one.
        const auto what = [&](const char* field) {
            return QStringLiteral("The %1 of the task \"%2\"").arg(QLatin1String(field), task.Name);
        };
        ReadChildren([&](QStringView name) {
            if (name == u"UID")
                task.UID = Integer(QStringLiteral("The UID of a task"));
            else if (name == u"Name")
                task.Name = Text();
            else if (name == u"IsNull")
                task.IsNull = IsTrue(Text());
            else if (name == u"Summary")
                task.Summary = IsTrue(Text());
            else if (name == u"OutlineLevel")
                task.OutlineLevel = Integer(what("OutlineLevel"));
            else if (name == u"Start")
                task.Start = Date(what("Start"));
            else if (name == u"Finish")
                task.Finish = Date(what("Finish"));
            else if (name == u"Work")
                task.WorkHours = Hours(what("Work"));
            else if (name == u"ActualWork")
                task.ActualWorkHours = Hours(what("ActualWork"));
            else if (name == u"Cost")
                task.Cost = Money(what("Cost"));
            else if (name == u"ActualCost")
                task.ActualCost = Money(what("ActualCost"));
            else if (name == u"ActualStart")
                task.ActualStart = ActualDate();
            else if (name == u"ActualFinish")
                task.ActualFinish = ActualDate();
            else if (name == u"Notes")
                task.Notes = Text();
            else
                xml_.skipCurrentElement();
        });
        // The summary task's notes become the project's. The summary task still goes into Tasks,
        // and the importer skips it by its UID.
        if (task.UID == kSummaryTaskUID && !task.IsNull)
            plan_.Notes = task.Notes;
        plan_.Tasks << task;
    }

    void ReadResource()
    {
        TPlanResource resource;
        const auto what = [&](const char* field) {
            return QStringLiteral("The %1 of the resource \"%2\"").arg(QLatin1String(field), resource.Name);
        };
        ReadChildren([&](QStringView name) {
            if (name == u"UID")
                resource.UID = Integer(QStringLiteral("The UID of a resource"));
            else if (name == u"Name")
                resource.Name = Text();
            else if (name == u"Type")
                resource.Type = Integer(what("Type"));
            else if (name == u"IsNull")
                resource.IsNull = IsTrue(Text());
            else if (name == u"IsCostResource")
                resource.IsCostResource = IsTrue(Text());
            else if (name == u"StandardRate")
                resource.StandardRate = Number(what("StandardRate"));
            else if (name == u"CostPerUse")
                resource.CostPerUse = Money(what("CostPerUse"));
            else if (name == u"ActualCost")
                resource.ActualCost = Money(what("ActualCost"));
            else
                xml_.skipCurrentElement();
        });
        plan_.Resources << resource;
    }

    // Planners that write no Summary flag still write the outline: a task followed by a deeper one
    // has children.
    void MarkSummaryTasks()
    {
        // Null tasks are passed over and never become previous. For outline levels 1, 2, 2, 1 only
        // the first task is newly marked; a Summary flag already read is never cleared.
        TPlanTask* previous = nullptr;
        for (TPlanTask& task : plan_.Tasks) {
            if (task.IsNull)
                continue;
            if (previous && task.OutlineLevel > previous->OutlineLevel)
                previous->Summary = true;
            previous = &task;
        }
    }

    QXmlStreamReader xml_;
    QString fileName_;
    TProjectPlan plan_;
};

// --- Writing -------------------------------------------------------------------------------------

QString DateTimeText(const QDate& date, int hour)
{
    // hour is 8 for starts and 17 for finishes, the ends of the calendar's working day.
    return QDateTime(date, QTime(hour, 0)).toString(kDateTimeFormat);
}

QString HundredthsText(double money)
{
    // Rounds to whole hundredths with halves away from zero: 0.125 gives "13".
    return QString::number(std::llround(money * 100.0));
}

bool IsWorkingDay(const QDate& day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so 1 to 5 are the working days.
    return day.dayOfWeek() <= 5;
}

// Working days (Monday to Friday) from start to finish, both counted; one at least.
int WorkingDays(const QDate& start, const QDate& finish)
{
    // Friday to Monday gives 2. Saturday to Sunday has no working day and gives 1, so no task gets
    // a zero duration.
    int days = 0;
    for (QDate day = start; day <= finish; day = day.addDays(1))
        if (IsWorkingDay(day))
            ++days;
    return std::max(days, 1);
}

// A task's finish on a working day of the standard calendar: the last one on or before finish, or the
// first one from start on when the span holds none (a task of a weekend).
QDate WorkingFinish(const QDate& start, const QDate& finish)
{
    // Starting from the later of the two dates also covers a finish before the start. For
    // Wednesday to Saturday the result is Friday; for Saturday to Sunday the backward walk finds
    // nothing, and the forward walk from Saturday gives Monday.
    for (QDate day = std::max(start, finish); day >= start; day = day.addDays(-1))
        if (IsWorkingDay(day))
            return day;
    QDate day = start;
    while (!IsWorkingDay(day))
        day = day.addDays(1);
    return day;
}

class TPlanWriter
{
public:
    explicit TPlanWriter(QByteArray* bytes) : xml_(bytes) { xml_.setAutoFormatting(true); }

    void Write(const TProjectPlan& plan)
    {
        // The earliest valid task start becomes the project start, or the plan's today when no
        // task is dated. The total sums the cost of every task, dated or not, and goes on the
        // summary task.
        const QDateTime now = plan.CurrentDate.isValid() ? plan.CurrentDate : QDateTime::currentDateTime();
        QDate projectStart;
        double totalCost = 0.0;
        for (const TPlanTask& task : plan.Tasks) {
            if (task.Start.isValid() && (!projectStart.isValid() || task.Start.date() < projectStart))
                projectStart = task.Start.date();
            totalCost += task.Cost;
        }
        if (!projectStart.isValid())
            projectStart = now.date();

        xml_.writeStartDocument(QStringLiteral("1.0"), true);
        xml_.writeDefaultNamespace(kPlanNamespace);
        xml_.writeStartElement(kPlanNamespace, QStringLiteral("Project"));
        Element("SaveVersion", QString::number(kSaveVersion));
        Element("Name", plan.Name);
        Element("Title", plan.Title);
        Element("CreationDate", now.toString(kDateTimeFormat));
        Element("ScheduleFromStart", QStringLiteral("1"));
        Element("StartDate", DateTimeText(projectStart, 8));
        Element("CurrencyCode", plan.CurrencyCode.isEmpty() ? kDefaultCurrencyCode : plan.CurrencyCode);
        Element("CalendarUID", QString::number(kStandardCalendarUID));
        Element("DefaultStartTime", QStringLiteral("08:00:00"));
        Element("DefaultFinishTime", QStringLiteral("17:00:00"));
        Element("MinutesPerDay", QString::number(kHoursPerDay * 60));
        Element("MinutesPerWeek", QString::number(kHoursPerDay * 60 * 5));
        Element("DaysPerMonth", QStringLiteral("20"));
        Element("CurrentDate", now.toString(kDateTimeFormat));
        WriteStandardCalendar();
        xml_.writeStartElement(QStringLiteral("Tasks"));
        WriteSummaryTask(plan, projectStart, totalCost);
        // Tasks are numbered from 1 in plan order because UID 0 belongs to the summary task; UID,
        // ID, WBS and outline number all take that number.
        int uid = 0;
        for (const TPlanTask& task : plan.Tasks)
            WriteTask(task, ++uid);
        xml_.writeEndElement(); // Tasks
        xml_.writeEndElement(); // Project
        xml_.writeEndDocument();
    }

private:
    void Element(const char* name, const QString& text) { xml_.writeTextElement(QLatin1String(name), text); }

    void WriteStandardCalendar()
    {
        xml_.writeStartElement(QStringLiteral("Calendars"));
        xml_.writeStartElement(QStringLiteral("Calendar"));
        Element("UID", QString::number(kStandardCalendarUID));
        Element("Name", QStringLiteral("Standard"));
        Element("IsBaseCalendar", QStringLiteral("1"));
        Element("BaseCalendarUID", QStringLiteral("-1"));
        xml_.writeStartElement(QStringLiteral("WeekDays"));
        // DayType 1 is Sunday and 7 is Saturday, so 2 to 6 are Monday to Friday, matching
        // IsWorkingDay. Each working day gets two spans of four hours, kHoursPerDay in all.
        for (int dayType = 1; dayType <= 7; ++dayType) { // 1 is Sunday
            const bool working = dayType != 1 && dayType != 7;
            xml_.writeStartElement(QStringLiteral("WeekDay"));
            Element("DayType", QString::number(dayType));
            Element("DayWorking", working ? QStringLiteral("1") : QStringLiteral("0"));
            if (working) {
                xml_.writeStartElement(QStringLiteral("WorkingTimes"));
                for (const auto& [from, to] :
                     {std::pair{"08:00:00", "12:00:00"}, std::pair{"13:00:00", "17:00:00"}}) {
                    xml_.writeStartElement(QStringLiteral("WorkingTime"));
                    Element("FromTime", QLatin1String(from));
                    Element("ToTime", QLatin1String(to));
                    xml_.writeEndElement();
                }
                xml_.writeEndElement(); // WorkingTimes
            }
            xml_.writeEndElement(); // WeekDay
        }
        xml_.writeEndElement(); // WeekDays
        xml_.writeEndElement(); // Calendar
        xml_.writeEndElement(); // Calendars
    }

    void WriteSummaryTask(const TProjectPlan& plan, const QDate& projectStart, double totalCost)
    {
        xml_.writeStartElement(QStringLiteral("Task"));
        Element("UID", QString::number(kSummaryTaskUID));
        Element("ID", QString::number(kSummaryTaskUID));
        Element("Name", plan.Title);
        Element("Type", QStringLiteral("1"));
        Element("IsNull", QStringLiteral("0"));
        Element("WBS", QStringLiteral("0"));
        Element("OutlineNumber", QStringLiteral("0"));
        // Level 0 puts the summary task above the tasks' level 1; its Start is the project start
        // and its Cost the total of all tasks.
        Element("OutlineLevel", QStringLiteral("0"));
        Element("Start", DateTimeText(projectStart, 8));
        Element("Summary", QStringLiteral("1"));
        Element("Cost", HundredthsText(totalCost));
        if (!plan.Notes.isEmpty())
            Element("Notes", plan.Notes);
        xml_.writeEndElement();
    }

    // The elements in the order the schema's sequence gives them.
    void WriteTask(const TPlanTask& task, int uid)
    {
        const QString number = QString::number(uid);
        // An undated task writes none of Start, Finish, Duration or the constraint elements.
        const bool dated = task.Start.isValid();
        const QDate start = task.Start.date();
        // A missing finish falls back to the start, and the finish is moved back onto a working
        // day, so Duration counts whole working days from start to finish: a Monday-to-Wednesday
        // task gets 3 days, written "PT24H0M0S".
        const QDate finish = WorkingFinish(start, task.Finish.isValid() ? task.Finish.date() : start);
        xml_.writeStartElement(QStringLiteral("Task"));
        Element("UID", number);
        Element("ID", number);
        Element("Name", task.Name);
        Element("Type", QStringLiteral("0"));
        Element("IsNull", QStringLiteral("0"));
        Element("WBS", number);
        Element("OutlineNumber", number);
        Element("OutlineLevel", QStringLiteral("1"));
        if (dated) {
            Element("Start", DateTimeText(start, 8));
            Element("Finish", DateTimeText(finish, 17));
            Element("Duration", DurationText(WorkingDays(start, finish) * kHoursPerDay));
            Element("DurationFormat", QString::number(kDurationInDays));
        }
        Element("Milestone", QStringLiteral("0"));
        Element("Summary", QStringLiteral("0"));
        // Without resources a task's cost is its fixed cost: the planner keeps it only there.
        Element("FixedCost", HundredthsText(task.Cost));
        Element("FixedCostAccrual", QString::number(kProratedAccrual));
        Element("Cost", HundredthsText(task.Cost));
        if (dated) {
            Element("ConstraintType", QString::number(kStartNoEarlierThan));
            Element("CalendarUID", QStringLiteral("-1"));
            Element("ConstraintDate", DateTimeText(start, 8));
        }
        xml_.writeEndElement();
    }

    QXmlStreamWriter xml_;
};

} // namespace

double DurationHours(const QString& text)
{
    // Every part of the pattern is optional, so a bare "P", "-P" or a text ending in "T" matches
    // and has to be refused separately. The groups are 1 the sign, 2 years, 3 months, 4 weeks, 5
    // days, 6 hours, 7 minutes and 8 seconds.
    static const QRegularExpression duration(QStringLiteral(
        R"(^(-)?P(?:([0-9.]+)Y)?(?:([0-9.]+)M)?(?:([0-9.]+)W)?(?:([0-9.]+)D)?(?:T(?:([0-9.]+)H)?(?:([0-9.]+)M)?(?:([0-9.]+)S)?)?$)"));
    // A decimal comma is taken as a point: "PT1,5H" reads as 1.5 hours.
    const QString trimmed = text.trimmed().replace(u',', u'.');
    const QRegularExpressionMatch match = duration.match(trimmed);
    if (!match.hasMatch() || trimmed == QLatin1String("P") || trimmed.endsWith(u'T') ||
        trimmed == QLatin1String("-P"))
        throw EConvertError(QStringLiteral("\"%1\" is not a duration").arg(text));
    if (match.hasCaptured(2) || match.hasCaptured(3))
        throw EConvertError(
            QStringLiteral("\"%1\" counts years or months, which have no fixed number of hours").arg(text));
    const std::pair<int, double> parts[] = {
        {4, 7 * 24.0}, {5, 24.0}, {6, 1.0}, {7, 1.0 / 60}, {8, 1.0 / 3600}};
    double hours = 0.0;
    for (const auto& [group, factor] : parts) {
        if (!match.hasCaptured(group))
            continue;
        bool ok = false;
        const double value = match.captured(group).toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("\"%1\" is not a duration").arg(text));
        hours += value * factor;
    }
    return match.hasCaptured(1) ? -hours : hours;
}

QString DurationText(double hours)
{
    // Rounds to whole seconds and splits them into hours, minutes and seconds, never carrying
    // hours into days: 7.5 gives "PT7H30M0S", 24 gives "PT24H0M0S" and -2 gives "-PT2H0M0S".
    const long long seconds = std::llround(std::abs(hours) * 3600.0);
    return QStringLiteral("%1PT%2H%3M%4S")
        .arg(hours < 0 ? QStringLiteral("-") : QString())
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60)
        .arg(seconds % 60);
}

TProjectPlan ParseProjectPlan(const QByteArray& xml, const QString& fileName)
{
    // The binary check comes first, so a .mpp file gets the advice to save it as XML rather than
    // an XML error.
    if (IsBinaryPlan(fileName, xml))
        RefusePlan(fileName,
                   QStringLiteral("it is a binary Microsoft Project plan (.mpp), which this program "
                                  "cannot read. ") +
                       SaveAsXmlAdvice());
    if (!StartsLikeXml(xml))
        RefusePlan(fileName, QStringLiteral("it is not an XML file. ") + SaveAsXmlAdvice());
    return TPlanReader(xml, fileName).Read();
}

TProjectPlan ReadProjectPlanFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RefusePlan(fileName, file.errorString());
    // Refuses by the reported size before any byte is read.
    if (file.size() > kMaxPlanFileSize)
        RefusePlan(fileName, QStringLiteral("it has %1 MB; a plan file may have %2 MB at most.")
                                 .arg(file.size() / (1024 * 1024))
                                 .arg(kMaxPlanFileSize / (1024 * 1024)));
    // A file that grows while it is read is cut at the cap plus one byte, and refused.
    const QByteArray bytes = file.read(kMaxPlanFileSize + 1);
    if (bytes.size() > kMaxPlanFileSize)
        RefusePlan(fileName, QStringLiteral("it is larger than a plan file may be."));
    return ParseProjectPlan(bytes, fileName);
}

QByteArray ProjectPlanXml(const TProjectPlan& plan)
{
    QByteArray bytes;
    TPlanWriter(&bytes).Write(plan);
    return bytes;
}

void WriteProjectPlanFile(const QString& fileName, const TProjectPlan& plan)
{
    TExportFile file(fileName);
    // The XML bytes are turned back into text for TExportFile, and Commit comes only after the
    // whole document has been written.
    file.Write(QString::fromUtf8(ProjectPlanXml(plan)));
    file.Commit();
}
