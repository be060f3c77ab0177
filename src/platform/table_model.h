#pragma once
// The rows of one table for the data manager's grid and form pages. Views and delegates ask a model
// to submit or revert its cache when an edit ends or rows go; here the owner alone decides when a
// row is written (submitAll) or dropped.
//
// Where the driver would read the whole table before handing out its first row (the servers'
// drivers), the statement asks for the first RowLimit rows only, in the order set with setSort, and
// the owner raises the limit (RaiseRowLimit, then select) when rows further down are wanted.

#include "data/dialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlTableModel>
#include <functional>

class TTableModel : public QSqlTableModel
{
public:
    static constexpr int kFirstRowLimit = 1000;
    static constexpr int kRowLimitGrowth = 4;

    TTableModel(QObject* parent, const QSqlDatabase& database) : QSqlTableModel(parent, database)
    {
        if (database.driver())
            limitClause_ = RowLimitClause(database.driver()->dbmsType());
        if (!limitClause_.isEmpty())
            rowLimit_ = kFirstRowLimit;
    }

    bool submit() override { return true; }
    void revert() override {}

    // Asked when a view scrolls to the last row read while more may follow.
    std::function<void()> MoreRowsWanted;

    // Every row up to the limit is read, and the table may hold more.
    bool MayHaveMoreRows() const
    {
        return rowLimit_ > 0 && !QSqlTableModel::canFetchMore() && QSqlQueryModel::rowCount() >= rowLimit_;
    }
    // For the next select.
    void RaiseRowLimit() { rowLimit_ *= kRowLimitGrowth; }
    void RemoveRowLimit() { rowLimit_ = 0; }

    bool canFetchMore(const QModelIndex& parent = {}) const override
    {
        return QSqlTableModel::canFetchMore(parent) || MayHaveMoreRows();
    }

    void fetchMore(const QModelIndex& parent = {}) override
    {
        if (QSqlTableModel::canFetchMore(parent))
            QSqlTableModel::fetchMore(parent);
        else if (MayHaveMoreRows() && MoreRowsWanted)
            MoreRowsWanted();
    }

protected:
    QString selectStatement() const override
    {
        const QString statement = QSqlTableModel::selectStatement();
        return rowLimit_ > 0 && !statement.isEmpty() ? statement + limitClause_.arg(rowLimit_) : statement;
    }

private:
    // " LIMIT %1" or the like; empty when the driver reads rows as they are asked for.
    QString limitClause_;
    // 0 for every row.
    int rowLimit_ = 0;
};
