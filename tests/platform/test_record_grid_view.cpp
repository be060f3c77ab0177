// The pop-up menu and Ctrl+End as both record grids have them from their common view.

#include "platform/data_grid.h"
#include "platform/table_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the same record-grid tests against TDataGrid and TTableGrid through a typed suite. Each
// test gets a fresh in-memory SQLite database on the kConnection connection, holding kRowCount
// rows. The overload of OpenRows that matches the grid type opens a grid on those rows, and the
// grid gets a one-action pop-up menu. The tests drive the grid with key presses, mouse presses and
// hand-made context-menu events, then check the current row, the loaded row count and whether and
// where the menu appears. TearDown hides the menu and destroys the grid before it removes the
// connection.
constexpr const char* kConnection = "record-grid-view-test";
// More rows than a model reads at once, so that reaching the last one takes reading on.
constexpr int kRowCount = 1000;

// Opens a statement rather than a table, ordered by ID so that the grid's row order follows the
// inserted IDs.
void OpenRows(TDataGrid& grid)
{
    grid.Open(QSqlDatabase::database(kConnection),
              QStringLiteral("SELECT ID, Name FROM GridRows ORDER BY ID"));
}

// The table grid opens the table by name, which makes its rows editable; the refused-row test
// below depends on that.
void OpenRows(TTableGrid& grid)
{
    grid.OpenTable(QSqlDatabase::database(kConnection), QStringLiteral("GridRows"));
}

template <typename Grid> class RecordGridView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // The inner scope ends this handle and the query before the grid uses the same named
            // connection.
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", kConnection);
            database.setDatabaseName(":memory:");
            ASSERT_TRUE(database.open());
            QSqlQuery query(database);
            ASSERT_TRUE(query.exec("CREATE TABLE GridRows (ID INTEGER PRIMARY KEY, Name VARCHAR(20))"));
            // One transaction around the thousand inserts commits them all at once.
            ASSERT_TRUE(database.transaction());
            for (int id = 1; id <= kRowCount; ++id)
                ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO GridRows VALUES (%1, 'row %1')").arg(id)));
            ASSERT_TRUE(database.commit());
        }
        grid_ = std::make_unique<Grid>();
        grid_->resize(600, 400);
        OpenRows(*grid_);
        grid_->SetPopupMenu(&menu_);
        menu_.addAction("&Load record");
        grid_->show();
        // Waiting for exposure gives visualRect and mapToGlobal real on-screen positions for the
        // tests.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid_.get()));
    }
    void TearDown() override
    {
        // A test may leave the menu open, so it is hidden before the grid goes.
        menu_.hide();
        grid_.reset();
        // The connection is removed only after the grid that reads from it has been destroyed.
        QSqlDatabase::removeDatabase(kConnection);
    }
    // The centre of a row's column-1 cell, in viewport coordinates, where a mouse press lands on
    // that row.
    QPoint CellCentre(int row) const { return grid_->visualRect(grid_->model()->index(row, 1)).center(); }

    QMenu menu_;
    std::unique_ptr<Grid> grid_;
};

using Grids = ::testing::Types<TDataGrid, TTableGrid>;
TYPED_TEST_SUITE(RecordGridView, Grids);

TYPED_TEST(RecordGridView, CtrlEndGoesToTheLastRowOfTheWholeResult)
{
    auto& grid = *this->grid_;
    // Precondition: not every row is loaded yet, otherwise reaching the last row would prove
    // nothing.
    ASSERT_LT(grid.LoadedRowCount(), kRowCount);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End must read on to the end of the result rather than stop at the last loaded row: all
    // 1000 rows are loaded and the current row is 999.
    EXPECT_EQ(grid.LoadedRowCount(), kRowCount);
    EXPECT_EQ(grid.CurrentRow(), kRowCount - 1);
}

TYPED_TEST(RecordGridView, ContextMenuKeyShowsTheMenuAtTheCurrentCellWithoutMovingIt)
{
    auto& grid = *this->grid_;
    ASSERT_TRUE(grid.SetCurrentRow(2));
    // A keyboard request carries (0,0) as its position, so the menu is expected at the centre of
    // the current cell instead.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0),
                              grid.viewport()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(grid.viewport(), &request);
    EXPECT_TRUE(this->menu_.isVisible());
    EXPECT_EQ(this->menu_.pos(), grid.viewport()->mapToGlobal(grid.visualRect(grid.currentIndex()).center()));
    EXPECT_EQ(grid.CurrentRow(), 2);
}

// The press of the right button shows the menu; the context-menu event the release brings must not
// show it a second time.
TYPED_TEST(RecordGridView, RightClickMakesTheRowCurrentAndShowsTheMenuOnce)
{
    auto& grid = *this->grid_;
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, this->CellCentre(3));
    EXPECT_EQ(grid.CurrentRow(), 3);
    ASSERT_TRUE(this->menu_.isVisible());
    this->menu_.hide();
    // A mouse context-menu event at the same point stands in for the one the button release
    // brings.
    const QPoint pressedAt = this->CellCentre(3);
    QContextMenuEvent fromMouse(QContextMenuEvent::Mouse, pressedAt, grid.viewport()->mapToGlobal(pressedAt));
    QApplication::sendEvent(grid.viewport(), &fromMouse);
    EXPECT_FALSE(this->menu_.isVisible());
}

// A row the database refuses cannot be left: a right click elsewhere neither moves nor opens the menu.
class RecordGridViewOverTable : public RecordGridView<TTableGrid>
{
};

TEST_F(RecordGridViewOverTable, ARightClickAwayFromARefusedRowShowsNoMenu)
{
    TTableGrid& grid = *grid_;
    ASSERT_TRUE(grid.SetCurrentRow(1));
    // Writing this row back now breaks the primary key, so the row cannot be left.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 1), 1, Qt::EditRole)); // the key of row 0
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, CellCentre(4));
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_FALSE(menu_.isVisible());
    // Cancel drops the refused edit before teardown.
    grid.Cancel();
}

} // namespace
