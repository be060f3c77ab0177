#pragma once
// Project plans in Microsoft Project's XML exchange format (MSPDI, namespace
// http://schemas.microsoft.com/project), which Microsoft Project saves and opens, as do ProjectLibre
// and other planners. Only what the plan exchange uses is read or written; every other element of a
// plan is passed over.
//
//     TProjectPlan plan = ReadProjectPlanFile(fileName);   // throws TError with a clear message
//     WriteProjectPlanFile(fileName, plan);
//
// In the model, money is in currency units and work in hours; the file holds money in hundredths and
// work as ISO 8601 durations ("PT8H0M0S"). Dates are local date-times, as the file writes them; a
// date the file does not give is a null QDateTime.
//
// A plan file comes from outside: its size is capped, a document type declaration (the door to
// external and expanding entities) is refused outright, and only a Project root element in the
// format's namespace is read. A binary plan (.mpp) is refused with the advice to save it as XML.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Resource types as the XML numbers them.
inline constexpr int kPlanMaterialResource = 0;
inline constexpr int kPlanWorkResource = 1;
inline constexpr int kPlanCostResource = 2;

struct TPlanResource
{
    // -1 when the file gives none.
    int UID = -1;
    QString Name;
    // A resource without a Type element is a work resource, as the planner makes new ones.
    int Type = kPlanWorkResource;
    bool IsNull = false;
    bool IsCostResource = false;
    // Per hour, whatever unit the planner shows it in.
    double StandardRate = 0.0;
    double CostPerUse = 0.0;
    double ActualCost = 0.0;

    // A person (or machine) whose hours cost money; material and cost resources are not.
    bool IsWork() const { return Type == kPlanWorkResource && !IsCostResource; }
};

struct TPlanTask
{
    // -1 when the file gives none; the project's summary task is 0.
    int UID = -1;
    QString Name;
    bool IsNull = false;
    // Has outline children: its Summary flag is set, or the next task lies deeper in the outline.
    bool Summary = false;
    int OutlineLevel = 0;
    QDateTime Start;
    QDateTime Finish;
    double WorkHours = 0.0;
    double ActualWorkHours = 0.0;
    double Cost = 0.0;
    double ActualCost = 0.0;
    QDateTime ActualStart;
    QDateTime ActualFinish;
    QString Notes;
};

struct TProjectPlan
{
    // The file name the plan was saved under.
    QString Name;
    QString Title;
    // The planner's "today" when the plan was saved; null when the file does not say.
    QDateTime CurrentDate;
    // The notes of the project's summary task: the plan's description.
    QString Notes;
    // The ISO 4217 code of the plan's amounts ("EUR"); written with an exported plan.
    QString CurrencyCode;
    QList<TPlanResource> Resources;
    // In the file's order; the project's summary task (UID 0) is among them when the file has it.
    QList<TPlanTask> Tasks;
};

// The most bytes a plan file may have.
inline constexpr qint64 kMaxPlanFileSize = 64LL * 1024 * 1024;

// Reads a plan file. Throws TError naming the file: it cannot be read, is too large, is a binary
// plan, is not well-formed XML, declares a document type, is not a plan of this format, or holds a
// number, date or duration that does not parse (named with its task or resource).
TProjectPlan ReadProjectPlanFile(const QString& fileName);
// The same for the bytes of a file; fileName only names it in messages.
TProjectPlan ParseProjectPlan(const QByteArray& xml, const QString& fileName);

// The plan as a new file: the header, a standard calendar (Monday to Friday, 8:00-12:00 and
// 13:00-17:00), the project's summary task (UID 0) and one task per task of the plan, numbered from 1
// in order. A task with a start is held there by a "start no earlier than" constraint, so the
// planner does not move it to the project's start. Written beside its place and renamed into it
// when complete; throws TError naming the file.
void WriteProjectPlanFile(const QString& fileName, const TProjectPlan& plan);
// The document WriteProjectPlanFile writes, as UTF-8 bytes.
QByteArray ProjectPlanXml(const TProjectPlan& plan);

// An ISO 8601 duration ("PT8H0M0S", "PT1H30M", "P1DT2H", "PT7.5H") in hours; a day counts 24
// hours and a week 7 days. Years and months, which have no fixed length, are refused. Throws
// EConvertError.
double DurationHours(const QString& text);
// Hours as the format writes them: "PT7H30M0S".
QString DurationText(double hours);
