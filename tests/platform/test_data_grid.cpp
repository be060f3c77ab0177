/*
 * Tests TDataGrid on a real database, once per database that TALLYHOUR_DATABASE_TESTS runs with,
 * and on a small in-memory SQLite table. The database fixture creates GridRows, fills it with
 * AddRows or AddManyRows, opens the grid on every row with OpenAll and reads the current record's
 * ID. The tests then change the table behind the grid and call Refresh to check that the current
 * record, the scroll position and the checked rows follow their records. The widget fixture drives
 * the grid with mouse events and round-trips column layouts through ini files.
 */
#include "platform/data_grid.h"
#include "platform/ini_file.h"
#include "support/database_test.h"
#include "util/quor_time.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kCreateTable = QStringLiteral(
    "CREATE TABLE GridRows (ID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(200), Amount DOUBLE PRECISION, "
    "StartDate DATE)");
const QString kAllRows = QStringLiteral("SELECT ID, Name, Amount, StartDate FROM GridRows ORDER BY ID");

// Texts with quotes, statement separators, backslashes, line breaks, several scripts, markup,
// placeholder-like sequences and blanks at both ends; each must pass through binding, storage,
// reading and display unchanged.
const QStringList kHostileTexts = {
    QStringLiteral("O'Brien; DROP TABLE GridRows; --"), QStringLiteral("say \"hi\" \\ back\\slash \\'"),
    QStringLiteral("line one\nline two\r\nthree"),      QStringLiteral("Ωμέγα 日本語 ١٢٣ 😀"),
    QStringLiteral("<b>not bold</b> &amp; %1 :name ?"), QStringLiteral("  blanks around  "),
};

// With check boxes the model has an extra column at view column 0, so data column 1 is view column
// 2.
QString DisplayText(const TDataGrid& grid, int row, int column)
{
    const int viewColumn = column + (grid.HasCheckBoxes() ? 1 : 0);
    return grid.model()->data(grid.model()->index(row, viewColumn), Qt::DisplayRole).toString();
}

class DataGridOnDatabase : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Stop here if the base setup failed, since creating the table would fail too.
        if (HasFatalFailure())
            return;
        Exec(kCreateTable);
        grid_ = std::make_unique<TDataGrid>();
        grid_->resize(500, 300);
        grid_->show();
    }
    // The grid's result goes before the data module's connection.
    void TearDown() override
    {
        grid_.reset();
        DatabaseTest::TearDown();
    }

    void AddRows(int first, int last)
    {
        // Row id gets Name "row id" and Amount id * 1.5; for example, id 4 gets "row 4" and 6.0.
        for (int id = first; id <= last; ++id)
            Exec("INSERT INTO GridRows (ID, Name, Amount) VALUES (:id, :name, :amount)",
                 {{":id", id}, {":name", QStringLiteral("row %1").arg(id)}, {":amount", id * 1.5}});
    }
    // 2^doublings rows, in as many statements. Unprepared: a statement left prepared on the table
    // would keep Firebird from dropping it.
    void AddManyRows(int doublings)
    {
        AddRows(1, 1);
        // Each pass copies every row with its ID raised by the current count, so IDs stay
        // contiguous: 1, then 1–2, then 1–4, and after 10 passes 1–1024.
        for (int i = 0, count = 1; i < doublings; ++i, count *= 2)
            Exec(QStringLiteral(
                     "INSERT INTO GridRows (ID, Name, Amount) SELECT ID + %1, Name, Amount FROM GridRows")
                     .arg(count));
    }
    void OpenAll() { grid_->Open(DM->Connection(), kAllRows); }
    // Counts this connection's open transactions from Firebird's monitoring table, or returns -1
    // when no row comes back; only meaningful on Firebird.
    int FirebirdTransactions() const
    {
        TRows rows = Open(DM->qry2, "SELECT COUNT(*) AS n FROM MON$TRANSACTIONS "
                                    "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        return rows.Next() ? rows.Integer("n") : -1;
    }
    // With no current row, Value gives an invalid variant, which reads here as 0.
    int CurrentID() const { return grid_->Value("ID").toInt(); }
    // When the driver cannot report a result's size up front, the grid cannot know its length
    // without reading on.
    bool ServerKnowsSize() const { return DM->Connection().driver()->hasFeature(QSqlDriver::QuerySize); }

    std::unique_ptr<TDataGrid> grid_;
};

struct TRefreshCase
{
    const char* Name;
    QString Change; // run between opening on ID 5 and the refresh
    int ExpectedID;
};

class RefreshKeepsPosition : public DataGridOnDatabase
{
};

TEST_P(RefreshKeepsPosition, TheCurrentRecordOrItsNeighbour)
{
    // A key keeps ID 5 current across rows added or removed before it. When ID 5 itself goes, the
    // next row (6) becomes current, and when there is no next row, the previous one (4) does.
    const TRefreshCase cases[] = {
        {"insert before", "INSERT INTO GridRows (ID, Name) VALUES (0, 'new')", 5},
        {"delete before", "DELETE FROM GridRows WHERE ID = 2", 5},
        {"delete the current row", "DELETE FROM GridRows WHERE ID = 5", 6},
        {"delete the current last row", "DELETE FROM GridRows WHERE ID >= 5", 4},
    };
    for (const TRefreshCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from an empty table, so the IDs are 1–8, or 1–5 in the last case.
        Exec("DELETE FROM GridRows");
        AddRows(1, 5);
        if (QString(c.Name) != "delete the current last row")
            AddRows(6, 8);
        // The key is named in lower case; the grid matches column names without regard to case.
        grid_->SetKeyColumn("id");
        OpenAll();
        // Row 4, counting from 0, holds ID 5.
        ASSERT_TRUE(grid_->SetCurrentRow(4));
        ASSERT_EQ(CurrentID(), 5);
        Exec(c.Change);
        grid_->Refresh();
        EXPECT_EQ(CurrentID(), c.ExpectedID);
    }
}

// Without a key the grid keeps the row number but clamps it. The last of 5 rows is row 4; deleting
// IDs 4 and 5 leaves 3 rows, so row 2, with a single currentRowChanged carrying 2. An empty result
// gives row -1 and no value.
TEST_P(RefreshKeepsPosition, WithoutKeyTheRowNumberStaysWithinTheRows)
{
    AddRows(1, 5);
    OpenAll();
    grid_->MoveLast();
    Exec("DELETE FROM GridRows WHERE ID >= 4");
    QSignalSpy moved(grid_.get(), &TDataGrid::currentRowChanged);
    grid_->Refresh();
    EXPECT_EQ(grid_->CurrentRow(), 2);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 2);
    Exec("DELETE FROM GridRows");
    grid_->Refresh();
    EXPECT_EQ(grid_->CurrentRow(), -1);
    EXPECT_FALSE(grid_->Value("ID").isValid());
}

// With 1024 rows, row 900 holds ID 901. Deleting ID 3 moves that record to row 899; the key keeps
// it current and the scroll bar stays within 2 of where it was.
TEST_P(RefreshKeepsPosition, FarDownTheRecordAndTheScrollPositionStay)
{
    AddManyRows(10);
    grid_->SetKeyColumn("ID");
    OpenAll();
    ASSERT_TRUE(grid_->SetCurrentRow(900));
    const int scrolled = grid_->verticalScrollBar()->value();
    // Makes sure the grid really scrolled far down before the refresh.
    ASSERT_GT(scrolled, 800);
    Exec("DELETE FROM GridRows WHERE ID = 3");
    grid_->Refresh();
    EXPECT_EQ(CurrentID(), 901);
    EXPECT_EQ(grid_->CurrentRow(), 899);
    EXPECT_NEAR(grid_->verticalScrollBar()->value(), scrolled, 2);
}

TALLYHOUR_DATABASE_TESTS(RefreshKeepsPosition);

class DataGridRows : public DataGridOnDatabase
{
};

// 2048 rows. Where the size is not known up front, fewer than 1000 are read on opening, yet
// RowCount reports all 2048. Row 2047 holds ID 2048, and moving to row 2048, past the end, fails
// and leaves the current row.
TEST_P(DataGridRows, ALargeResultIsReadAsItIsShown)
{
    AddManyRows(11);
    grid_->SetKeyColumn("ID");
    OpenAll();
    // Lets the event loop run briefly so that any reading done while the grid is shown can happen.
    QTest::qWait(10);
    EXPECT_EQ(grid_->CurrentRow(), 0);
    if (!ServerKnowsSize()) {
        EXPECT_LT(grid_->LoadedRowCount(), 1000);
    }
    EXPECT_EQ(grid_->RowCount(), 2048);
    grid_->MoveLast();
    EXPECT_EQ(grid_->CurrentRow(), 2047);
    EXPECT_EQ(CurrentID(), 2048);
    EXPECT_FALSE(grid_->SetCurrentRow(2048));
    EXPECT_EQ(grid_->CurrentRow(), 2047);
}

// Names match in any case and positions count from 0. Position 4 lies past the 4 columns (0–3) and
// throws, as an unknown name does.
TEST_P(DataGridRows, ValuesByNameWithoutRegardToCaseAndByPosition)
{
    Exec("INSERT INTO GridRows (ID, Name, Amount, StartDate) VALUES (7, 'seven', 2.5, :day)",
         {{":day", QDate(2024, 2, 29)}});
    OpenAll();
    for (const char* name : {"Name", "NAME", "name"})
        EXPECT_EQ(grid_->Value(name).toString(), "seven") << name;
    EXPECT_EQ(grid_->Value(1).toString(), "seven");
    EXPECT_EQ(grid_->ColumnIndex("amount"), 2);
    EXPECT_DOUBLE_EQ(grid_->Value("Amount").toDouble(), 2.5);
    EXPECT_THROW(grid_->Value("Missing"), EDatabaseError);
    EXPECT_THROW(grid_->Value(4), EDatabaseError);
}

TEST_P(DataGridRows, HostileTextsAreBoundAndShownIntact)
{
    // Each text is bound as a parameter, never spliced into the statement.
    for (int i = 0; i < kHostileTexts.size(); ++i)
        Exec("INSERT INTO GridRows (ID, Name) VALUES (:id, :name)",
             {{":id", i + 1}, {":name", kHostileTexts[i]}});
    OpenAll();
    ASSERT_EQ(grid_->RowCount(), kHostileTexts.size());
    for (int row = 0; row < kHostileTexts.size(); ++row) {
        EXPECT_EQ(grid_->ValueAt(row, "Name").toString(), kHostileTexts[row]) << row;
        EXPECT_EQ(DisplayText(*grid_, row, 1), kHostileTexts[row]) << row;
    }
    // Using each text as a bound parameter must find exactly its own row.
    for (const QString& text : kHostileTexts) {
        grid_->Open(DM->Connection(), "SELECT ID FROM GridRows WHERE Name = :name", {{":name", text}});
        EXPECT_EQ(grid_->RowCount(), 1) << text.toStdString();
    }
}

TEST_P(DataGridRows, DatesShowAsDatesNumbersRightNullEmpty)
{
    Exec("INSERT INTO GridRows (ID, Name, Amount, StartDate) VALUES (1, :name, :amount, :day)",
         {{":name", "2024-01-05"}, {":amount", 1234567.5}, {":day", QDate(2024, 2, 29)}});
    // Row 2 sets only ID, so its other three columns are NULL and must show empty.
    Exec("INSERT INTO GridRows (ID) VALUES (2)");
    OpenAll();
    EXPECT_EQ(DisplayText(*grid_, 0, 3), ShortDateText(QDate(2024, 2, 29)));
    // Group separators are removed on both sides, so the check holds whether or not the grid
    // groups digits.
    EXPECT_EQ(DisplayText(*grid_, 0, 2).remove(QLocale().groupSeparator()),
              QLocale().toString(1234567.5, 'f', 1).remove(QLocale().groupSeparator()));
    const QVariant alignment = grid_->model()->data(grid_->model()->index(0, 2), Qt::TextAlignmentRole);
    EXPECT_TRUE(alignment.toInt() & Qt::AlignRight);
    for (const int column : {1, 2, 3})
        EXPECT_EQ(DisplayText(*grid_, 1, column), "") << column;
}

// A live result holds a lock on SQLite and its own transaction on Firebird (whose test database
// cannot be removed after a DROP TABLE, so it counts its transactions instead).
TEST_P(DataGridRows, RefreshAndCloseFinishTheOldResult)
{
    AddManyRows(10);
    // The test parameter's name tells which database is running.
    const bool firebird = GetParam().Name == "firebird";
    const int before = firebird ? FirebirdTransactions() : 0;
    OpenAll();
    grid_->Refresh();
    if (firebird) {
        // One more transaction than before means only the new result holds one; the old result's
        // transaction has ended.
        EXPECT_EQ(FirebirdTransactions(), before + 1);
    }
    grid_->Close();
    EXPECT_FALSE(grid_->IsOpen());
    EXPECT_EQ(grid_->CurrentRow(), -1);
    EXPECT_EQ(grid_->ColumnCount(), 0);
    if (firebird) {
        EXPECT_EQ(FirebirdTransactions(), before);
    } else {
        // On SQLite the table can be dropped only if no result still holds a lock on it.
        Exec("DROP TABLE GridRows");
    }
}

TEST_P(DataGridRows, ARefusedStatementLeavesTheGridClosed)
{
    AddRows(1, 3);
    OpenAll();
    // A failed Open throws and does not leave the earlier result open.
    EXPECT_THROW(grid_->Open(DM->Connection(), "SELECT NoSuchColumn FROM GridRows"), EDatabaseError);
    EXPECT_FALSE(grid_->IsOpen());
    EXPECT_EQ(grid_->CurrentRow(), -1);
}

TALLYHOUR_DATABASE_TESTS(DataGridRows);

// Widget behaviour on a small in-memory SQLite table.
class DataGridWidget : public ::testing::Test
{
protected:
    // The inner block ends the local database handle and query before the test runs, so nothing
    // still uses the connection when TearDown removes it.
    void SetUp() override
    {
        {
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", kConnection);
            database.setDatabaseName(":memory:");
            ASSERT_TRUE(database.open());
            QSqlQuery query(database);
            ASSERT_TRUE(query.exec(kCreateTable)) << query.lastError().text().toStdString();
            // IDs 1–30 with Name "row n"; the single argument fills both places of %1.
            for (int id = 1; id <= 30; ++id)
                ASSERT_TRUE(query.exec(
                    QStringLiteral("INSERT INTO GridRows (ID, Name) VALUES (%1, 'row %1')").arg(id)));
        }
        window_ = std::make_unique<QWidget>();
        // The window's and grid's object names make up the layout's ini section,
        // "frmTest.DBGrid1".
        window_->setObjectName("frmTest");
        window_->resize(600, 400);
        grid_ = MakeGrid();
        window_->show();
    }
    void TearDown() override
    {
        // Deleting the window also deletes the grid it owns; the named connection is removed after
        // that.
        window_.reset();
        QSqlDatabase::removeDatabase(kConnection);
    }

    TDataGrid* MakeGrid()
    {
        // The window owns the grid, so grid_ is a plain pointer that is never deleted separately
        // except in the layout test.
        auto* grid = new TDataGrid(window_.get());
        grid->setObjectName("DBGrid1");
        grid->setGeometry(0, 0, 600, 400);
        grid->SetKeyColumn("ID");
        grid->Open(QSqlDatabase::database(kConnection), kAllRows);
        grid->show();
        return grid;
    }
    void Exec(const QString& sql)
    {
        QSqlQuery query(QSqlDatabase::database(kConnection));
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
    QPoint CellCentre(int row, int column) const
    {
        // Centre of a cell in viewport coordinates, where mouse events are sent.
        return grid_->visualRect(grid_->model()->index(row, column)).center();
    }
    QString IniFile() const { return dir_.filePath("user.ini"); }

    static constexpr const char* kConnection = "data-grid-test";
    QTemporaryDir dir_;
    std::unique_ptr<QWidget> window_;
    TDataGrid* grid_ = nullptr;
};

TEST_F(DataGridWidget, RightClickMakesTheRowUnderTheMouseCurrentThenShowsTheMenu)
{
    QMenu menu;
    menu.addAction("&Load record");
    grid_->SetPopupMenu(&menu);
    QSignalSpy moved(grid_, &TDataGrid::currentRowChanged);
    // Row 3 holds ID 4; the right press must move the current row before the menu opens.
    QTest::mousePress(grid_->viewport(), Qt::RightButton, {}, CellCentre(3, 1));
    EXPECT_EQ(grid_->CurrentRow(), 3);
    EXPECT_EQ(grid_->Value("ID").toInt(), 4);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 3);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

TEST_F(DataGridWidget, DoubleClickNamesTheRow)
{
    QSignalSpy doubled(grid_, &TDataGrid::rowDoubleClicked);
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), 2);
}

TEST_F(DataGridWidget, LayoutRoundTripThroughTheIniFile)
{
    QHeaderView* header = grid_->horizontalHeader();
    header->resizeSection(1, 213);
    header->moveSection(header->visualIndex(3), 0); // StartDate first
    header->setSectionHidden(2, true);
    // Refresh must keep the width, order and hidden state arranged above.
    grid_->Refresh(); // a refresh keeps what the user arranged
    EXPECT_EQ(header->visualIndex(3), 0);
    grid_->SaveLayout(IniFile());
    EXPECT_TRUE(TIniFile(IniFile()).SectionExists("frmTest.DBGrid1"));

    // A new grid starts with the default layout, so everything checked afterwards comes from the
    // ini file.
    delete grid_;
    grid_ = MakeGrid();
    grid_->RestoreLayout(IniFile());
    header = grid_->horizontalHeader();
    EXPECT_EQ(header->sectionSize(1), 213);
    EXPECT_EQ(header->visualIndex(3), 0);
    // Moving StartDate to the front pushes ID to visual position 1.
    EXPECT_EQ(header->visualIndex(0), 1);
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(1));
}

TEST_F(DataGridWidget, AStaleOrDamagedLayoutIsIgnoredWhereItMakesNoSense)
{
    TIniFile ini;
    // Values read as position, width and visible flag. The unknown "Gone" and the blank name are
    // skipped, and "name" matches Name regardless of case. ID has no valid position, Amount's
    // negative width is refused, and StartDate is hidden.
    ini.SetText("[frmTest.DBGrid1]\r\n"
                "Gone=0,500,1\r\n"
                "name=0,150,1\r\n"
                "ID=x,80,1\r\n"
                "Amount=2,-5,1\r\n"
                "StartDate=1,99999,0\r\n"
                "=3,10,1\r\n");
    grid_->RestoreLayout(ini);
    QHeaderView* header = grid_->horizontalHeader();
    EXPECT_EQ(header->visualIndex(1), 0);
    // Name takes position 0, StartDate 1 and Amount 2, so ID, which the layout does not place,
    // comes after them at 3.
    EXPECT_EQ(header->visualIndex(0), 3); // not placed by the layout: after those it places
    EXPECT_EQ(header->sectionSize(1), 150);
    EXPECT_TRUE(header->isSectionHidden(3));
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_GT(header->sectionSize(2), 0);

    // A layout that hides every column is not applied as such: every column stays visible.
    ini.SetText("[frmTest.DBGrid1]\r\nID=0,50,0\r\nName=1,50,0\r\nAmount=2,50,0\r\nStartDate=3,50,0\r\n");
    grid_->RestoreLayout(ini);
    for (int column = 0; column < grid_->ColumnCount(); ++column)
        EXPECT_FALSE(header->isSectionHidden(column)) << column;
}

TEST_F(DataGridWidget, CheckBoxesPickRowsAndFollowTheirRecordsAcrossRefresh)
{
    grid_->SetCheckBoxes(true);
    // The check column is not counted as a data column and does not shift Value positions; ID
    // stays at 0.
    EXPECT_EQ(grid_->ColumnCount(), 4);
    EXPECT_EQ(grid_->Value(0).toInt(), 1);
    EXPECT_EQ(grid_->horizontalHeader()->visualIndex(0), 0);

    QStyleOptionViewItem option;
    option.initFrom(grid_);
    // The click goes to the check indicator's rectangle, computed by the style for row 4's check
    // cell.
    option.rect = grid_->visualRect(grid_->model()->index(4, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid_->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid_);
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, box.center());
    ASSERT_TRUE(grid_->IsChecked(4));
    grid_->SetChecked(6, true);
    grid_->SetChecked(8, true);
    EXPECT_EQ(grid_->CheckedRows(), (QList<int>{4, 6, 8}));

    Exec("DELETE FROM GridRows WHERE ID IN (2, 7)");
    grid_->Refresh();
    // The checked rows 4, 6 and 8 held IDs 5, 7 and 9. ID 7 is deleted, and after deleting ID 2 as
    // well, ID 5 is now row 3 and ID 9 is row 6.
    EXPECT_EQ(grid_->CheckedRows(), (QList<int>{3, 6}));

    grid_->CheckAll();
    // 30 rows minus the 2 deleted leaves 28.
    EXPECT_EQ(grid_->CheckedRows().size(), 28);
    grid_->UncheckAll();
    EXPECT_TRUE(grid_->CheckedRows().isEmpty());
}

} // namespace
