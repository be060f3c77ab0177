/*
 * Checks TMFStringGrid, a table widget whose own row numbers count the header as row 0, so grid
 * row r is table row r - 1. Tests change the grid through its grid-numbered calls and through real
 * keys, header presses, the clipboard and the cell editor. They check the texts, the records
 * attached to cells, the Modified flag and the signals the grid emits. The fixture keeps one shown
 * grid per test, and column widths round-trip through a TIniFile section named after the grid's
 * objectName.
 */
#include "platform/ini_file.h"
#include "platform/mf_string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A grid of three columns and four data rows, shown offscreen so that keys and clicks reach it.
class MFStringGridTest : public testing::Test
{
protected:
    // Five rows are the header plus four data rows; the object name also names the option-file
    // section that holds the column widths.
    void SetUp() override
    {
        grid.setObjectName("sgTest");
        grid.SetColCount(3);
        grid.SetRowCount(5);
        grid.resize(400, 300);
        grid.show();
    }

    void FillRow(int row, const QStringList& texts)
    {
        // Columns past the length of texts keep what they had.
        for (int col = 0; col < texts.size(); ++col)
            grid.SetCells(col, row, texts[col]);
    }

    QStringList RowTexts(int row) const
    {
        QStringList texts;
        for (int col = 0; col < grid.ColCount(); ++col)
            texts << grid.Cells(col, row);
        return texts;
    }

    // Marks a row by a record on its last cell, so tests can follow where the row went.
    void TagRow(int row, const QString& tag) { grid.EnsureRecord(2, row).Text = tag; }
    QString TagOf(int row) const
    {
        const TTimeRecord* record = grid.Record(2, row);
        return record ? record->Text : QString("<none>");
    }

    // Opens the editor on a data cell.
    QLineEdit* OpenEditor(int col, int row)
    {
        // editItem needs an existing item, so an empty one is created first; table rows are grid
        // rows minus one.
        if (!grid.item(row - 1, col))
            grid.SetCells(col, row, "");
        grid.SetCurrentCell(col, row);
        grid.editItem(grid.item(row - 1, col));
        // The open editor is the index widget on that cell; the result is null when no editor
        // opened.
        return qobject_cast<QLineEdit*>(grid.indexWidget(grid.model()->index(row - 1, col)));
    }

    // Opens the editor on a data cell, types text into it and commits it with Return.
    void EditCell(int col, int row, const QString& text)
    {
        QLineEdit* editor = OpenEditor(col, row);
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        // Return closes the editor and commits its text.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits through a queued call
    }

    TMFStringGrid grid;
};

TEST_F(MFStringGridTest, RowZeroIsTheHeaderAndDataRowsFollow)
{
    // Grid row 0 sets the header item, and grid row 1 sets the first table row.
    grid.SetCells(1, 0, "Project");
    grid.SetCells(1, 1, "first data");
    EXPECT_EQ(grid.RowCount(), 5);
    // RowCount counts the header row, but the table's own rowCount does not.
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Project");
    EXPECT_EQ(grid.item(0, 1)->text(), "first data");
    EXPECT_EQ(grid.Record(0, 0), nullptr) << "the header holds no records";
}

TEST_F(MFStringGridTest, SortIgnoresCaseMovesBlankRowsDownAndCarriesRecords)
{
    // Row 2 holds only a blank and so counts as blank. Row 4 has an empty sort text but x
    // elsewhere, so it is not blank.
    FillRow(1, {"beta", "", ""});
    FillRow(2, {"", "", " "});
    FillRow(3, {"Alpha", "", ""});
    FillRow(4, {"", "x", ""});
    TagRow(1, "beta");
    TagRow(2, "blank");
    TagRow(3, "Alpha");
    TagRow(4, "x");

    // Sorting column 0 ascending, without case, gives the empty text, then Alpha, then beta, with
    // blank rows last.
    grid.Sort(0, true);
    EXPECT_EQ(TagOf(1), "x") << "an empty text sorts first, but the row is not blank";
    EXPECT_EQ(TagOf(2), "Alpha");
    EXPECT_EQ(TagOf(3), "beta");
    EXPECT_EQ(TagOf(4), "blank");
    EXPECT_EQ(RowTexts(2), QStringList({"Alpha", "", ""}));
    EXPECT_TRUE(grid.Modified);

    // Descending reverses the filled rows, but blank rows still go last.
    grid.Sort(0, false);
    EXPECT_EQ(TagOf(1), "beta");
    EXPECT_EQ(TagOf(2), "Alpha");
    EXPECT_EQ(TagOf(3), "x");
    EXPECT_EQ(TagOf(4), "blank");
    EXPECT_EQ(RowTexts(1), QStringList({"beta", "", ""}));
}

TEST_F(MFStringGridTest, SortCommitsAnOpenEditorToTheRowItWasEditing)
{
    FillRow(1, {"m", "", ""});
    FillRow(2, {"b", "", ""});
    // The editor opens on row 1, whose text is m, and is left holding uncommitted text.
    OpenEditor(1, 1)->setText("typed on m");

    // Sorting moves m to row 2, and the pending text must follow it there instead of landing on
    // row 1, which now holds b.
    grid.Sort(0, true);
    QApplication::processEvents();
    EXPECT_EQ(RowTexts(1), QStringList({"b", "", ""}));
    EXPECT_EQ(RowTexts(2), QStringList({"m", "typed on m", ""}));
    EXPECT_TRUE(grid.Modified);
}

TEST_F(MFStringGridTest, SortShowsTheTriangleOnlyWithMoreThanTwoDataRows)
{
    // With four data rows, the indicator shows column 1 descending.
    grid.Sort(1, false);
    EXPECT_TRUE(grid.horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // With only two data rows left, no indicator is shown.
    grid.SetRowCount(3);
    grid.Sort(1, true);
    EXPECT_FALSE(grid.horizontalHeader()->isSortIndicatorShown());
}

TEST_F(MFStringGridTest, PressingAHeaderCellSortsAlternatelyStartingAscending)
{
    FillRow(1, {"b", "", ""});
    FillRow(2, {"c", "", ""});
    FillRow(3, {"a", "", ""});
    QHeaderView* header = grid.horizontalHeader();
    // The point is five pixels into section 0, halfway down the header.
    const QPoint clientTitle(header->sectionViewportPosition(0) + 5, header->height() / 2);

    // The first press sorts ascending to a, b, c, with the empty row 4 kept at the bottom.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, clientTitle);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, clientTitle);
    EXPECT_EQ(grid.Cells(0, 1), "a");
    EXPECT_EQ(grid.Cells(0, 4), "") << "the blank row stays at the bottom";
    EXPECT_TRUE(grid.selectedRanges().isEmpty()) << "a header press sorts, it does not select the column";

    // A second press on the same column sorts descending.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, clientTitle);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, clientTitle);
    EXPECT_EQ(grid.Cells(0, 1), "c");
    EXPECT_EQ(grid.Cells(0, 3), "a");
    EXPECT_EQ(grid.Cells(0, 4), "");
    EXPECT_TRUE(grid.Modified);
}

TEST_F(MFStringGridTest, HeaderPressSortsNothingWhenTitleSortingIsOff)
{
    grid.SortOnTitleClick = TMFStringGrid::tcNone;
    FillRow(1, {"b", "", ""});
    FillRow(2, {"a", "", ""});
    QHeaderView* header = grid.horizontalHeader();
    // With tcNone, a click neither sorts nor marks the grid modified.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
    EXPECT_EQ(grid.Cells(0, 1), "b");
    EXPECT_FALSE(grid.Modified);
}

TEST_F(MFStringGridTest, InsertRowPutsAnEmptyRowAtTheIndexAndKeepsRecordsWithTheirRows)
{
    FillRow(1, {"one", "", ""});
    FillRow(2, {"two", "", ""});
    TagRow(1, "one");
    TagRow(2, "two");

    // Old row 2, two, moves to row 3 with its record. Row 2 is new, empty and without a record,
    // and RowCount goes from 5 to 6.
    grid.InsertRow(2);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(RowTexts(2), QStringList({"", "", ""}));
    EXPECT_EQ(TagOf(2), "<none>");
    EXPECT_EQ(TagOf(1), "one");
    EXPECT_EQ(TagOf(3), "two");
    EXPECT_EQ(grid.Cells(0, 3), "two");
    EXPECT_TRUE(grid.Modified);

    // Inserting at RowCount, one past the last row, appends a row.
    grid.InsertRow(grid.RowCount());
    EXPECT_EQ(grid.RowCount(), 7) << "a row can be added after the last one";
}

TEST_F(MFStringGridTest, DeleteRowRemovesTheRowAndItsRecordsOnly)
{
    FillRow(1, {"one", "", ""});
    FillRow(2, {"two", "", ""});
    FillRow(3, {"three", "", ""});
    TagRow(1, "one");
    TagRow(2, "two");
    TagRow(3, "three");
    // The current cell sits at column 1, row 3, below the row to be deleted.
    grid.SetCurrentCell(1, 3);

    // Row 3, three, moves up to row 2 with its record, and RowCount drops from 5 to 4.
    grid.DeleteRow(2);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(TagOf(1), "one");
    EXPECT_EQ(TagOf(2), "three");
    EXPECT_EQ(grid.Cells(0, 2), "three");
    EXPECT_EQ(grid.Col(), 1) << "the selection stays in its column";
    EXPECT_TRUE(grid.Modified);
}

TEST_F(MFStringGridTest, DeleteRowEmptiesTheOnlyDataRowAndIgnoresTheHeader)
{
    // One header row and one data row.
    grid.SetRowCount(2);
    FillRow(1, {"only", "row", "left"});
    TagRow(1, "only");

    // Row 0, the header, and row 5, outside the grid, change nothing.
    grid.DeleteRow(0);
    grid.DeleteRow(5);
    EXPECT_FALSE(grid.Modified) << "the header and rows outside the grid are left alone";

    // The last data row is emptied rather than removed: RowCount stays 2, and both its texts and
    // its records are cleared.
    grid.DeleteRow(1);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowTexts(1), QStringList({"", "", ""}));
    EXPECT_EQ(grid.Record(2, 1), nullptr);
    EXPECT_TRUE(grid.Modified);
}

struct RoundTripCase
{
    const char* name;
    QStringList texts;
};

class MFStringGridRoundTripTest : public MFStringGridTest, public testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(MFStringGridRoundTripTest, CopiedRowPastesBackTheSameTexts)
{
    // Row 1 is copied onto row 2, which carries a record beforehand.
    FillRow(1, GetParam().texts);
    TagRow(2, "kept");
    grid.CopyRow(1);
    grid.PasteRow(2);
    EXPECT_EQ(RowTexts(2), GetParam().texts);
    EXPECT_EQ(TagOf(2), "kept") << "pasting replaces texts only";
    EXPECT_TRUE(grid.Modified);
}

// Tabs, quotes and line breaks inside texts must come back from the clipboard unchanged, so what
// CopyRow puts there must be read back the same way by PasteRow. EOLToSpace is left as
// constructed, and line breaks survive.
INSTANTIATE_TEST_SUITE_P(HostileTexts, MFStringGridRoundTripTest,
                         testing::Values(RoundTripCase{"plain", {"ACME", "Web shop", "8"}},
                                         RoundTripCase{"tabs", {"a\tb", "\t", "tail\t"}},
                                         RoundTripCase{"quotes", {"\"quoted\"", "5\" pipe", "\"\""}},
                                         RoundTripCase{"line_breaks", {"one\r\ntwo", "three\n", "\rfour"}},
                                         RoundTripCase{"mixed", {"O'Brien; \\x", "\"a\tb\"\n\"c\"", ""}},
                                         RoundTripCase{"non_latin", {"Zoë Ørsted", "日本語のメモ", "Привет"}},
                                         RoundTripCase{"empty", {"", "", ""}}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

struct PasteCase
{
    const char* name;
    QString clipboard;
    QStringList expected;
};

class MFStringGridPasteTest : public MFStringGridTest, public testing::WithParamInterface<PasteCase>
{
};

TEST_P(MFStringGridPasteTest, ForeignClipboardTextFillsCellsFromColumnZero)
{
    // All three cells start filled, so any cell the paste does not reach still shows its old text.
    FillRow(1, {"old0", "old1", "old2"});
    QApplication::clipboard()->setText(GetParam().clipboard);
    grid.PasteRow(1);
    EXPECT_EQ(RowTexts(1), GetParam().expected);
}

// Parts split at tabs fill the row from column 0. Fewer parts leave the later cells alone, extra
// parts are dropped, and a trailing CR LF does not join the last text. A quote that opens a part
// without closing it before the tab, or that is followed by more text, stays literal.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, MFStringGridPasteTest,
    testing::Values(PasteCase{"fewer_parts_keep_the_rest", "a\tb", {"a", "b", "old2"}},
                    PasteCase{"extra_parts_are_dropped", "a\tb\tc\td", {"a", "b", "c"}},
                    PasteCase{"spreadsheet_line_end", "a\tb\tc\r\n", {"a", "b", "c"}},
                    PasteCase{"stray_quotes_stay", "5\" pipe\t\"open\tx\"y", {"5\" pipe", "\"open", "x\"y"}},
                    PasteCase{"quote_then_text", "\"a\" b\tc", {"\"a\" b", "c", "old2"}},
                    PasteCase{"empty_last_part", "a\t", {"a", "", "old2"}}),
    [](const testing::TestParamInfo<PasteCase>& info) { return info.param.name; });

TEST_F(MFStringGridTest, PasteWithoutTextOnTheClipboardChangesNothing)
{
    FillRow(1, {"keep", "", ""});
    // An empty clipboard leaves both the row and Modified as they were.
    QApplication::clipboard()->clear();
    grid.PasteRow(1);
    EXPECT_EQ(grid.Cells(0, 1), "keep");
    EXPECT_FALSE(grid.Modified);
}

TEST_F(MFStringGridTest, PastedLineBreaksBecomeBlanksWithEOLToSpace)
{
    grid.EOLToSpace = true;
    // JoinRowTexts builds the grid's own clipboard form, and CR LF, LF and CR each become one
    // blank.
    QApplication::clipboard()->setText(TMFStringGrid::JoinRowTexts({"one\r\ntwo\nthree\rfour", "x"}));
    grid.PasteRow(1);
    EXPECT_EQ(RowTexts(1), QStringList({"one two three four", "x", ""}));
}

struct EditCase
{
    const char* name;
    bool eolToSpace;
    QString typed;
    QString stored;
};

class MFStringGridEditTest : public MFStringGridTest, public testing::WithParamInterface<EditCase>
{
};

TEST_P(MFStringGridEditTest, EditorTextReachesTheCellAndSetsModified)
{
    grid.EOLToSpace = GetParam().eolToSpace;
    // OnSetEditText must fire once, with the grid column, the grid row and the text actually
    // stored.
    QSignalSpy edits(&grid, &TMFStringGrid::OnSetEditText);
    // Column 1 of grid row 2, the second data row.
    EditCell(1, 2, GetParam().typed);
    EXPECT_EQ(grid.Cells(1, 2), GetParam().stored);
    EXPECT_TRUE(grid.Modified);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0][0].toInt(), 1);
    EXPECT_EQ(edits[0][1].toInt(), 2);
    EXPECT_EQ(edits[0][2].toString(), GetParam().stored);
}

// With EOLToSpace, each line break in the typed text, including CR LF, becomes one blank; without
// it, the breaks are stored.
INSTANTIATE_TEST_SUITE_P(Editor, MFStringGridEditTest,
                         testing::Values(EditCase{"plain", true, "8.5", "8.5"},
                                         EditCase{"breaks_to_blanks", true, "one\ntwo\r\nthree",
                                                  "one two three"},
                                         EditCase{"breaks_kept", false, "one\ntwo", "one\ntwo"}),
                         [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(MFStringGridTest, EditorLeavingTheTextAsItWasDoesNotModify)
{
    grid.SetCells(0, 1, "same");
    // Committing unchanged text leaves Modified false.
    EditCell(0, 1, "same");
    EXPECT_FALSE(grid.Modified);
}

TEST_F(MFStringGridTest, EditorStartsWithTheOwnersText)
{
    grid.SetCells(0, 1, "0.1");
    // The handler receives grid coordinates and the cell text, and the editor opens with what it
    // returns, here 0,1:0.1.
    grid.OnGetEditText = [](int col, int row, const QString& text) {
        return QString("%1,%2:%3").arg(col).arg(row).arg(text);
    };
    QLineEdit* editor = OpenEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "0,1:0.1");
}

// lastRowFilled writes column 0 of row 4, the last data row, and col is where the cursor starts on
// that row.
struct KeyCase
{
    const char* name;
    TMFStringGrid::TNewRowOnKeyDown policy;
    bool lastRowFilled;
    Qt::Key key;
    int col;
    bool addsRow;
};

class MFStringGridKeyTest : public MFStringGridTest, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(MFStringGridKeyTest, DownOrTabOnTheLastRowAddsARowWhenAllowed)
{
    const KeyCase& c = GetParam();
    grid.NewRowOnKeyDown = c.policy;
    if (c.lastRowFilled)
        grid.SetCells(0, 4, "filled");
    grid.setFocus();
    // The cursor starts on the last grid row, 4.
    grid.SetCurrentCell(c.col, 4);

    QTest::keyClick(&grid, c.key);
    // An added row raises RowCount to 6 and becomes current row 5; Down keeps the column, and Tab
    // goes to column 0.
    EXPECT_EQ(grid.RowCount(), c.addsRow ? 6 : 5);
    if (c.addsRow) {
        EXPECT_EQ(grid.Row(), 5);
        EXPECT_EQ(grid.Col(), c.key == Qt::Key_Down ? c.col : 0);
    }
}

// Tab adds a row only from the last column, kdLastRowNotEmpty adds one only when the last row is
// not blank, and kdNever never adds one.
INSTANTIATE_TEST_SUITE_P(
    Keys, MFStringGridKeyTest,
    testing::Values(
        KeyCase{"always_down", TMFStringGrid::kdAlways, false, Qt::Key_Down, 1, true},
        KeyCase{"always_tab_last_column", TMFStringGrid::kdAlways, false, Qt::Key_Tab, 2, true},
        KeyCase{"always_tab_inner_column", TMFStringGrid::kdAlways, false, Qt::Key_Tab, 1, false},
        KeyCase{"never_down", TMFStringGrid::kdNever, true, Qt::Key_Down, 1, false},
        KeyCase{"never_tab", TMFStringGrid::kdNever, true, Qt::Key_Tab, 2, false},
        KeyCase{"not_empty_blank_row", TMFStringGrid::kdLastRowNotEmpty, false, Qt::Key_Down, 1, false},
        KeyCase{"not_empty_filled_row", TMFStringGrid::kdLastRowNotEmpty, true, Qt::Key_Down, 1, true}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(MFStringGridTest, AColumnsAlignmentReachesItsEditorOnly)
{
    // Only column 1 is right-aligned, so its editor takes that alignment while column 0's editor
    // stays left-aligned.
    grid.SetColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit* aligned = OpenEditor(1, 1);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(aligned->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Escape closes the first editor before the second opens.
    QTest::keyClick(aligned, Qt::Key_Escape);
    QLineEdit* plain = OpenEditor(0, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(MFStringGridTest, DownOnAnInnerRowOnlyMoves)
{
    grid.setFocus();
    grid.SetCurrentCell(0, 2);
    // Down from row 2 of 4 only moves to row 3, since rows are added only from the last row.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(MFStringGridTest, ColumnWidthsRoundTripThroughTheOptionFile)
{
    grid.SetColWidth(0, 128);
    // A width of -1 marks a hidden column and is saved as -1.
    grid.SetColWidth(1, -1);
    grid.SetColWidth(2, 30);
    TIniFile ini;
    grid.SaveColWidths(ini);
    // Widths go to a section named after objectName, one ColWidth key per column.
    EXPECT_EQ(ini.ReadString("sgTest", "ColWidth0", ""), "128");
    EXPECT_EQ(ini.ReadString("sgTest", "ColWidth1", ""), "-1");
    EXPECT_EQ(ini.ReadString("sgTest", "ColWidth2", ""), "30");

    // A second grid with the same object name and column count reads the widths back and hides
    // column 1.
    TMFStringGrid restored;
    restored.setObjectName("sgTest");
    restored.SetColCount(3);
    restored.LoadColWidths(ini);
    EXPECT_EQ(restored.ColWidth(0), 128);
    EXPECT_EQ(restored.ColWidth(1), -1);
    EXPECT_TRUE(restored.isColumnHidden(1));
    EXPECT_EQ(restored.ColWidth(2), 30);
}

TEST_F(MFStringGridTest, MissingOrBrokenWidthsKeepTheGridsWidths)
{
    grid.SetColWidth(0, 77);
    grid.SetColWidth(1, 88);
    grid.SetColWidth(2, 99);
    TIniFile ini;
    // Section and key names in another case still match. wide is not a number, and ColWidth2 sits
    // in another section, so columns 1 and 2 keep 88 and 99.
    ini.SetText("[SGTEST]\r\ncolwidth0=140\r\nColWidth1=wide\r\n[Other]\r\nColWidth2=5\r\n");
    grid.LoadColWidths(ini);
    EXPECT_EQ(grid.ColWidth(0), 140) << "names ignore case";
    EXPECT_EQ(grid.ColWidth(1), 88);
    EXPECT_EQ(grid.ColWidth(2), 99);
}

TEST_F(MFStringGridTest, ColumnWidthChangesAreAnnounced)
{
    QSignalSpy changes(&grid, &TMFStringGrid::OnColWidthsChanged);
    grid.SetColWidth(2, grid.ColWidth(2) + 10);
    // The check asks for at least one signal, since a single change may be reported more than
    // once.
    EXPECT_GE(changes.size(), 1);
    changes.clear();
    // Hiding a column also counts as a width change.
    grid.SetColWidth(1, -1);
    EXPECT_GE(changes.size(), 1) << "hiding a column changes its width too";
}

TEST_F(MFStringGridTest, SelectingACellReportsGridRows)
{
    QSignalSpy selections(&grid, &TMFStringGrid::OnSelectCell);
    // Row 3 is in grid numbering; the signal carries column 2 and row 3 as given, not table row 2.
    grid.SetCurrentCell(2, 3);
    ASSERT_FALSE(selections.isEmpty());
    EXPECT_EQ(selections.last()[0].toInt(), 2);
    EXPECT_EQ(selections.last()[1].toInt(), 3);
}

} // namespace
