// The timesheet grid as a user meets it: real mouse clicks on the account cells open their lists,
// and what is typed can be read back in full.

#include "support/main_window_test.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The account columns before the day columns.
constexpr int kClientCol = 0;
constexpr int kProjectCol = 1;
constexpr int kTaskCol = 2;

class TimesheetGridUse : public MainWindowTest
{
protected:
    // Rows here count the header as row 0, as Cells does, while the model has no header row, so
    // the model row is one less: CellRect(kClientCol, 2) is the rect of model row 1. visualRect
    // gives viewport coordinates, which is what Click and the grabbed viewport images below
    // expect.
    QRect CellRect(int col, int row) const
    {
        return Grid()->visualRect(Grid()->model()->index(row - 1, col));
    }

    void Click(int col, int row)
    {
        // The click goes to the viewport, not the table, because the cell rect is in viewport
        // coordinates. processEvents lets the focus change and the list opening finish before the
        // caller checks them.
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellRect(col, row).center());
        QApplication::processEvents();
    }

    // The room a cell leaves for its text: the style's text margins on both sides and the grid line.
    int TextRoom(TMFStringGrid* grid, int col) const
    {
        // Worked example: if the style reports a focus frame margin of 2, each side loses 3
        // pixels, so a 64-pixel column with the grid shown leaves 64 - 6 - 1 = 57 pixels for text.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        return grid->columnWidth(col) - 2 * margin - (grid->showGrid() ? 1 : 0);
    }
};

// Indexed by column: the loop over columns 0 to 4 looks up each column's list by position, so this
// order must follow the column order and hold five names.
const char* const kListNames[] = {"cboClient", "cboProject", "cboTask", "cboPhases", "cboActions"};

class TimesheetGridClick : public TimesheetGridUse
{
};

TEST_P(TimesheetGridClick, AClickOnAnAccountCellOfAnotherRowOpensItsListWithTheFocus)
{
    // Where the focus is when the user clicks.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"after hours typed in a day cell", [this] { Type(kMonday, 1, "8"); }},
        {"while another row's list is open", [this] { Click(kClientCol, 1); }},
        {"from the date field", [this] { window_->findChild<QDateEdit*>("DateEdit1")->setFocus(); }},
    };
    OpenE1Week();
    for (const auto& [name, before] : cases) {
        SCOPED_TRACE(name);
        // Hidden columns are skipped because they have no visible cell to click, and CellRect
        // would give an empty rect.
        for (int col = 0; col <= 4; ++col) {
            if (Grid()->isColumnHidden(col))
                continue;
            SCOPED_TRACE(kListNames[col]);
            // Each pass starts from the same place, the comment cell of row 3 with the grid
            // focused, so the only difference between passes is what `before` does.
            Grid()->SetCurrentCell(kComment, 3);
            Grid()->setFocus();
            before();
            Click(col, 2);
            TLookupCombo* list = List(kListNames[col]);
            EXPECT_TRUE(list->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), list);
            // The list must sit exactly over the clicked cell, so the user sees it open in place.
            EXPECT_EQ(list->geometry().topLeft(), CellRect(col, 2).topLeft());
            // Leaving without a choice closes the list and writes nothing.
            Grid()->setFocus();
            QApplication::processEvents();
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(Grid()->Cells(col, 2), "");
        }
    }
}

TEST_P(TimesheetGridClick, AnEntryPickedFromTheDropDownIsWrittenIntoTheCell)
{
    // The ways a user opens the drop-down of the list that a click opened.
    const std::vector<std::pair<const char*, std::function<void(TLookupCombo*)>>> openings = {
        {"a click on the list", [](TLookupCombo* list) { QTest::mouseClick(list, Qt::LeftButton); }},
        {"F4", [](TLookupCombo* list) { QTest::keyClick(list, Qt::Key_F4); }},
        {"Alt+Down", [](TLookupCombo* list) { QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier); }},
    };
    OpenE1Week();
    // The row is raised before use, so the three openings use rows 2, 3 and 4, each a fresh row
    // below the row where hours were just typed.
    int row = 1;
    for (const auto& [name, openDropDown] : openings) {
        SCOPED_TRACE(name);
        ++row;
        Type(kMonday, row - 1, "8"); // hours typed in the row above, then a click on this row's client
        Click(kClientCol, row);
        TLookupCombo* clients = List("cboClient");
        // A fatal assertion here ends the whole test, since every later step needs the client list
        // to hold the focus.
        ASSERT_EQ(QApplication::focusWidget(), clients);

        openDropDown(clients);
        QApplication::processEvents();
        ASSERT_TRUE(clients->view()->isVisible()) << "the drop-down opened";
        EXPECT_TRUE(clients->isVisible());
        // A drop-down ignores a release that follows its opening too closely.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // The entry's index is built from the list's own row for the ID C2 and its model column,
        // so the click lands on that entry whatever order the clients are listed in.
        const QModelIndex globex = clients->List()->index(clients->RowOfId("C2"), clients->modelColumn());
        QTest::mouseClick(clients->view()->viewport(), Qt::LeftButton, {},
                          clients->view()->visualRect(globex).center());
        QApplication::processEvents();
        EXPECT_FALSE(clients->view()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), clients) << "the focus stays in the list, not the date field";
        // Right after the pick, the record already holds the ID. The cell shows the client's name
        // only once the list is left, which the next steps check.
        EXPECT_EQ(Grid()->Record(kClientCol, row)->Text, "C2");

        Click(kTuesday, row); // leaving the list writes the name shown
        EXPECT_FALSE(clients->isVisible());
        EXPECT_EQ(Grid()->Cells(kClientCol, row), "Globex");
        EXPECT_TRUE(Grid()->Modified);
    }
}

TEST_P(TimesheetGridClick, TypingInTheListChoosesAndTabMovesOnToTheNextList)
{
    OpenE1Week();
    Type(kMonday, 1, "8");
    Click(kClientCol, 2);
    TLookupCombo* clients = List("cboClient");
    ASSERT_EQ(QApplication::focusWidget(), clients);
    // Typing the start of a name is enough to choose the matching client; Tab both writes it and
    // moves the focus to the project list of the same row.
    QTest::keyClicks(clients, "Glo");
    QTest::keyClick(clients, Qt::Key_Tab);
    QApplication::processEvents();

    EXPECT_FALSE(clients->isVisible());
    EXPECT_EQ(Grid()->Cells(kClientCol, 2), "Globex");
    EXPECT_EQ(Grid()->Record(kClientCol, 2)->Text, "C2");
    TLookupCombo* projects = List("cboProject");
    ASSERT_EQ(QApplication::focusWidget(), projects);
    // RowOfId is negative for an ID the list does not hold. P1 is Acme's project, so its absence
    // shows that the list was filtered to the client just chosen.
    EXPECT_LT(projects->RowOfId("P1"), 0) << "the list holds the projects of the row's client";
    QTest::keyClicks(projects, "Aud");
    // A click on another cell leaves the project list, and only then is the typed choice written
    // into the cell.
    Click(kWednesday, 2);
    EXPECT_EQ(Grid()->Cells(kProjectCol, 2), "Audit");
    EXPECT_EQ(Grid()->Record(kProjectCol, 2)->Text, "P2");
}

TALLYHOUR_DATABASE_TESTS(TimesheetGridClick);

class TimesheetGridLegibility : public TimesheetGridUse
{
};

TEST_P(TimesheetGridLegibility, HoursUpTo24AndTheirTotalsShowInFull)
{
    OpenE1Week();
    // Both grids are checked, because the totals grid shows the same day columns and a day total
    // can reach the same width as a cell.
    for (TMFStringGrid* grid : {Grid(), Totals()}) {
        const QFontMetrics metrics = grid->fontMetrics();
        // Every day column must leave room for "24.00", the widest value allowed for one day, and
        // for "10.00".
        for (int col = kMonday; col <= kSunday; ++col)
            for (const char* hours : {"24.00", "10.00"})
                EXPECT_LE(metrics.horizontalAdvance(hours), TextRoom(grid, col))
                    << grid->objectName().toStdString() << " column " << col << ": " << hours;
    }
}

TEST_P(TimesheetGridLegibility, TooNarrowSavedDayWidthsAreWidenedAndOtherSavedWidthsKept)
{
    Open();
    // Monday and the comment column are saved far too narrow, while the client and project columns
    // get widths that must come back unchanged.
    for (int col : {int(kMonday), int(kComment)})
        Grid()->SetColWidth(col, 30);
    Grid()->SetColWidth(kClientCol, 60);
    Grid()->SetColWidth(kProjectCol, 200);
    // Closing saves the column widths, and the next Open reads them back.
    Close();
    // The widths saved at close come back with the next window.
    Open();
    // The narrow Monday width is widened until "24.00" fits; the comment column is not checked
    // because it always takes the rest of the width.
    EXPECT_LE(Grid()->fontMetrics().horizontalAdvance("24.00"), TextRoom(Grid(), kMonday));
    EXPECT_EQ(Grid()->ColWidth(kClientCol), 60);
    EXPECT_EQ(Grid()->ColWidth(kProjectCol), 200);
    // The task column was never changed, so it keeps 128.
    EXPECT_EQ(Grid()->ColWidth(kTaskCol), 128);
}

TEST_P(TimesheetGridLegibility, HiddenColumnsStayHidden)
{
    Open([](TConfig& config) {
        config.HideProjectColumn = true;
        config.HideCommentsColumn = true;
    });
    window_->resize(1400, 500);
    QApplication::processEvents();
    // A hidden column reports a width of -1 here, and a window resize must not show it again.
    EXPECT_EQ(Grid()->ColWidth(kProjectCol), -1);
    EXPECT_EQ(Grid()->ColWidth(kComment), -1);
    EXPECT_TRUE(Totals()->isColumnHidden(kComment));
    // Equal widths for Sunday and Monday show that the width of the hidden comment column goes to
    // no day column.
    EXPECT_EQ(Grid()->ColWidth(kSunday), Grid()->ColWidth(kMonday)) << "no day column takes the rest";
}

TEST_P(TimesheetGridLegibility, TheCommentColumnTakesTheRestOfTheWidth)
{
    OpenE1Week();
    for (int width : {1400, 1000, 1800}) {
        SCOPED_TRACE(width);
        window_->resize(width, 500);
        QApplication::processEvents();
        const QHeaderView* header = Grid()->horizontalHeader();
        // The right edge of the comment column equals the viewport's width, so the comment column
        // fills whatever the other columns leave, at each of the three window widths.
        EXPECT_EQ(header->sectionViewportPosition(kComment) + header->sectionSize(kComment),
                  Grid()->viewport()->width());
        // The totals grid follows the grid's comment width, so its totals stay under the right
        // columns.
        EXPECT_EQ(Totals()->columnWidth(kComment), Grid()->columnWidth(kComment));
    }
    // Narrower than the other columns need: the comment column keeps a useful width and the grid
    // scrolls.
    window_->resize(500, 500);
    QApplication::processEvents();
    // At 500 pixels the other columns already need more than the window, yet the comment column
    // keeps at least 150 pixels.
    EXPECT_GE(Grid()->columnWidth(kComment), 150);
}

// The columns of a cell whose pixels differ from the cell's background: where its text is drawn.
std::pair<int, int> InkColumns(const QImage& image, const QRect& cell)
{
    // The background is sampled one pixel inside the top-left corner, past the grid line, and the
    // scan below also stays inside the cell's border pixels.
    const QRgb background = image.pixel(cell.left() + 1, cell.top() + 1);
    int first = -1;
    int last = -1;
    // Each pixel column is scanned top to bottom and left at its first differing pixel. `first` is
    // set once and `last` moves on with every column that has ink, so a cell with no text returns
    // {-1, -1}.
    for (int x = cell.left() + 1; x < cell.right(); ++x)
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_P(TimesheetGridLegibility, HoursAndTotalsAreRightAlignedAndTheWeekReadsWell)
{
    AddTime("E1", kWeek, {"C1", "P1", "T1"}, 10, "Design of the shop's pages");
    AddTime("E1", kWeek.addDays(1), {"C1", "P1", "T1"}, 24);
    AddTime("E1", kWeek.addDays(2), {"C2", "P2"}, 3.25, "Year-end audit");
    Open();
    window_->resize(1200, 480);
    ChooseEmployee("E1");
    ShowWeek(kWeek);
    // The current cell is moved to row 5, away from the cells checked below, so the current-cell
    // highlight does not change their background.
    Grid()->SetCurrentCell(kComment, 5);
    QApplication::processEvents();
    ASSERT_EQ(Grid()->Cells(kMonday, 1), "10.00");

    // Grabbing the viewports gives images in the same coordinates as visualRect.
    const QImage cells = Grid()->viewport()->grab().toImage();
    const QImage totals = Totals()->viewport()->grab().toImage();
    const auto expectRightAligned = [](const QImage& image, const QRect& cell, const char* what) {
        const auto [first, last] = InkColumns(image, cell);
        ASSERT_GE(first, 0) << what << ": nothing drawn";
        // The gap on the left must be larger than the gap on the right, and the text must end
        // within 8 pixels of the right edge.
        EXPECT_GT(first - cell.left(), cell.right() - last) << what << ": closer to the right edge";
        EXPECT_LE(cell.right() - last, 8) << what;
    };
    expectRightAligned(cells, CellRect(kMonday, 1), "10.00");
    expectRightAligned(cells, CellRect(kWednesday, 3), "3.25");
    expectRightAligned(totals, Totals()->visualRect(Totals()->model()->index(0, kMonday)), "total 10.00");
    const auto [commentStart, commentEnd] = InkColumns(cells, CellRect(kComment, 1));
    EXPECT_LT(commentStart - CellRect(kComment, 1).left(), 8) << "comments stay left-aligned";

    // A picture of the whole window is saved next to the build, so a person can look at how a
    // loaded week reads.
    const QString file = QStringLiteral(TALLYHOUR_BINARY_DIR "/timesheet_week.png");
    EXPECT_TRUE(window_->grab().save(file));
    std::cout << "picture of a loaded week: " << file.toStdString() << '\n';
}

TALLYHOUR_DATABASE_TESTS(TimesheetGridLegibility);

} // namespace
