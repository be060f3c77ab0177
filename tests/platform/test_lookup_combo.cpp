/*
 * Checks TLookupCombo, a combo box that shows a TLookupList of three columns: IDs, a separator in
 * column 1, and names, with the IDs in column 0 or column 2. Tests fill the list the way callers
 * do, between BeginUpdate and EndUpdate. They then check how the combo maps rows to IDs, keeps the
 * chosen ID across refills, hides and sizes columns, and searches names as keys are typed. The
 * side-parameterised suite runs each of its checks with IDs first and with names first.
 */
#include "data/lookup_list.h"
#include "platform/lookup_combo.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using TRecords = std::vector<std::pair<QString, QString>>; // ID, name

// Row 0 is blank. The names differ in case and are out of order, and Beta and Bertram share a
// prefix, which the search tests rely on.
const TRecords kClients = {{"", ""}, {"C1", "Zeta Ltd"}, {"C2", "alpha"}, {"C3", "Beta"}, {"C4", "Bertram"}};

// Fills the list the way the data module's fillers do: one bracketed update.
void Fill(TLookupList& list, bool idsFirst, const TRecords& records)
{
    list.BeginUpdate();
    list.Clear();
    list.SetIDsInFirstColumn(idsFirst);
    // The middle column always gets an empty text; idsFirst decides whether the ID goes to column
    // 0 or column 2.
    for (const auto& [id, name] : records) {
        if (idsFirst)
            list.AddItem(id, QString(), name);
        else
            list.AddItem(name, QString(), id);
    }
    list.EndUpdate();
}

class LookupComboTest : public ::testing::Test
{
protected:
    TLookupList& List() { return *combo.List(); }
    void FillClients(bool idsFirst) { Fill(List(), idsFirst, kClients); }

    // Each test starts with a new combo; List() dereferences the list it currently shows.
    TLookupCombo combo;
};

class LookupComboSideTest : public LookupComboTest, public ::testing::WithParamInterface<bool>
{
protected:
    bool IdsFirst() const { return GetParam(); }
    // Column 1 is the separator, so the ID and the name sit at 0 and 2, in an order set by the
    // parameter.
    int IdColumn() const { return IdsFirst() ? 0 : 2; }
    int NameColumn() const { return IdsFirst() ? 2 : 0; }
};

INSTANTIATE_TEST_SUITE_P(BothSides, LookupComboSideTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "IDsFirst" : "NamesFirst"; });

TEST_P(LookupComboSideTest, ChosenItemYieldsItsIdAndShowsItsName)
{
    FillClients(IdsFirst());
    for (int row = 0; row < static_cast<int>(kClients.size()); ++row) {
        combo.setCurrentIndex(row);
        // CurrentID reads the ID column on whichever side it is, and the edit text shows the name
        // column; row 0 yields two empty strings.
        EXPECT_EQ(combo.CurrentID(), kClients[row].first) << row;
        EXPECT_EQ(combo.currentText(), kClients[row].second) << row;
    }
}

TEST_P(LookupComboSideTest, SetCurrentIdChoosesTheRowWithThatId)
{
    FillClients(IdsFirst());
    combo.SetCurrentID("C3");
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.CurrentID(), "C3");
}

TEST_P(LookupComboSideTest, SetCurrentIdWithoutMatchLeavesNothingChosen)
{
    FillClients(IdsFirst());
    // Each of these clears the choice: an unknown ID, an empty ID (even though row 0 has one), the
    // right ID in the wrong case, and a name. C2 is chosen before each, so a leftover choice would
    // show.
    for (const QString& id : {QString("C9"), QString(), QString("c3"), QString("Beta")}) {
        combo.SetCurrentID("C2");
        combo.SetCurrentID(id);
        EXPECT_EQ(combo.currentIndex(), -1) << id.toStdString();
        EXPECT_EQ(combo.CurrentID(), "") << id.toStdString();
    }
}

TEST_P(LookupComboSideTest, HideIdColumnHidesTheIdAndTheSeparator)
{
    FillClients(IdsFirst());
    QTableView* view = combo.ListView();
    // Hiding removes the separator column together with the ID column, leaving only names.
    combo.SetHideIDColumn(true);
    EXPECT_TRUE(view->isColumnHidden(IdColumn()));
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_FALSE(view->isColumnHidden(NameColumn()));

    combo.SetHideIDColumn(false);
    for (int column = 0; column < TLookupList::kColumnCount; ++column)
        EXPECT_FALSE(view->isColumnHidden(column)) << column;
}

TEST_P(LookupComboSideTest, RefillPuttingTheIdOnTheOtherSideKeepsTheChoiceAndHiddenColumn)
{
    FillClients(IdsFirst());
    combo.SetHideIDColumn(true);
    combo.SetCurrentID("C4");

    // The refill puts the IDs on the other side, so the hidden column must move with them.
    Fill(List(), !IdsFirst(), kClients);

    EXPECT_EQ(combo.CurrentID(), "C4");
    EXPECT_EQ(combo.currentText(), "Bertram");
    EXPECT_TRUE(combo.ListView()->isColumnHidden(NameColumn())); // now the ID column
    EXPECT_FALSE(combo.ListView()->isColumnHidden(IdColumn()));
}

TEST_F(LookupComboTest, NothingIsChosenAfterFillingOrOutOfRange)
{
    FillClients(true);
    // Filling does not pick a row, not even the blank row 0.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.CurrentID(), "");
    // An out-of-range index leaves CurrentID empty.
    combo.setCurrentIndex(99);
    EXPECT_EQ(combo.CurrentID(), "");
}

TEST_F(LookupComboTest, ItemsAddedOneByOneToAnEmptyListChooseNothing)
{
    // Items added one at a time, without BeginUpdate and EndUpdate, choose nothing either.
    List().SetIDsInFirstColumn(true);
    List().AddItem("C1", "", "One");
    List().AddItem("C2", "", "Two");
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(LookupComboTest, DuplicateIdChoosesTheLastOfThem)
{
    // Two rows share ID A, and SetCurrentID picks the later one, row 2.
    Fill(List(), true, {{"A", "first"}, {"B", "other"}, {"A", "second"}});
    combo.SetCurrentID("A");
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.currentText(), "second");
}

TEST_F(LookupComboTest, RefillKeepsTheChosenIdWhenItIsStillListed)
{
    FillClients(true);
    combo.SetCurrentID("C3");
    // The spy is attached after the first choice, so it records only what the refill causes.
    QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);

    // C3 moves from row 3 to row 1 and gets a new name; the choice follows the ID, and the move is
    // signalled.
    Fill(List(), true, {{"C0", "New first"}, {"C3", "Beta renamed"}});

    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.CurrentID(), "C3");
    EXPECT_EQ(combo.currentText(), "Beta renamed");
    EXPECT_FALSE(changes.isEmpty());
}

TEST_F(LookupComboTest, RefillWithoutTheChosenIdLeavesNothingChosen)
{
    FillClients(true);
    combo.SetCurrentID("C3");
    // C3 is no longer listed.
    Fill(List(), true, {{"C1", "Zeta Ltd"}, {"C2", "alpha"}});
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.CurrentID(), "");
}

TEST_F(LookupComboTest, ListWidthsApplyAndTheSeparatorIsOnePixel)
{
    FillClients(true);
    // The 40 pixels asked for the separator column are overridden to 1.
    List().SetColumnWidth(0, 75);
    List().SetColumnWidth(1, 40);
    List().SetColumnWidth(2, 100);
    EXPECT_EQ(combo.ListView()->columnWidth(0), 75);
    EXPECT_EQ(combo.ListView()->columnWidth(1), 1);
    EXPECT_EQ(combo.ListView()->columnWidth(2), 100);
}

TEST_F(LookupComboTest, WidthsSetDuringAFillApplyWhenItEnds)
{
    // No rows are added; a width set while the update is open has reached the view once EndUpdate
    // returns.
    List().BeginUpdate();
    List().SetColumnWidth(0, 120);
    List().EndUpdate();
    EXPECT_EQ(combo.ListView()->columnWidth(0), 120);
}

TEST_F(LookupComboTest, SwapColumnsExchangesWidthsAndIdSideAndEmptiesTheList)
{
    FillClients(true);
    List().SetColumnWidth(0, 75);
    List().SetColumnWidth(2, 100);
    combo.SetCurrentID("C1");

    // Swapping empties the rows and the choice, flips the ID side and exchanges the widths of
    // columns 0 and 2, 75 and 100.
    combo.SwapColumns();

    EXPECT_EQ(List().Count(), 0);
    EXPECT_FALSE(List().IDsInFirstColumn());
    EXPECT_EQ(List().ColumnWidth(0), 100);
    EXPECT_EQ(List().ColumnWidth(2), 75);
    EXPECT_EQ(combo.ListView()->columnWidth(0), 100);
    EXPECT_EQ(combo.CurrentID(), "");
}

TEST_F(LookupComboTest, ComboShowsAListGivenToItWithoutCopying)
{
    TLookupList shared;
    // The combo shows the given list itself, so rows filled into shared after SetList appear in
    // the combo.
    combo.SetList(&shared);
    Fill(shared, true, kClients);
    EXPECT_EQ(combo.count(), static_cast<int>(kClients.size()));
    combo.SetCurrentID("C2");
    EXPECT_EQ(combo.currentText(), "alpha");

    // Detaching with nullptr leaves an empty combo and no ID.
    combo.SetList(nullptr);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.CurrentID(), "");
}

// An expectedRow of -1 means nothing is chosen; every case starts from the unchosen state that
// filling leaves.
struct TSearchCase
{
    const char* typed;
    int expectedRow;
};

class LookupComboSearchTest : public LookupComboTest, public ::testing::WithParamInterface<TSearchCase>
{
};

// Rows: 0 blank, 1 Zeta Ltd, 2 alpha, 3 Beta, 4 Bertram.
INSTANTIATE_TEST_SUITE_P(Prefixes, LookupComboSearchTest,
                         ::testing::Values(TSearchCase{"a", 2}, TSearchCase{"A", 2}, TSearchCase{"b", 3},
                                           TSearchCase{"BER", 4}, TSearchCase{"bert", 4},
                                           TSearchCase{"zeta l", 1}, TSearchCase{"x", -1},
                                           TSearchCase{"C1", -1}));

TEST_P(LookupComboSearchTest, TypingChoosesTheFirstNameStartingWithTheText)
{
    FillClients(true);
    // Prefixes match names without case, in row order: b finds Beta at row 3 before Bertram, the
    // blank in "zeta l" is part of the text, and IDs such as C1 are not searched.
    QTest::keyClicks(&combo, GetParam().typed);
    EXPECT_EQ(combo.currentIndex(), GetParam().expectedRow);
}

TEST_F(LookupComboTest, TypingWithoutMatchKeepsTheChoice)
{
    // This time names come first; be chooses Beta, whose ID is C3.
    FillClients(false);
    QTest::keyClicks(&combo, "be");
    // q makes the text beq, which matches nothing, so the choice stays while the search text still
    // grows.
    QTest::keyClicks(&combo, "q");
    EXPECT_EQ(combo.CurrentID(), "C3");
    EXPECT_EQ(combo.SearchText(), "beq");
}

TEST_F(LookupComboTest, BackspaceShortensTheSearchText)
{
    FillClients(true);
    // ber finds Bertram and q then matches nothing. Three backspaces give ber, be and b, and both
    // be and b find Beta first, at row 3.
    QTest::keyClicks(&combo, "berq");
    EXPECT_EQ(combo.currentIndex(), 4);
    QTest::keyClick(&combo, Qt::Key_Backspace);
    QTest::keyClick(&combo, Qt::Key_Backspace);
    QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_EQ(combo.SearchText(), "b");
    EXPECT_EQ(combo.currentIndex(), 3);
}

TEST_F(LookupComboTest, TypingReportsTheChoiceAsTheUsers)
{
    FillClients(true);
    QSignalSpy activated(&combo, &QComboBox::activated);
    QTest::keyClicks(&combo, "al");
    // The two keys give a single activated signal, for row 2: a already chooses alpha, and al
    // keeps it.
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
}

TEST_F(LookupComboTest, PauseStartsANewSearch)
{
    FillClients(true);
    QTest::keyClicks(&combo, "z");
    // Waiting longer than keyboardInputInterval ends the search, so b starts anew instead of
    // making zb.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QTest::keyClicks(&combo, "b");
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.SearchText(), "b");
}

TEST_F(LookupComboTest, ArrowKeyEndsTheSearchText)
{
    FillClients(true);
    QTest::keyClicks(&combo, "al");
    // Down moves from alpha to Beta and drops the search text, so z alone then finds Zeta Ltd.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentIndex(), 3);
    QTest::keyClicks(&combo, "z");
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(LookupComboTest, TypingInTheOpenListMovesTheHighlightUntilEnter)
{
    FillClients(true);
    combo.SetCurrentID("C1");
    combo.show();
    // With the popup open, keys go to the table view and move its highlight, but the combo's
    // choice changes only on Return.
    combo.showPopup();
    QTableView* view = combo.ListView();
    QTest::keyClicks(view, "ber");
    EXPECT_EQ(view->currentIndex().row(), 4);
    EXPECT_EQ(combo.CurrentID(), "C1");

    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(combo.CurrentID(), "C4");
}

TEST_F(LookupComboTest, PopupIsWideEnoughForTheShownColumns)
{
    FillClients(true);
    List().SetColumnWidth(0, 75);
    List().SetColumnWidth(2, 300);
    // The combo is 80 pixels wide, yet the popup must span the shown columns: 75 + 1 + 300 = 376
    // pixels.
    combo.resize(80, combo.sizeHint().height());
    combo.show();
    combo.showPopup();
    EXPECT_GE(combo.ListView()->width(), 376);
    combo.hidePopup();
}

} // namespace
