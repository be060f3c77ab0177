/*
 * Tests TTableGrid on each database parameter that TALLYHOUR_DATABASE_TESTS gives the two
 * parametrised fixtures, with DatabaseTest providing DM and its connection. TableGridTest adds a
 * shown grid plus helpers. Some seed rows with Exec, others read rows back through DM->qry1,
 * independently of the grid, and others address cells the way the view does: one column to the
 * right of the data column. TableGridEditing covers writing on row change, refused writes, insert,
 * cancel and delete. TableGridReading covers read-only statements, failed opens, checked rows
 * across Refresh, saved column layouts and tables read only as far as they are needed.
 */
#include "platform/ini_file.h"
#include "platform/table_grid.h"
#include "support/database_test.h"
#include "util/quor_time.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Text with quotes, a semicolon, an SQL comment marker, a backslash and non-Latin letters; the
// tests expect it back from the database unchanged.
const QString kHostileText = QStringLiteral("O'Brien; DROP TABLE Clients; -- \"q\" \\ Ωμέγα 日本");

class TableGridTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Without a working database there is nothing to open a grid on, so setup stops here.
        if (HasFatalFailure())
            return;
        grid_ = std::make_unique<TTableGrid>();
        grid_->resize(700, 400);
        grid_->show();
    }
    // The grid's result goes before the data module's connection.
    void TearDown() override
    {
        grid_.reset();
        DatabaseTest::TearDown();
    }

    // Seeds IDs 1..count dated in January, each with Hours 1.0, Comments 'old' and Approved 0;
    // count must stay at or below 31 for the date to be valid.
    void AddTimeRows(int count)
    {
        for (int id = 1; id <= count; ++id)
            Exec("INSERT INTO EmployeeTime (ID, WorkDate, Hours, Comments, Approved) "
                 "VALUES (:id, :day, :hours, :comments, 0)",
                 {{":id", id}, {":day", QDate(2024, 1, id)}, {":hours", 1.0}, {":comments", "old"}});
    }
    // Each id is also used as the client's name.
    void AddClients(const QStringList& ids)
    {
        for (const QString& id : ids)
            Exec("INSERT INTO Clients (ClientID, Name) VALUES (:id, :name)", {{":id", id}, {":name", id}});
    }
    // Maps a field name to the grid's data column; an unknown name fails the test without stopping
    // it, and the grid's negative index is returned as is.
    int Column(const QString& name) const
    {
        const int column = grid_->ColumnIndex(name);
        EXPECT_GE(column, 0) << name.toStdString();
        return column;
    }
    // A cell as the view addresses it (the check-box column comes first).
    QModelIndex Cell(int row, const QString& name) const
    {
        return grid_->model()->index(row, Column(name) + 1);
    }
    // What the user's editor hands to the grid's model.
    bool Type(int row, const QString& name, const QVariant& value)
    {
        // Returns false when the model refuses the value.
        return grid_->model()->setData(Cell(row, name), value, Qt::EditRole);
    }
    QStringList ClientIDs() const
    {
        QStringList ids;
        // Reads through DM->qry1, so the result is what the database holds, not what the grid
        // shows.
        TRows rows = Open(DM->qry1, "SELECT ClientID FROM Clients ORDER BY ClientID");
        while (rows.Next())
            ids << rows.Text("ClientID");
        return ids;
    }
    int TimeRowCount() const
    {
        TRows rows = Open(DM->qry1, "SELECT COUNT(*) AS n FROM EmployeeTime");
        // Gives -1 if the count query yields no row.
        return rows.Next() ? rows.Integer("n") : -1;
    }

    std::unique_ptr<TTableGrid> grid_;
};

class TableGridEditing : public TableGridTest
{
};

// Each row gets the date in one of the forms a user types.
TEST_P(TableGridEditing, AnEditedRowIsWrittenWhenTheCursorLeavesIt)
{
    AddTimeRows(3);
    grid_->OpenTable(DM->Connection(), "employeetime");
    ASSERT_TRUE(grid_->IsEditable());
    const struct
    {
        const char* Form;
        QDate Day;
        QString Typed;
    } dates[] = {
        {"short date", QDate(2024, 3, 5), ShortDateText(QDate(2024, 3, 5))},
        {"ISO", QDate(2023, 12, 31), QStringLiteral("2023-12-31")},
    };
    // Only the first two of the three seeded rows are edited; the third is checked after the loop.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(dates[row].Form);
        // The row becomes current first, so the following edits belong to the row that leaving it
        // will write.
        ASSERT_TRUE(grid_->SetCurrentRow(row));
        ASSERT_TRUE(Type(row, "Hours", 7.5));
        ASSERT_TRUE(Type(row, "Approved", true)); // a check box hands over a boolean
        // The date arrives as typed text and must be parsed into a date before it is stored.
        ASSERT_TRUE(Type(row, "WorkDate", dates[row].Typed));
        // The comment goes through a real editor, still open when the cursor moves.
        grid_->setCurrentIndex(Cell(row, "Comments"));
        grid_->edit(Cell(row, "Comments"));
        QLineEdit* editor = nullptr;
        // The last visible line editor found wins.
        for (QLineEdit* open : grid_->viewport()->findChildren<QLineEdit*>())
            editor = open->isVisible() ? open : editor; // the editor of the row before is on its way out
        ASSERT_NE(editor, nullptr);
        editor->setText(kHostileText);
        // The row counts as modified while its edits live only in the grid.
        EXPECT_TRUE(grid_->IsModified());
        {
            // The database still holds 1.0 here, which shows that the write waits until the row is
            // left.
            TRows before =
                Open(DM->qry1, "SELECT Hours FROM EmployeeTime WHERE ID = :id", {{":id", row + 1}});
            ASSERT_TRUE(before.Next());
            EXPECT_DOUBLE_EQ(before.Real("Hours"), 1.0) << "written before the row was left";
        }
        // Leaving the row writes all of its edits, including the text still sitting in the open
        // editor; on failure LastError gives the reason.
        ASSERT_TRUE(grid_->SetCurrentRow(row + 1)) << grid_->LastError().toStdString();
        EXPECT_FALSE(grid_->IsModified());

        TRows after =
            Open(DM->qry1, "SELECT WorkDate, Hours, Comments, Approved FROM EmployeeTime WHERE ID = :id",
                 {{":id", row + 1}});
        ASSERT_TRUE(after.Next());
        EXPECT_DOUBLE_EQ(after.Real("Hours"), 7.5);
        EXPECT_TRUE(after.Flag("Approved"));
        EXPECT_EQ(after.Date("WorkDate"), dates[row].Day);
        EXPECT_EQ(after.Text("Comments"), kHostileText);
        // Read back from the database and shown as the user sees it.
        EXPECT_EQ(grid_->model()->data(Cell(row, "WorkDate")).toString(), ShortDateText(dates[row].Day));
        EXPECT_EQ(grid_->ValueAt(row, Column("Comments")).toString(), kHostileText);
    }
    // Row 3 became current at the end of the loop but was never edited, so it keeps its seed
    // values.
    TRows untouched = Open(DM->qry1, "SELECT Hours, Comments FROM EmployeeTime WHERE ID = 3");
    ASSERT_TRUE(untouched.Next());
    EXPECT_DOUBLE_EQ(untouched.Real("Hours"), 1.0);
    EXPECT_EQ(untouched.Text("Comments"), "old");
}

TEST_P(TableGridEditing, ShownValuesAndWhatACellAccepts)
{
    AddTimeRows(1);
    // Row 2 gets only its ID, leaving every other column null.
    Exec("INSERT INTO EmployeeTime (ID) VALUES (2)");
    grid_->OpenTable(DM->Connection(), "EmployeeTime");
    // Right alignment for a number column is tested as a bit within the alignment flags.
    const QVariant alignment = grid_->model()->data(Cell(0, "Hours"), Qt::TextAlignmentRole);
    EXPECT_TRUE(alignment.toInt() & Qt::AlignRight);
    EXPECT_EQ(grid_->model()->data(Cell(0, "WorkDate")).toString(), ShortDateText(QDate(2024, 1, 1)));
    // A null shows as empty text in every column type.
    for (const char* column : {"WorkDate", "Hours", "Comments", "Invoice"})
        EXPECT_EQ(grid_->model()->data(Cell(1, column)).toString(), "") << column;
    // A flag is edited as a number whatever the driver reads it as (MariaDB: a character).
    EXPECT_TRUE(grid_->model()->data(Cell(0, "Approved"), Qt::EditRole).canConvert<int>());
    EXPECT_EQ(grid_->model()->data(Cell(0, "Approved"), Qt::EditRole).toInt(), 0);

    ASSERT_TRUE(grid_->SetCurrentRow(0));
    // Text that does not parse as a number or as a date is refused and leaves the row unmodified.
    EXPECT_FALSE(grid_->SetValue(Column("Hours"), "seven"));
    EXPECT_FALSE(grid_->SetValue(Column("WorkDate"), "31.31.2024"));
    EXPECT_FALSE(grid_->IsModified());
    // Empty text is accepted and stored as NULL, as the read-back below shows.
    EXPECT_TRUE(grid_->SetValue(Column("Comments"), ""));
    EXPECT_TRUE(grid_->Post());
    TRows rows = Open(DM->qry1, "SELECT Comments FROM EmployeeTime WHERE ID = 1");
    ASSERT_TRUE(rows.Next());
    EXPECT_TRUE(rows.IsNull("Comments"));
}

TEST_P(TableGridEditing, ARefusedRowStaysCurrentWithTheUsersValues)
{
    AddClients({"A", "B"});
    grid_->OpenTable(DM->Connection(), "clients");
    // The spy records each postFailed emission; its first argument is the error text.
    QSignalSpy failed(grid_.get(), &TTableGrid::postFailed);
    ASSERT_TRUE(grid_->SetCurrentRow(1));
    ASSERT_TRUE(Type(1, "ClientID", "A")); // the key of the other row

    // Leaving the row tries to write it; the duplicate key is refused, so the cursor stays on row
    // 1 with the typed 'A' still in place.
    EXPECT_FALSE(grid_->SetCurrentRow(0));
    EXPECT_EQ(grid_->CurrentRow(), 1);
    EXPECT_EQ(grid_->ValueAt(1, Column("ClientID")).toString(), "A");
    EXPECT_TRUE(grid_->IsModified());
    EXPECT_FALSE(grid_->LastError().isEmpty());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), grid_->LastError());

    grid_->setFocus();
    // Moving up with the keyboard retries the write and fails again, so the spy count rises to 2.
    QTest::keyClick(grid_.get(), Qt::Key_Up);
    EXPECT_EQ(grid_->CurrentRow(), 1);
    EXPECT_EQ(failed.count(), 2);
    // A click on row 0 neither moves the cursor nor selects that row.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->visualRect(Cell(0, "Name")).center());
    EXPECT_EQ(grid_->CurrentRow(), 1);
    EXPECT_FALSE(grid_->selectionModel()->isRowSelected(0, QModelIndex()));
    // The database still holds the original keys.
    EXPECT_EQ(ClientIDs(), (QStringList{"A", "B"}));

    // A key that does not clash lets the same pending row post, and B becomes C.
    ASSERT_TRUE(Type(1, "ClientID", "C"));
    EXPECT_TRUE(grid_->Post()) << grid_->LastError().toStdString();
    EXPECT_TRUE(grid_->LastError().isEmpty());
    EXPECT_EQ(ClientIDs(), (QStringList{"A", "C"}));
    // Once written, the row can be left.
    EXPECT_TRUE(grid_->SetCurrentRow(0));
}

TEST_P(TableGridEditing, InsertPostCancelAndDelete)
{
    AddClients({"M"});
    grid_->OpenTable(DM->Connection(), "Clients");
    QSignalSpy failed(grid_.get(), &TTableGrid::postFailed);

    // Insert adds a row and makes it current at row 0; it counts as modified before anything is
    // typed.
    grid_->Insert();
    EXPECT_EQ(grid_->CurrentRow(), 0);
    EXPECT_EQ(grid_->LoadedRowCount(), 2);
    EXPECT_TRUE(grid_->IsModified());
    ASSERT_TRUE(grid_->SetValue(Column("ClientID"), "N"));
    ASSERT_TRUE(grid_->SetValue(Column("Name"), kHostileText.left(50)));
    ASSERT_TRUE(grid_->Post()) << grid_->LastError().toStdString();
    EXPECT_EQ(ClientIDs(), (QStringList{"M", "N"}));
    // After the write, the current row holds N.
    EXPECT_EQ(grid_->ValueAt(grid_->CurrentRow(), Column("ClientID")).toString(), "N");

    // An inserted row nobody filled in goes when the cursor leaves it; Cancel drops a filled one.
    grid_->Insert();
    // Leaving the blank inserted row drops it without writing, so two rows remain and postFailed
    // stays silent.
    ASSERT_TRUE(grid_->SetCurrentRow(grid_->CurrentRow() + 1)) << grid_->LastError().toStdString();
    EXPECT_EQ(grid_->LoadedRowCount(), 2);
    grid_->Insert();
    ASSERT_TRUE(grid_->SetValue(Column("ClientID"), "X"));
    // Cancel discards the inserted row along with its X.
    grid_->Cancel();
    EXPECT_EQ(grid_->LoadedRowCount(), 2);
    EXPECT_FALSE(grid_->IsModified());
    EXPECT_EQ(ClientIDs(), (QStringList{"M", "N"}));
    EXPECT_EQ(failed.count(), 0);

    ASSERT_TRUE(grid_->SetCurrentRow(0));
    // The key is read from the grid instead of assuming which of M and N comes first.
    const QString deleted = grid_->ValueAt(0, Column("ClientID")).toString();
    ASSERT_TRUE(grid_->DeleteCurrent()) << grid_->LastError().toStdString();
    EXPECT_EQ(grid_->LoadedRowCount(), 1);
    EXPECT_EQ(ClientIDs().size(), 1);
    EXPECT_FALSE(ClientIDs().contains(deleted));
    // After the delete the cursor stays at row 0, on the remaining row.
    EXPECT_EQ(grid_->CurrentRow(), 0);
}

// The database gives the key (an identity column); the grid shows the row it wrote with it.
TEST_P(TableGridEditing, AnInsertedRowShowsTheKeyTheDatabaseGaveIt)
{
    // IDs are left for the database to assign.
    for (int row = 0; row < 2; ++row)
        Exec("INSERT INTO EmployeeTime (Hours) VALUES (1)");
    grid_->OpenTable(DM->Connection(), "EmployeeTime");
    grid_->Insert();
    ASSERT_TRUE(grid_->SetValue(Column("Hours"), "2.25"));
    // Leaving the new row writes it; the loop then finds it by its Hours value wherever it sits,
    // and every row, including the new one, must show a non-null ID.
    ASSERT_TRUE(grid_->SetCurrentRow(2)) << grid_->LastError().toStdString();
    EXPECT_EQ(TimeRowCount(), 3);
    EXPECT_EQ(grid_->LoadedRowCount(), 3);
    bool found = false;
    for (int row = 0; row < grid_->LoadedRowCount(); ++row) {
        EXPECT_FALSE(grid_->ValueAt(row, Column("ID")).isNull()) << row;
        found = found || grid_->ValueAt(row, Column("Hours")).toDouble() == 2.25;
    }
    EXPECT_TRUE(found);
}

TEST_P(TableGridEditing, ADeleteTheDatabaseRefusesKeepsTheRow)
{
    AddClients({"K"});
    // A project that refers to K makes the database refuse to delete K.
    Exec("INSERT INTO Projects (ProjectID, ClientID) VALUES ('P', 'K')");
    grid_->OpenTable(DM->Connection(), "Clients");
    // Row 0, holding K, is current, so this is the delete that gets refused.
    EXPECT_FALSE(grid_->DeleteCurrent());
    EXPECT_FALSE(grid_->LastError().isEmpty());
    EXPECT_EQ(grid_->ValueAt(0, Column("ClientID")).toString(), "K");
    EXPECT_FALSE(grid_->IsModified());
    EXPECT_EQ(ClientIDs(), QStringList{"K"});
}

TALLYHOUR_DATABASE_TESTS(TableGridEditing);

class TableGridReading : public TableGridTest
{
};

TEST_P(TableGridReading, AStatementIsShownReadOnly)
{
    AddClients({"A", "B"});
    // Opening a statement instead of a table gives a grid with no table behind it.
    grid_->OpenQuery(DM->Connection(), "SELECT ClientID, Name FROM Clients ORDER BY ClientID");
    EXPECT_TRUE(grid_->IsOpen());
    EXPECT_FALSE(grid_->IsEditable());
    EXPECT_TRUE(grid_->TableName().isEmpty());
    EXPECT_EQ(grid_->TableModel(), nullptr);
    EXPECT_EQ(grid_->ColumnCount(), 2);
    EXPECT_FALSE(grid_->model()->flags(Cell(0, "Name")) & Qt::ItemIsEditable);
    // Every editing call does nothing here: SetValue and DeleteCurrent fail, Insert adds no row,
    // and Post succeeds with nothing to write.
    EXPECT_FALSE(grid_->SetValue(1, "changed"));
    grid_->Insert();
    EXPECT_EQ(grid_->LoadedRowCount(), 2);
    EXPECT_FALSE(grid_->DeleteCurrent());
    EXPECT_TRUE(grid_->Post());
    EXPECT_EQ(ClientIDs(), (QStringList{"A", "B"}));

    Exec("INSERT INTO Clients (ClientID) VALUES ('C')");
    // Refresh runs the statement again, so the row added outside the grid appears.
    grid_->Refresh();
    EXPECT_EQ(grid_->RowCount(), 3);
}

TEST_P(TableGridReading, WhatTheDatabaseRefusesToOpenLeavesTheGridClosed)
{
    AddClients({"A"});
    grid_->OpenTable(DM->Connection(), "Clients");
    // A statement the database rejects throws EDatabaseError and also closes the table opened
    // before it, leaving no current row.
    EXPECT_THROW(grid_->OpenQuery(DM->Connection(), "SELECT NoSuchColumn FROM Clients"), EDatabaseError);
    EXPECT_FALSE(grid_->IsOpen());
    EXPECT_EQ(grid_->CurrentRow(), -1);
    // An unknown table name behaves the same way and leaves no columns.
    EXPECT_THROW(grid_->OpenTable(DM->Connection(), "NoSuchTable"), EDatabaseError);
    EXPECT_FALSE(grid_->IsOpen());
    EXPECT_EQ(grid_->ColumnCount(), 0);
}

TEST_P(TableGridReading, CheckedRowsFollowTheirRecordsAcrossRefresh)
{
    AddClients({"A", "B", "C", "D", "E", "F"});
    grid_->OpenTable(DM->Connection(), "Clients");
    // Checks clients B and D.
    grid_->SetChecked(1, true);
    grid_->SetChecked(3, true);
    EXPECT_EQ(grid_->CheckedRows(), (QList<int>{1, 3}));
    ASSERT_TRUE(grid_->SetCurrentRow(4));

    Exec("DELETE FROM Clients WHERE ClientID = 'A'");
    // With A deleted, B and D move to rows 0 and 2, so the checks follow the records; the cursor
    // likewise follows E from row 4 to row 3.
    grid_->Refresh();
    EXPECT_EQ(grid_->CheckedRows(), (QList<int>{0, 2}));
    EXPECT_EQ(grid_->ValueAt(grid_->CurrentRow(), Column("ClientID")).toString(), "E");

    grid_->CheckAll();
    // CheckAll checks each of the five remaining rows.
    EXPECT_EQ(grid_->CheckedRows().size(), 5);
    grid_->UncheckAll();
    EXPECT_TRUE(grid_->CheckedRows().isEmpty());
}

TEST_P(TableGridReading, TheLayoutIsKeptPerTableAndIgnoredWhenTheColumnsChanged)
{
    AddClients({"A"});
    grid_->OpenTable(DM->Connection(), "Clients");
    EXPECT_FALSE(grid_->LayoutChanged());
    QHeaderView* header = grid_->horizontalHeader();
    const int name = Column("Name") + 1;
    const int rate = Column("Rate") + 1;
    header->resizeSection(name, 217);
    // Moves Rate to visual position 1, straight after the check-box column.
    header->moveSection(header->visualIndex(rate), 1); // Rate first
    header->setSectionHidden(Column("Fax") + 1, true);
    EXPECT_TRUE(grid_->LayoutChanged());

    TIniFile ini;
    // Saving writes a Grid-Clients section whose Count is the column count, and it clears
    // LayoutChanged.
    grid_->SaveLayout(ini);
    EXPECT_FALSE(grid_->LayoutChanged());
    EXPECT_EQ(ini.ReadInteger("Grid-Clients", "Count", -1), grid_->ColumnCount());

    // Reopening resets the layout, then the saved one is restored; the header is fetched again
    // after each reopen.
    const auto reopen = [&] {
        grid_->OpenTable(DM->Connection(), "Clients");
        grid_->RestoreLayout(ini);
        header = grid_->horizontalHeader();
    };
    reopen();
    EXPECT_EQ(header->sectionSize(name), 217);
    EXPECT_EQ(header->visualIndex(rate), 1);
    EXPECT_EQ(header->visualIndex(0), 0); // the check boxes stay at the left
    EXPECT_TRUE(header->isSectionHidden(Column("Fax") + 1));
    EXPECT_FALSE(grid_->LayoutChanged());

    // Stored before a column was added: the positions would fall on the wrong columns.
    ini.WriteInteger("Grid-Clients", "Count", grid_->ColumnCount() - 1);
    reopen();
    // With the count mismatched the whole saved layout is ignored: default width, Rate back at its
    // own position, Fax visible.
    EXPECT_NE(header->sectionSize(name), 217);
    EXPECT_EQ(header->visualIndex(rate), rate);
    EXPECT_FALSE(header->isSectionHidden(Column("Fax") + 1));

    // A statement has no table name, so SaveLayout writes no section for it.
    grid_->OpenQuery(DM->Connection(), "SELECT ClientID FROM Clients");
    header->resizeSection(1, 300);
    TIniFile queryIni;
    grid_->SaveLayout(queryIni);
    EXPECT_TRUE(queryIni.Sections().isEmpty());
}

// A large table opens at once: the rows are read as they are shown. Writing a row on SQLite
// rewinds the result the model reads from; the rows read after it must still be the right ones.
TEST_P(TableGridReading, ALargeTableOpensAtOnceAndStaysWholeAfterAWrite)
{
    if (GetParam().Name != "sqlite")
        GTEST_SKIP() << "the server drivers read a whole result before the model sees it";
    // 200000 rows are produced by one recursive statement, with ID i and Hours 1.
    constexpr int kRows = 200000;
    Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO EmployeeTime (ID, Hours) SELECT i, 1 FROM n")
             .arg(kRows));
    grid_->OpenTable(DM->Connection(), "EmployeeTime");
    // Fewer than 1000 rows loaded shows that the table is not read whole on open.
    EXPECT_LT(grid_->LoadedRowCount(), 1000);
    EXPECT_EQ(grid_->CurrentRow(), 0);

    // Row 0 is edited, then left, so the write happens before any further rows are read.
    ASSERT_TRUE(grid_->SetValue(Column("Hours"), 3.0));
    ASSERT_TRUE(grid_->SetCurrentRow(1)) << grid_->LastError().toStdString();
    EXPECT_LT(grid_->LoadedRowCount(), 1000);
    const int id = Column("ID");
    // Row i must still hold ID i + 1 after the write, both at row 300 and at the last row, 199999.
    EXPECT_EQ(grid_->RowCount(), kRows);
    EXPECT_EQ(grid_->ValueAt(kRows - 1, id).toInt(), kRows);
    EXPECT_EQ(grid_->ValueAt(300, id).toInt(), 301);
    EXPECT_DOUBLE_EQ(grid_->ValueAt(0, Column("Hours")).toDouble(), 3.0);
}

// Where the driver reads a whole result before the model sees a row, the table is read in key order
// up to a limit that grows as rows further down are wanted; a row far down is still written.
TEST_P(TableGridReading, ATableIsReadOnlyAsFarAsItIsWanted)
{
    // Ten rows doubled nine times gives 10 × 2^9 = 5120 rows, with IDs assigned by the database.
    for (int i = 0; i < 10; ++i)
        Exec("INSERT INTO EmployeeTime (Hours) VALUES (1)");
    for (int doubling = 0; doubling < 9; ++doubling)
        Exec("INSERT INTO EmployeeTime (Hours) SELECT Hours FROM EmployeeTime");
    constexpr int kRows = 5120;
    QList<int> ids;
    QSqlQuery query(DM->Connection());
    ASSERT_TRUE(query.exec("SELECT ID FROM EmployeeTime ORDER BY ID"));
    while (query.next())
        ids << query.value(0).toInt();
    // The result is released before the grid opens the same table.
    query.finish();
    ASSERT_EQ(ids.size(), kRows);

    grid_->OpenTable(DM->Connection(), "EmployeeTime");
    EXPECT_LE(grid_->LoadedRowCount(), 1000);
    // Moving to row 2500 raises the read limit, but not as far as the whole table.
    ASSERT_TRUE(grid_->SetCurrentRow(2500));
    EXPECT_LT(grid_->LoadedRowCount(), kRows);
    const int id = Column("ID");
    EXPECT_EQ(grid_->ValueAt(2500, id).toInt(), ids[2500]);
    ASSERT_TRUE(grid_->SetValue(Column("Hours"), 7.0));
    // Leaving row 2500 writes it; the database is then checked directly for the new value.
    ASSERT_TRUE(grid_->SetCurrentRow(0)) << grid_->LastError().toStdString();
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT Hours FROM EmployeeTime WHERE ID = %1").arg(ids[2500])));
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(query.value(0).toDouble(), 7.0);
    query.finish();
    // RowCount still reports all 5120 rows, and the last row holds the highest ID.
    EXPECT_EQ(grid_->RowCount(), kRows);
    EXPECT_EQ(grid_->ValueAt(kRows - 1, id).toInt(), ids.last());
}

TALLYHOUR_DATABASE_TESTS(TableGridReading);

} // namespace
