/*
 * Keeps an in-memory data set in one flat vector, row after row: with 3 fields, row 2 field 1 sits
 * at 2×3+1 = 7. FieldIndex serves every data source; it ignores case, and the first match wins.
 */
#include "reportengine/report_data.h"

std::optional<int> TReportDataSource::FieldIndex(const QString& name) const
{
    const QStringList& fields = FieldNames();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

TReportTable::TReportTable(QStringList fieldNames) : fields_(std::move(fieldNames)) {}

int TReportTable::RowCount() const
{
    // A table with no fields reports no rows.
    return fields_.isEmpty() ? 0 : int(values_.size() / size_t(fields_.size()));
}

TValue TReportTable::Value(int row, int field) const
{
    return values_[size_t(row) * size_t(fields_.size()) + size_t(field)];
}

void TReportTable::AddRow(std::vector<TValue> row)
{
    row.resize(size_t(fields_.size()));
    values_.insert(values_.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
}

void TReportTable::Reset(QStringList fieldNames)
{
    fields_ = std::move(fieldNames);
    values_.clear();
}

void TReportTable::Reserve(int rows)
{
    values_.reserve(size_t(rows) * size_t(fields_.size()));
}
