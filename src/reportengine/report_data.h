#pragma once
// The rows a report prints: a data set is a table of values with named fields. The host fills it
// (from a query, a file, a test); the engine only reads it. Field names are found regardless of case,
// because a statement's column names come back in the case each database chooses.

#include "reportengine/expression_value.h"

#include <QStringList>
#include <optional>
#include <vector>

class TReportDataSource
{
public:
    virtual ~TReportDataSource() = default;
    virtual const QStringList& FieldNames() const = 0;
    virtual int RowCount() const = 0;
    virtual TValue Value(int row, int field) const = 0;

    // The field's index, found regardless of case; std::nullopt for an unknown name.
    std::optional<int> FieldIndex(const QString& name) const;
};

// A data set held in memory, row by row.
class TReportTable : public TReportDataSource
{
public:
    TReportTable() = default;
    explicit TReportTable(QStringList fieldNames);

    const QStringList& FieldNames() const override { return fields_; }
    int RowCount() const override;
    TValue Value(int row, int field) const override;

    // A row with one value per field (missing values are null, surplus ones dropped).
    void AddRow(std::vector<TValue> row);
    // Empties the table and gives it new fields (a reopened query).
    void Reset(QStringList fieldNames);
    void Reserve(int rows);

private:
    QStringList fields_;
    std::vector<TValue> values_; // row after row
};
