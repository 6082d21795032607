/*
 * Unit tests of the record grid's model side. Each test builds a fresh GridFixture and drives the
 * grid only through its public calls: selection bookkeeping, clamped and raw scroll positions,
 * hit-testing geometry for columns and rows, row and column editing with range checks, auto-fit
 * measuring, bounds changes, detaching and row reordering. A separate group checks RowSelection on
 * its own. Most cases use the fixture's default 500 × 400 container, where rows are 30 pixels high
 * and 12 fit without the horizontal bar, so the expected scroll values follow from that geometry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "fields/FieldModel.h"
#include "grid/RowSelection.h"
#include "support/GridFixture.h"

namespace {

// Collects the selection through copySelection, in the order the grid keeps it, so a test can
// compare it as a vector.
std::vector<int> selectionOf(const RecordGrid& grid) {
    std::vector<int> out;
    grid.copySelection(out);
    return out;
}

// Reads the first cell of rows 1 to rowCount inclusive, so a test can check row order from one
// column.
std::vector<std::string> column1(const RecordGrid& grid) {
    std::vector<std::string> texts;
    for (int r = 1; r <= grid.rowCount(); ++r) texts.push_back(grid.cellText(r, 1));
    return texts;
}

// With no rows and no columns, every hit test answers 0 and the first selected row is -1.
// Scrolling and auto-fitting leave the top row and the column count at zero.
TEST(RecordGridModel, EmptyGridHitsNothing) {
    GridFixture f;
    EXPECT_EQ(f.grid.firstSelectedRow(), -1);
    for (int x : {0, 1, 50, 499}) EXPECT_EQ(f.grid.columnAt(x), 0) << x;
    for (int y : {0, 1, 30, 200}) EXPECT_EQ(f.grid.rowAt(y), 0) << y;
    EXPECT_EQ(f.grid.columnRight(1), 0);
    f.grid.scrollRows(5);
    EXPECT_EQ(f.grid.topRowValue(), 0);
    f.grid.autoFitColumns();
    EXPECT_EQ(f.grid.columnCount(), 0);
}

// Selection keeps rows in the order they were added, ignores repeats and rows outside 1..rowCount,
// but selectOnly stores any number without checking it.
TEST(RecordGridModel, SelectionKeepsInsertionOrderWithoutDuplicates) {
    GridFixture f;
    f.addColumns({100});
    f.addRows(10);
    f.grid.selectRow(5);
    f.grid.selectRow(3);
    f.grid.selectRow(9);
    f.grid.selectRow(3);   // already there
    f.grid.selectRow(0);   // out of range
    f.grid.selectRow(11);  // out of range
    EXPECT_EQ(selectionOf(f.grid), (std::vector<int>{5, 3, 9}));
    EXPECT_EQ(f.grid.firstSelectedRow(), 5);
    // Removing row 3 drops it from the selection, but the higher numbers are left as they were
    // even though the rows above 3 shift down.
    f.grid.removeRow(3);
    EXPECT_EQ(selectionOf(f.grid), (std::vector<int>{5, 9}));  // 9 is not renumbered
    f.grid.selectRow(2, RecordGrid::Selecting::Only);
    EXPECT_EQ(selectionOf(f.grid), (std::vector<int>{2}));
    f.grid.selectOnly(40);  // unchecked
    EXPECT_EQ(selectionOf(f.grid), (std::vector<int>{40}));
    // selectAll covers rows 1..rowCount, which is 9 after the removal.
    f.grid.selectAll();
    EXPECT_EQ(selectionOf(f.grid), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Clearing the rows also empties the selection.
    f.grid.clearRows();
    EXPECT_EQ(f.grid.firstSelectedRow(), -1);
}

// The top row is clamped to 0..rows − visible rows: with 50 rows and 12 visible the last top is
// 38, and 10 rows, fewer than a page, keep it at 0.
TEST(RecordGridModel, ScrollRowsClamps) {
    // Container 500 × 400: the data canvas is 376 high, 12 rows of 30 without the horizontal bar.
    struct Case {
        int rows;
        // Start position handed to scrollRows before the delta: {50, 5, 3, 8} gives 5 + 3 = 8,
        // {50, 37, 1, 38} reaches the last allowed top, and {50, 5, -10, 0} stops at 0.
        std::optional<int> top;
        int delta;
        int expected;
    } cases[] = {
        {50, 1000, 0, 38}, {10, 1000, 0, 0}, {50, 5, -10, 0}, {50, 5, 3, 8}, {50, 37, 1, 38},
    };
    for (const auto& c : cases) {
        GridFixture f;
        f.addColumns({100});
        f.addRows(c.rows);
        // Guards the geometry that the expected values were worked out from.
        ASSERT_EQ(f.grid.visibleRowCount(), 12);
        f.grid.scrollRows(c.top, BarPart::Track, c.delta);
        EXPECT_EQ(f.grid.topRowValue(), c.expected) << c.rows << " " << c.delta;
    }
}

// scrollRowToBottom moves only when the row lies below the view. Row 3 already shows, so top stays
// 0; row 30 gives top 30 − 12 = 18.
TEST(RecordGridModel, ScrollHelpersMoveByTheirRules) {
    GridFixture f;
    f.addColumns({100});
    f.addRows(50);
    f.grid.scrollRowToBottom(3);
    EXPECT_EQ(f.grid.topRowValue(), 0);
    f.grid.scrollRowToBottom(30);  // row 30 becomes the last fully visible row
    EXPECT_EQ(f.grid.topRowValue(), 18);
    // Each wheel step moves two rows, and a negative value scrolls down: −2 takes 18 to 22, and +2
    // brings it back.
    f.grid.wheel(-2);  // four rows down
    EXPECT_EQ(f.grid.topRowValue(), 22);
    f.grid.wheel(2);
    EXPECT_EQ(f.grid.topRowValue(), 18);
    // scrollToEnd lands on 50 − 12 = 38.
    f.grid.scrollToEnd();
    EXPECT_EQ(f.grid.topRowValue(), 38);
    f.grid.scrollToStart();
    EXPECT_EQ(f.grid.topRowValue(), 0);
    f.grid.setTopRowValue(99);  // raw: no clamp
    EXPECT_EQ(f.grid.topRowValue(), 99);
}

// With a 250-wide container, three 100-wide columns fit only partly. Asking for left column 5
// clamps to 1, the smallest left column at which columns 2 and 3 (200 pixels) show whole.
TEST(RecordGridModel, ScrollColumnsLetsTheLastColumnBeSeenEntirely) {
    GridFixture f(250, 400);
    f.addColumns({100, 100, 100});
    EXPECT_EQ(f.grid.visibleColumnCount(), 3);
    f.grid.scrollColumns({.leftColumn = 5});
    EXPECT_EQ(f.grid.leftColumnValue(), 1);
    EXPECT_EQ(f.grid.visibleColumnCount(), 2);
    f.grid.scrollColumns();  // relayout in place keeps it
    EXPECT_EQ(f.grid.leftColumnValue(), 1);
    // A negative delta stops at column 0.
    f.grid.scrollColumns({.delta = -3});
    EXPECT_EQ(f.grid.leftColumnValue(), 0);
}

// Hit boundaries sit two pixels right of the column edges. x = 102 is still column 1, 103 starts
// column 2, and 252 is the last pixel answering column 3, whose right edge is 250; anything past
// it, or below 0, answers 0.
TEST(RecordGridModel, ColumnGeometry) {
    GridFixture f;
    f.addColumns({100, 100, 50});
    struct Case {
        int x;
        int column;
    } hits[] = {{0, 1},   {101, 1}, {102, 1}, {103, 2}, {202, 2},
                {203, 3}, {252, 3}, {253, 0}, {-1, 0}};
    for (const auto& h : hits) EXPECT_EQ(f.grid.columnAt(h.x), h.column) << h.x;
    EXPECT_EQ(f.grid.columnLeft(1), 0);
    EXPECT_EQ(f.grid.columnLeft(3), 200);
    EXPECT_EQ(f.grid.columnLeft(4), 250);  // total width
    EXPECT_EQ(f.grid.columnRight(3), 250);
    // columnRight answers 0 for any column number outside 1..columnCount.
    EXPECT_EQ(f.grid.columnRight(0), 0);
    EXPECT_EQ(f.grid.columnRight(4), 0);

    // Scrolling by one column shifts every left edge left by column 1's 100 pixels.
    f.grid.setLeftColumnValue(1);
    EXPECT_EQ(f.grid.columnLeft(2), 0);
    EXPECT_EQ(f.grid.columnLeft(3), 100);
    EXPECT_EQ(f.grid.columnRight(1), 100);  // scrolled off: its width
    EXPECT_EQ(f.grid.columnRight(2), 100);
    // The first visible column answers from x = 0; the hidden one is never hit.
    EXPECT_EQ(f.grid.columnAt(0), 2);
    EXPECT_EQ(f.grid.columnAt(2), 2);
    EXPECT_EQ(f.grid.columnAt(103), 3);
}

// With top row 5 and 7 rows, y = 29 falls on row 6 and y = 30 on row 7. y = 0 answers 0, as do
// positions past the last row and the data canvas's 376-pixel height.
TEST(RecordGridModel, RowGeometry) {
    GridFixture f;
    f.addColumns({100});
    f.addRows(7);
    f.grid.setTopRowValue(5);
    EXPECT_EQ(f.grid.rowAt(0), 0);
    EXPECT_EQ(f.grid.rowAt(29), 6);
    EXPECT_EQ(f.grid.rowAt(30), 7);
    EXPECT_EQ(f.grid.rowAt(375), 0);  // beyond the last row, and data height - 1
    EXPECT_EQ(f.grid.rowAt(376), 0);
    // rowAt must check against the shrunken row count itself, so y = 30, which pointed at row 7,
    // now answers 0.
    f.grid.removeRow(7, Repaint::Later);  // without the repaint that would clamp topRow
    EXPECT_EQ(f.grid.rowAt(30), 0);
}

// Without fitToColumns a row keeps however many cells it was given, as row b's three show. With
// fitToColumns a short row is padded with empty cells up to the column count.
TEST(RecordGridModel, RowOperationsAndRangeChecks) {
    GridFixture f;
    f.addColumns({100, 100});
    f.grid.addRow({"a", "1"}, 11);
    f.grid.addRow({"c"}, 13, {.fitToColumns = true});  // padded to two cells
    f.grid.insertRow(2, {"b", "2", "extra"}, 12);
    // Position 0 is refused. With three rows at this point, 5 is past rowCount + 1 and refused,
    // while 4 appends.
    f.grid.insertRow(0, {"never"});
    f.grid.insertRow(5, {"never"});
    f.grid.insertRow(4, {"d", "4"}, 14);  // rowCount + 1 appends
    EXPECT_EQ(column1(f.grid), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(f.grid.rowRecord(2), (GridRow{{"b", "2", "extra"}, 12}));
    EXPECT_EQ(f.grid.rowRecord(3), (GridRow{{"c", ""}, 13}));
    // setRow replaces only what it is given: first the cells with the bookmark kept, then the
    // bookmark alone with nullopt cells.
    f.grid.setRow(2, std::vector<std::string>{"B"}, std::nullopt, {.fitToColumns = true});
    EXPECT_EQ(f.grid.rowRecord(2), (GridRow{{"B", ""}, 12}));
    f.grid.setRow(2, std::nullopt, 99);
    EXPECT_EQ(f.grid.rowRecord(2).bookmark, 99);
    f.grid.setCellText(1, 2, "one");
    EXPECT_EQ(f.grid.cellText(1, 2), "one");
    // Out of range: no read or write outside the rows.
    f.grid.setCellText(9, 1, "x");
    f.grid.setCellText(1, 9, "x");
    f.grid.removeRow(0);
    f.grid.removeRow(5);
    EXPECT_EQ(f.grid.cellText(9, 1), "");
    EXPECT_EQ(f.grid.cellText(1, 0), "");
    // An out-of-range row reads back as a default, empty GridRow.
    EXPECT_EQ(f.grid.rowRecord(0), GridRow{});
    EXPECT_EQ(f.grid.rowCount(), 4);
    // setRows replaces every row at once.
    f.grid.setRows({{{"x"}, 1}, {{"y"}, 2}});
    EXPECT_EQ(column1(f.grid), (std::vector<std::string>{"x", "y"}));
}

// addRowViews must store the same cells and bookmark as addRow for the same texts, including empty
// views, non-ASCII bytes and padding. Each case appends one row of each kind, so the last two rows
// are compared.
TEST(RecordGridModel, RowsAddedFromViewsEqualRowsAddedFromTexts) {
    const std::string backing = "abc|\xD6\xD0|tail";
    std::string_view all(backing);
    struct Case {
        std::vector<std::string> cells;
        bool pad;
    } cases[] = {{{"abc", "\xD6\xD0"}, false},
                 {{"abc"}, true},
                 {{"", "abc", "tail"}, true},
                 {{"abc", "", "tail"}, false}};
    GridFixture f;
    f.addColumns({100, 100});
    int32_t bookmark = 0;
    for (const auto& c : cases) {
        // Views into one shared buffer, as a table's bytes would be.
        std::vector<std::string_view> views;
        // Each non-empty cell becomes a view into backing at its first occurrence. An empty cell
        // becomes a default-constructed view with null data.
        for (const auto& cell : c.cells)
            views.push_back(cell.empty() ? std::string_view()
                                         : all.substr(all.find(cell), cell.size()));
        ++bookmark;
        f.grid.addRow(c.cells, bookmark, {.fitToColumns = c.pad});
        f.grid.addRowViews(views, bookmark, {.fitToColumns = c.pad});
        int rows = f.grid.rowCount();
        EXPECT_EQ(f.grid.rowRecord(rows), f.grid.rowRecord(rows - 1)) << bookmark;
        // Padding brings the row to the two columns; otherwise the given count, up to three cells
        // here, is kept.
        EXPECT_EQ(f.grid.rowRecord(rows).cells.size(), c.pad ? 2u : c.cells.size()) << bookmark;
    }
}

// Inserting or removing a column inserts or removes the matching cell in every row, so cells stay
// aligned with their columns. setColumns pads rows to the new count, while clearColumns empties
// every row but keeps the rows.
TEST(RecordGridModel, ColumnOperationsReshapeTheCells) {
    GridFixture f;
    f.grid.addColumn("A");
    // A column added without a width gets 88.
    EXPECT_EQ(f.grid.columnWidth(1), 88);
    f.grid.addColumn("B", 120);
    f.grid.addRow({"a", "b"}, 1);
    f.grid.insertColumn(2, "M");
    EXPECT_EQ(f.grid.rowRecord(1).cells, (std::vector<std::string>{"a", "", "b"}));
    f.grid.insertColumn(0, "never");
    f.grid.insertColumn(5, "never");
    EXPECT_EQ(f.grid.columnCount(), 3);
    f.grid.setCellText(1, 2, "m");
    f.grid.removeColumn(1);
    EXPECT_EQ(f.grid.rowRecord(1).cells, (std::vector<std::string>{"m", "b"}));
    EXPECT_EQ(f.grid.columnTitle(1), "M");
    // Removing column 3 when only two remain is refused.
    f.grid.removeColumn(3);
    EXPECT_EQ(f.grid.columnCount(), 2);
    f.grid.setColumnTitle(2, "B2");
    f.grid.setColumnWidth(2, 7);
    EXPECT_EQ(f.grid.columnTitle(2), "B2");
    EXPECT_EQ(f.grid.columnWidth(2), 7);
    // Growing to three columns appends an empty cell to each existing row.
    f.grid.setColumns({{10, "x"}, {20, "y"}, {30, "z"}});
    EXPECT_EQ(f.grid.rowRecord(1).cells, (std::vector<std::string>{"m", "b", ""}));
    f.grid.clearColumns();
    EXPECT_EQ(f.grid.columnCount(), 0);
    EXPECT_EQ(f.grid.rowCount(), 1);
    EXPECT_TRUE(f.grid.rowRecord(1).cells.empty());
}

// Widths are estimated from byte counts, not glyphs: titles take 8 pixels per byte and cells 8.5,
// each plus 10, truncated. A full fit takes the wider of title and cells, so column 1 gets 69 and
// column 2 gets 90; maxWidth caps the result.
TEST(RecordGridModel, AutoFitMeasuresTitlesAndCellsByBytes) {
    GridFixture f;                      // glyph width 15: 8.5 pixels per cell byte
    f.grid.addColumn("ab");             // title: 2 × 8 + 10 = 26
    f.grid.addColumn("title-long", 5);  // title: 10 × 8 + 10 = 90
    f.grid.addRow({"abcdefg", "x"});    // 7 × 8.5 + 10 = 69.5 -> 69
    f.grid.addRow({"\xD6\xD0", ""});    // 2 bytes: 27
    // measureOnly returns one column's width for one source without applying it.
    EXPECT_EQ(f.grid.autoFitColumns({.source = FitSource::Cells, .column = 1, .measureOnly = true}),
              69);
    EXPECT_EQ(
        f.grid.autoFitColumns({.source = FitSource::Titles, .column = 1, .measureOnly = true}), 26);
    EXPECT_EQ(f.grid.columnWidth(1), 88);  // measuring changes nothing
    f.grid.autoFitColumns();
    EXPECT_EQ(f.grid.columnWidth(1), 69);
    EXPECT_EQ(f.grid.columnWidth(2), 90);
    f.grid.autoFitColumns({.maxWidth = 50});
    EXPECT_EQ(f.grid.columnWidth(2), 50);
}

}  // namespace

namespace {

// Raw setters accept out-of-range values, and setBounds clamps them when it lays the grid out
// again: rows to 50 − 21 = 29, and the left column to the column count of 4.
TEST(RecordGridModel, SetBoundsClampsTheScrollPositions) {
    GridFixture f(250, 400);
    f.addColumns({100, 100, 100, 100});
    f.addRows(50);
    // Forcing both bars makes the horizontal bar's height come off the data canvas in the numbers
    // below.
    f.grid.updateBars(RecordGrid::BarPlacing::Always);  // the horizontal bar is shown
    f.grid.setTopRowValue(45);
    f.grid.setLeftColumnValue(5);
    // Only the height changes; nullopt leaves left, top and width as they are.
    f.grid.setBounds(std::nullopt, std::nullopt, std::nullopt, 700);
    // 676 − 18 high: 21 rows visible, so 29 at most; columns: at most the column count.
    EXPECT_EQ(f.grid.visibleRowCount(), 21);
    EXPECT_EQ(f.grid.topRowValue(), 29);
    EXPECT_EQ(f.grid.leftColumnValue(), 4);
    // Clearing the rows resets the top row.
    f.grid.clearRows();
    EXPECT_EQ(f.grid.topRowValue(), 0);
}

// After detach the grid destroys its tooltip window once and stops drawing. Scrolling and editing
// leave the data canvas's operation log empty, while the model still takes the new cell text.
TEST(RecordGridModel, DetachForgetsTheCanvasesAndTheTooltipWindow) {
    auto f = std::make_unique<GridFixture>();
    f->addColumns({100});
    f->addRows(3);
    f->grid.detach();
    EXPECT_EQ(f->tooltips.windowsDestroyed, 1);
    // Drops the draw operations recorded so far, so only later drawing could appear.
    f->forgetDrawing();
    f->grid.scrollRows();
    f->grid.setCellText(1, 1, "x");
    EXPECT_TRUE(f->data.ops.empty());
    EXPECT_EQ(f->grid.cellText(1, 1), "x");
}

// RowSelection holds any int, including negative, zero and very large values, in insertion order
// without duplicates. setRange replaces the whole content with the inclusive range.
TEST(RowSelection, MembershipOfAnyNumber) {
    RowSelection selection;
    for (int row : {3, -2, 0, 1 << 27, 3, 70000000}) selection.add(row);
    EXPECT_EQ(selection.numbers(), (std::vector<int>{3, -2, 0, 1 << 27, 70000000}));
    for (int row : {3, -2, 0, 1 << 27, 70000000}) EXPECT_TRUE(selection.contains(row)) << row;
    for (int row : {1, 2, 4, -1, (1 << 27) + 1}) EXPECT_FALSE(selection.contains(row)) << row;
    selection.remove(3);
    selection.remove(1 << 27);
    EXPECT_FALSE(selection.contains(3));
    EXPECT_FALSE(selection.contains(1 << 27));
    selection.setRange(2, 4);
    EXPECT_EQ(selection.numbers(), (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(selection.contains(70000000));
}

}  // namespace

namespace {

// Raw scroll values that are negative or past the counts must not make hit tests answer outside
// 0..count. The draw and bar-layout calls run with every pair, so they also meet these values.
TEST(RecordGridModel, RawScrollValuesNeverReachOutsideTheLists) {
    for (int left : {-1, -7, 2, 9}) {
        for (int top : {-3, 0, 30}) {
            GridFixture f;
            f.addColumns({100, 100});
            f.addRows(4);
            f.grid.setLeftColumnValue(left);
            f.grid.setTopRowValue(top);
            EXPECT_GE(f.grid.visibleColumnCount(), 0);
            for (int y : {1, 29, 30, 100}) {
                const int row = f.grid.rowAt(y);
                EXPECT_TRUE(row >= 0 && row <= 4) << left << " " << top << " " << y;
            }
            for (int x : {0, 50, 150, 400}) {
                const int column = f.grid.columnAt(x);
                EXPECT_TRUE(column >= 0 && column <= 2) << left << " " << top << " " << x;
            }
            f.grid.drawRows(0);
            f.grid.drawHeader(0, HeaderStyle::Normal);
            f.grid.drawColumnLines(0);
            f.grid.updateBars(RecordGrid::BarPlacing::Always);
        }
    }
}

// reorderRows takes a 1-based permutation, where new row i is old row order[i], and it clears the
// selection. A list that is short, long, repeats a number or holds one outside 1..rowCount leaves
// the rows alone.
TEST(RecordGridModel, ReorderRowsTakesOnlyAPermutation) {
    GridFixture f;
    f.addColumns({100});
    f.addRows(3);
    f.grid.selectRow(2);
    f.grid.reorderRows({3, 1, 2});
    EXPECT_EQ(column1(f.grid), (std::vector<std::string>{"r3c1", "r1c1", "r2c1"}));
    EXPECT_EQ(f.grid.firstSelectedRow(), -1);
    for (const std::vector<int>& bad :
         std::vector<std::vector<int>>{{1, 2}, {1, 1, 2}, {0, 1, 2}, {1, 2, 4}, {1, 2, 3, 3}}) {
        f.grid.reorderRows(bad);
        EXPECT_EQ(column1(f.grid), (std::vector<std::string>{"r3c1", "r1c1", "r2c1"}));
    }
}

}  // namespace
