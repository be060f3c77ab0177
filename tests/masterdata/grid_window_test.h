#pragma once
// What the tests of the grid-form windows (estimates, leave requests) share: a fixture that opens
// a window the way the main window does, on the records of an employee, and reads back what was
// stored.

#include "config/config.h"
#include "data/data_module.h"
#include "data/dialect.h"
#include "masterdata/grid_record_window.h"
#include "platform/data_grid.h"
#include "platform/lookup_combo.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"
#include "support/window_picture.h"

#include <QApplication>
#include <QPushButton>
#include <memory>

class GridWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Config->LoginID = QStringLiteral("BOSS");
        Config->SecurityLevel = u'A';
        Config->HoursPerDay = 8;
        AddEmployee("BOSS", "A");
    }

    void TearDown() override
    {
        // Nothing unsaved may ask on the way out.
        if (window_)
            window_->btnSave->setEnabled(false);
        window_.reset();
        DatabaseTest::TearDown();
    }

    // Opens the window on the records of employee (everyone's when empty), as the Tools menu does.
    template <class TWindow> TWindow* OpenWindow(const QString& employee = QString())
    {
        window_.reset();
        auto window = std::make_unique<TWindow>();
        TWindow* shown = window.get();
        window_ = std::move(window);
        shown->ShowRecordsOf(employee);
        shown->show();
        QApplication::setActiveWindow(shown);
        return shown;
    }

    void AddEmployee(const QString& id, const QString& level, double holidayTime = 0,
                     const QString& manager = QString()) const
    {
        Exec(QStringLiteral("INSERT INTO Employees (EmployeeID,Name,%1,Active,HolidayTime,Manager)"
                            " VALUES(:id,:name,:level,1,:holiday,:manager)")
                 .arg(DM->Dialect().LevelColumn),
             {{":id", id},
              {":name", id + " name"},
              {":level", level},
              {":holiday", holidayTime},
              {":manager", OptionalRef(manager)}});
    }

    // The column of the record whose number is key, read back from the database.
    QVariant Stored(const QString& column, const QVariant& key) const
    {
        const TRecordTable& table = window_->Descriptor().Table;
        TRows rows = ::Open(
            DM->qry1,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=:key").arg(column, table.Table, table.KeyColumn),
            {{QStringLiteral(":key"), key}});
        return rows.Next() ? rows.Value(column) : QVariant();
    }

    int StoredCount() const
    {
        TRows rows = ::Open(DM->qry1,
                            QStringLiteral("SELECT COUNT(*) AS N FROM ") + window_->Descriptor().Table.Table);
        return rows.Next() ? rows.Integer(QStringLiteral("N")) : -1;
    }

    // The key column of the grid's current row.
    QString CurrentKey() const
    {
        return window_->DBGrid1->Value(window_->Descriptor().Table.KeyColumn).toString();
    }

    void SavePicture() const { SaveWindowPicture(*window_); }

    static QStringList ListedIDs(const TLookupCombo& combo)
    {
        QStringList ids;
        for (int row = 0; row < combo.List()->Count(); ++row)
            ids << combo.List()->IdAt(row);
        return ids;
    }

    TRecordingPrompter prompter_;
    std::unique_ptr<TGridRecordWindow> window_;
};
