/*
 * Maps a TEstimate to the columns of the Estimates table and saves it through the shared record
 * helpers. A stored estimate is updated, and anything else is inserted for the database to number.
 */
#include "data/estimates_store.h"

namespace {

// An empty description is written as NULL rather than as ''.
QVariant TextOrNull(const QString& text)
{
    return text.isEmpty() ? NullText() : QVariant(text);
}

TRecordValues ValuesOf(const TEstimate& estimate)
{
    // EstimateID is not among the values: UpdateRecord gets the key separately, and
    // InsertNumberedRecord leaves the numbering to the database.
    return {
        {QStringLiteral("Description"), TextOrNull(estimate.Description)},
        {QStringLiteral("EmployeeID"), OptionalRef(estimate.EmployeeID)},
        {QStringLiteral("ClientID"), OptionalRef(estimate.ClientID)},
        {QStringLiteral("ProjectID"), OptionalRef(estimate.ProjectID)},
        {QStringLiteral("TaskID"), OptionalRef(estimate.TaskID)},
        {QStringLiteral("EstHrs"), estimate.EstHrs},
        {QStringLiteral("ActHrs"), estimate.ActHrs},
        {QStringLiteral("EstCost"), estimate.EstCost},
        {QStringLiteral("ActCost"), estimate.ActCost},
        {QStringLiteral("EstStart"), estimate.EstStart},
        {QStringLiteral("EstFinish"), estimate.EstFinish},
        {QStringLiteral("ActStart"), estimate.ActStart},
        {QStringLiteral("ActFinish"), estimate.ActFinish},
        {QStringLiteral("Priority"), estimate.Priority},
        {QStringLiteral("Status"), estimate.Status},
    };
}

} // namespace

const TRecordTable& EstimatesTable()
{
    // The function-local static builds the table description once, on the first call.
    static const TRecordTable table{QStringLiteral("Estimates"), QStringLiteral("EstimateID"),
                                    QStringLiteral("EstimateID")};
    return table;
}

QVariant SaveEstimate(TDM& dm, const TEstimate& estimate)
{
    const TRecordTable& table = EstimatesTable();
    const QVariant& id = estimate.EstimateID;
    // An ID that is invalid, null or no longer stored leads to an insert. For example, an estimate
    // numbered 12 that was deleted meanwhile is saved again under the number the database gives
    // it, not 12.
    if (id.isValid() && !id.isNull() && RecordExists(dm, table, id)) {
        UpdateRecord(dm, table, id, ValuesOf(estimate));
        return id;
    }
    return InsertNumberedRecord(dm, table, ValuesOf(estimate));
}
