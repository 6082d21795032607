/*
 * Tests of the grid's pointer handling through PointerFixture, which feeds press, move and release
 * events to the data canvas, the header and both scroll bars, and records the program's hooks in
 * one log. Groups cover click and drag selection with Ctrl and Shift, header border resizing,
 * hover styles and sorting, bar buttons, track and thumb, right-click copying, link opening after
 * the entry hand-over, and tooltips. A seeded random run checks the grid's state after every
 * event. Rows are 30 pixels high, so events aim at the middle of a row's band.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "fields/FieldModel.h"
#include "platform/TextCodec.h"
#include "support/DesktopFakes.h"
#include "support/GridFixture.h"

namespace {

// A grid of 500 × 400 (data canvas 500 × 376, rows 30 high, 12 visible without the horizontal
// bar) with the desktop fakes and the program's hooks recorded in one log.
struct PointerFixture : GridFixture {
    // Fake shell, clipboard, beep and key state; the tests read back what each one received.
    FakeDesktop desktop;
    // Hook calls as text in the order they happened, such as "width 1 70", "save" and "entry 42".
    std::vector<std::string> log;
    // Returned by the sortRefused hook; while true, a header press neither sorts nor flips the
    // direction.
    bool checkRunning = false;

    // Wires every hook before any test event, so each hook call lands in log or in the fakes.
    PointerFixture() {
        GridPointerHooks hooks;
        hooks.shell = &desktop.shell;
        hooks.clipboard = &desktop.clipboard;
        hooks.beep = &desktop.beep;
        hooks.keys = &desktop.keys;
        // The hooks capture this, so they read and write this fixture's own members.
        hooks.sortRefused = [this] { return checkRunning; };
        hooks.columnResized = [this](int c, int w) {
            log.push_back("width " + std::to_string(c) + " " + std::to_string(w));
        };
        hooks.headerReleased = [this] { log.push_back("save"); };
        hooks.selectedRecordChosen = [this](int32_t b) {
            log.push_back("entry " + std::to_string(b));
        };
        grid.setPointerHooks(hooks);
    }

    // Lays the bars out for the rows and columns added since construction.
    void layOut() { grid.setBounds(0, 0, 500, 400); }

    // Middle of a row's 30-pixel band relative to the data canvas top. Row 15 with top row 10
    // gives (15 − 10 − 1) × 30 + 15 = 135; rows above the top give a negative y.
    int yOfRow(int row) const { return (row - grid.topRowValue() - 1) * 30 + 15; }

    // A press and a release on the same spot; only the release takes a key state.
    void click(int row, int keyState = KeyState::None, int x = 50) {
        grid.dataCanvasPressed(x, yOfRow(row));
        grid.dataCanvasReleased(x, yOfRow(row), keyState);
    }
    std::vector<int> selection() const {
        std::vector<int> out;
        grid.copySelection(out);
        return out;
    }
};

// Inclusive list first..last, empty when first > last.
std::vector<int> range(int first, int last) {
    std::vector<int> numbers;
    for (int i = first; i <= last; ++i) numbers.push_back(i);
    return numbers;
}

// A plain click selects one row. Shift selects from the last clicked row to the clicked one in
// walking order, so 4 then 2 gives 4, 3, 2, and Shift below the rows runs back to row 1. Ctrl adds
// a row, and a second Ctrl click on it changes nothing. Below the rows, Ctrl keeps the selection
// and a plain click clears it. Shift with no earlier click, Ctrl with Shift, and Alt all act like
// a plain click.
TEST(GridPointerSelection, ClicksWithCtrlAndShift) {
    struct Step {
        int row;  // 0: below the last row
        int keys;
        std::vector<int> selection;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{4, KeyState::None, {4}},
         {7, KeyState::Shift, {4, 5, 6, 7}},
         {2, KeyState::Shift, {4, 3, 2}}},
        {{3, KeyState::Ctrl, {3}}, {1, KeyState::Ctrl, {1, 3}}, {3, KeyState::Ctrl, {1, 3}}},
        {{5, KeyState::None, {5}}, {0, KeyState::Ctrl, {5}}, {0, KeyState::None, {}}},
        {{4, KeyState::None, {4}}, {0, KeyState::Shift, {4, 3, 2, 1}}},
        {{2, KeyState::Shift, {2}}, {6, KeyState::Ctrl | KeyState::Shift, {6}}},
        {{2, KeyState::None, {2}}, {5, KeyState::Alt, {5}}},
    };
    for (const auto& sequence : sequences) {
        PointerFixture f;
        f.addColumns({100, 100});
        f.addRows(8);
        for (const Step& step : sequence) {
            // y = 285 is the middle of view row 10, past the 8 rows.
            const int y = step.row == 0 ? 9 * 30 + 15 : f.yOfRow(step.row);
            f.grid.dataCanvasPressed(50, y);
            f.grid.dataCanvasReleased(50, y, step.keys);
            ASSERT_EQ(f.selection(), step.selection) << "row " << step.row << " keys " << step.keys;
        }
    }
}

// A drag selects from the pressed row to the row under the pointer. Without Ctrl, moving back
// shrinks the range; with Ctrl, rows already reached stay selected.
TEST(GridPointerSelection, DraggingSelectsTheRangeFromThePressedRow) {
    for (int keys : {KeyState::None, KeyState::Ctrl}) {
        PointerFixture f;
        f.addColumns({100, 100});
        f.addRows(8);
        f.grid.dataCanvasPressed(50, f.yOfRow(2));
        f.grid.dataPointerMoved(50, f.yOfRow(6), keys);
        EXPECT_EQ(f.selection(), range(2, 6));
        f.grid.dataPointerMoved(50, f.yOfRow(4), keys);
        EXPECT_EQ(f.selection(), keys == KeyState::Ctrl ? range(2, 6) : range(2, 4));
        // The release on another row than the press leaves the dragged selection.
        f.grid.dataCanvasReleased(50, f.yOfRow(4), keys);
        EXPECT_EQ(f.selection(), keys == KeyState::Ctrl ? range(2, 6) : range(2, 4));
    }
    // Dragging upwards lists rows from the pressed row toward the pointer.
    PointerFixture f;
    f.addColumns({100});
    f.addRows(8);
    f.grid.dataCanvasPressed(50, f.yOfRow(5));
    f.grid.dataPointerMoved(50, f.yOfRow(2), KeyState::None);
    EXPECT_EQ(f.selection(), (std::vector<int>{5, 4, 3, 2}));  // in the order of the drag
}

// When a drag reaches the first or last visible view row, the grid scrolls one row that way and
// the selection follows the row under the pointer. Middle rows don't scroll, and at top row 0
// nothing scrolls further.
TEST(GridPointerSelection, DraggingOntoTheEdgeRowsScrollsOneRow) {
    PointerFixture f;
    f.addColumns({100, 100});
    f.addRows(50);
    f.layOut();
    f.grid.scrollRows(10);
    f.grid.dataCanvasPressed(50, f.yOfRow(15));
    f.grid.dataPointerMoved(50, 11 * 30 + 15, KeyState::None);  // view row 12: row 22
    // Reaching the bottom view row scrolls down by one, from 10 to 11, and the range grows to row
    // 22.
    EXPECT_EQ(f.grid.topRowValue(), 11);
    EXPECT_EQ(f.selection(), range(15, 22));
    f.grid.dataPointerMoved(50, 15, KeyState::None);  // first visible row, now 12
    EXPECT_EQ(f.grid.topRowValue(), 10);
    f.grid.dataPointerMoved(50, 200, KeyState::None);  // a middle row: no scroll
    EXPECT_EQ(f.grid.topRowValue(), 10);
    // At the first row the scroll stops.
    f.grid.dataReleased(50, 200, KeyState::None);
    // A fresh press after the release starts a new range from row 3 at top row 0.
    f.grid.scrollRows(0);
    f.grid.dataCanvasPressed(50, f.yOfRow(3));
    f.grid.dataPointerMoved(50, 15, KeyState::None);
    EXPECT_EQ(f.grid.topRowValue(), 0);
    EXPECT_EQ(f.selection(), (std::vector<int>{3, 2, 1}));
}

// Near a column's right border the header shows the resize cursor, and a press starts a resize
// instead of a sort. Each move sets the width to the pointer x minus the column's left edge,
// floored at 0, and reports it through columnResized; the release calls headerReleased.
TEST(GridPointerHeader, DraggingABorderResizesAndReleasingSaves) {
    PointerFixture f;
    f.addColumns({100, 100, 100});
    f.addRows(3);
    f.grid.headerPointerMoved(100, 10);
    EXPECT_TRUE(f.grid.isInBorderZone());
    EXPECT_EQ(f.header.cursor, CanvasCursor::ResizeHorizontal);
    f.grid.headerCanvasPressed(100, 10);
    f.grid.headerPointerMoved(70, 10);
    EXPECT_EQ(f.grid.columnWidth(1), 70);
    EXPECT_EQ(f.grid.columnLeft(2), 70);
    // The drag goes on over the data canvas, also past the column's left edge.
    f.grid.dataPointerMoved(-40, 100, KeyState::None);
    EXPECT_EQ(f.grid.columnWidth(1), 0);
    f.grid.dataPointerMoved(130, 100, KeyState::None);
    EXPECT_EQ(f.grid.columnWidth(1), 130);
    // A release over the data canvas still ends the header drag and fires the save hook.
    f.grid.dataReleased(130, 100, KeyState::None);
    EXPECT_EQ(f.log, (std::vector<std::string>{"width 1 70", "width 1 0", "width 1 130", "save"}));
    // The widths stay; no sort happened (a press in the border zone starts a resize).
    EXPECT_EQ(f.grid.columnWidth(2), 100);
    EXPECT_EQ(f.grid.cellText(1, 1), "r1c1");
    // x = 150 is in the middle of column 2, away from any border.
    f.grid.headerPointerMoved(150, 10);
    EXPECT_FALSE(f.grid.isInBorderZone());
    EXPECT_EQ(f.header.cursor, CanvasCursor::Arrow);
}

// Hovering a header cell redraws it with a hover fill and pressing with a press fill. Releasing
// returns to the hover fill and calls the save hook. The rectangle's left edge, 100, shows that
// column 2 was the one redrawn.
TEST(GridPointerHeader, HoverAndPressStylesOfHeaderCells) {
    PointerFixture f;
    f.addColumns({100, 100});
    // Fill of the last rectangle drawn on the header canvas.
    auto lastFill = [&] { return f.header.opsNamed("drawRect").back().fill; };
    f.grid.headerPointerMoved(150, 10);
    EXPECT_EQ(lastFill(), (Rgb{255, 245, 238}));
    EXPECT_EQ(f.header.opsNamed("drawRect").back().args[0], 100);
    f.grid.headerPressed(150, 10);
    EXPECT_EQ(lastFill(), (Rgb{255, 231, 186}));
    f.grid.headerReleased(150, 10);
    EXPECT_EQ(lastFill(), (Rgb{255, 245, 238}));
    EXPECT_EQ(f.log, std::vector<std::string>{"save"});
    // Moving onto the data canvas drops the hover style.
    f.forgetDrawing();
    f.grid.dataPointerMoved(150, 100, KeyState::None);
    ASSERT_FALSE(f.header.opsNamed("drawRect").empty());
    EXPECT_EQ(lastFill(), (Rgb{235, 234, 219}));
}

// The sort direction is shared by all columns, starts ascending, and flips on every accepted
// press, including one right of the last column. While the sort runs, the column title carries
// ">>", which the yield callback sees; the title is restored afterwards.
TEST(GridPointerHeader, SortClicksAlternateTheDirection) {
    PointerFixture f;
    f.addColumns({100, 100});
    f.fields.types = {FieldType::Integer, FieldType::Text};
    const std::vector<std::vector<std::string>> rows = {{"10", "b"}, {"9", "a"}, {"100", "c"}};
    for (size_t i = 0; i < rows.size(); ++i)
        f.grid.addRow(rows[i], int32_t(i + 1), {.repaint = Repaint::Later});
    auto column = [&](int c) {
        std::vector<std::string> texts;
        for (int r = 1; r <= f.grid.rowCount(); ++r) texts.push_back(f.grid.cellText(r, c));
        return texts;
    };
    std::vector<std::string> titlesDuringSort;
    // A zero interval lets the yield callback run during the sort, so it records the title while
    // sorting.
    f.grid.setUiYield([&] { titlesDuringSort.push_back(f.grid.columnTitle(1)); },
                      std::chrono::milliseconds(0));
    f.grid.headerCanvasPressed(50, 10);  // integer column: ascending by number
    EXPECT_EQ(column(1), (std::vector<std::string>{"9", "10", "100"}));
    ASSERT_FALSE(titlesDuringSort.empty());
    EXPECT_EQ(titlesDuringSort.front(), "c1>>");
    EXPECT_EQ(f.grid.columnTitle(1), "c1");
    f.grid.headerCanvasPressed(150, 10);  // text column: descending
    EXPECT_EQ(column(2), (std::vector<std::string>{"c", "b", "a"}));
    f.grid.headerCanvasPressed(450, 10);  // right of the last column: only flips
    EXPECT_EQ(column(2), (std::vector<std::string>{"c", "b", "a"}));
    f.grid.headerCanvasPressed(150, 10);  // so this one is descending again
    EXPECT_EQ(column(2), (std::vector<std::string>{"c", "b", "a"}));
    f.checkRunning = true;  // no sort and no flip while the field check runs
    f.grid.headerCanvasPressed(150, 10);
    f.checkRunning = false;
    f.grid.headerCanvasPressed(150, 10);
    EXPECT_EQ(column(2), (std::vector<std::string>{"a", "b", "c"}));
    // Every press, the refused one too, gives focus to the header canvas: six presses, six focus
    // calls.
    EXPECT_EQ(f.header.focusCount, 6);
}

// The column's field type decides how cells compare in the ascending sort. Text compares bytes, so
// "10" comes before "3.2", while Integer compares numbers. Equal Decimal integer parts keep their
// input order, so 3.7 stays before 3.2.
TEST(GridPointerHeader, TheFieldTypeChoosesTheSortKey) {
    struct Case {
        int32_t type;
        std::vector<std::string> cells;
        std::vector<std::string> ascending;
    } cases[] = {
        {FieldType::Decimal, {"3.7", "10", "3.2"}, {"3.7", "3.2", "10"}},  // by the integer part
        {FieldType::Integer, {"-2", "10", "9"}, {"-2", "9", "10"}},
        {FieldType::DateTime,
         {GBK("2018年3月13日"), GBK("1990年1月1日"), "10:05"},
         {GBK("1990年1月1日"), "10:05", GBK("2018年3月13日")}},
        {FieldType::FreeDateTime,
         {"2018-3-13", "1990-1-1", "10:05"},
         {"1990-1-1", "10:05", "2018-3-13"}},
        {FieldType::Text, {"3.7", "10", "3.2"}, {"10", "3.2", "3.7"}},
        {FieldType::Link, {"b", "a", "c"}, {"a", "b", "c"}},  // the title shown
        {FieldType::Logical, {GBK("真"), GBK("假"), GBK("真")}, {GBK("假"), GBK("真"), GBK("真")}},
    };
    for (const Case& c : cases) {
        PointerFixture f;
        f.addColumns({100});
        f.fields.types = {c.type};
        for (size_t i = 0; i < c.cells.size(); ++i)
            f.grid.addRow({c.cells[i]}, int32_t(i + 1), {.repaint = Repaint::Later});
        f.grid.headerCanvasPressed(50, 10);
        std::vector<std::string> sorted;
        for (int r = 1; r <= f.grid.rowCount(); ++r) sorted.push_back(f.grid.cellText(r, 1));
        EXPECT_EQ(sorted, c.ascending) << c.type;
    }
}

// The vertical bar's buttons page by one view of 12 rows. The track maps (y − 36) ÷ 334 onto the
// 100 rows, clamped to the last page of 100 − 12 = 88. Right-clicks on the buttons jump to the
// ends, and a right-click on the track does nothing.
TEST(GridPointerBars, VerticalButtonsTrackThumbAndRightClicks) {
    PointerFixture f;
    f.addColumns({100, 100, 100});
    f.addRows(100);
    f.layOut();  // bar height 372, track 334; 12 rows visible
    ASSERT_TRUE(f.grid.vBarShown());
    ASSERT_EQ(f.grid.vTrackLength(), 334);
    struct Case {
        int startTop;
        int y;
        BarPart part;
        int top;
    } cases[] = {
        {30, 5, BarPart::FirstButton, 18},     // up button: one page
        {5, 5, BarPart::FirstButton, 0},       // … stopping at the first row
        {30, 365, BarPart::SecondButton, 42},  // down button: one page
        {0, 200, BarPart::Track, 49},          // track: (200 − 36) ÷ 334 × 100
        {80, 30, BarPart::Track, 0},           // track above y = 36: the first row
        {0, 360 - 19, BarPart::Track, 88},     // far down the track: clamped to the last page
    };
    for (const Case& c : cases) {
        // Each case starts from its own top row, which scrollRows clamps like any scroll.
        f.grid.scrollRows(c.startTop);
        EXPECT_EQ(f.grid.vBarPartAt(5, c.y), c.part) << c.y;
        f.grid.vBarPressed(5, c.y);
        f.grid.vBarReleased();
        EXPECT_EQ(f.grid.topRowValue(), c.top) << c.startTop << " " << c.y;
    }
    f.grid.scrollRows(30);
    f.grid.vBarRightPressed(5, 365);
    EXPECT_EQ(f.grid.topRowValue(), 88);
    f.grid.vBarRightPressed(5, 5);
    EXPECT_EQ(f.grid.topRowValue(), 0);
    f.grid.vBarRightPressed(5, 200);  // the track: nothing
    EXPECT_EQ(f.grid.topRowValue(), 0);
    EXPECT_EQ(f.grid.vBarPartAt(25, 5), BarPart::Track);  // beside the bar
}

// A press on the thumb, whose top is at 19, starts a drag. Moves map the pointer's travel from the
// press point to rows as travel ÷ 334 × 100, truncated, so 167 gives 50. The drag goes on over the
// data canvas until the data release ends it.
TEST(GridPointerBars, ThumbDragFollowsThePointerAlsoOverTheDataCanvas) {
    PointerFixture f;
    f.addColumns({100, 100, 100});
    f.addRows(100);
    f.layOut();
    ASSERT_EQ(f.grid.vThumbTop(), 19);
    f.grid.vBarPressed(5, 40);
    EXPECT_EQ(f.grid.vBarPartAt(5, 40), BarPart::Thumb);
    f.grid.vBarPointerMoved(5, 40 + 167);  // half the track: half the rows
    EXPECT_EQ(f.grid.topRowValue(), 50);
    // Over the data canvas: bar y = data y − bar top + 24.
    const int vBarTop = f.vBar.top();
    // By the formula above this is bar y 140, a travel of 100 from the press at 40.
    f.grid.dataPointerMoved(300, 40 + 100 + vBarTop - 24, KeyState::None);
    EXPECT_EQ(f.grid.topRowValue(), 29);           // 100 ÷ 334 × 100
    f.grid.dataReleased(300, 40, KeyState::None);  // the drag ends
    // After the release, a move over the data canvas no longer scrolls.
    f.grid.dataPointerMoved(300, 300, KeyState::None);
    EXPECT_EQ(f.grid.topRowValue(), 29);
}

// The horizontal bar's buttons move one column at a time. Right-clicks jump to the ends, and the
// right end is the last left column that still shows the final column whole.
TEST(GridPointerBars, HorizontalButtonsMoveOneColumn) {
    PointerFixture f;
    f.addColumns({100, 100, 100, 100, 100, 100, 100, 100});
    f.addRows(3);
    f.layOut();
    ASSERT_TRUE(f.grid.hBarShown());
    // Five pixels in from the bar's right end, inside its right button.
    const int right = f.hBar.width() - 5;
    f.grid.hBarPressed(right, 5);
    EXPECT_EQ(f.grid.leftColumnValue(), 1);
    f.grid.hBarPressed(right, 5);
    EXPECT_EQ(f.grid.leftColumnValue(), 2);
    f.grid.hBarPressed(5, 5);
    EXPECT_EQ(f.grid.leftColumnValue(), 1);
    f.grid.hBarRightPressed(right, 5);
    EXPECT_EQ(f.grid.leftColumnValue(), 3);  // 8 columns, 5 visible
    f.grid.hBarRightPressed(5, 5);
    EXPECT_EQ(f.grid.leftColumnValue(), 0);
    EXPECT_EQ(f.grid.hBarPartAt(right, 999),
              BarPart::SecondButton);  // across the bar only x counts
}

// A right-click on a cell copies that cell's text and leaves the selection alone. With Alt it
// copies every selected row in selection order, cells joined by commas and rows by CRLF with no
// trailing break. Each copy beeps; a click right of the last column does neither.
TEST(GridPointerCopy, RightClickCopiesACellOrWithAltTheSelectedRows) {
    PointerFixture f;
    f.addColumns({100, 100, 100});
    f.addRows(8);
    for (int r : {5, 2, 7, 3, 4}) f.grid.selectRow(r);
    f.grid.dataCanvasRightPressed(150, f.yOfRow(6), KeyState::None);
    EXPECT_EQ(f.desktop.clipboard.texts, std::vector<std::string>{"r6c2"});
    EXPECT_EQ(f.selection(), (std::vector<int>{5, 2, 7, 3, 4}));
    f.grid.dataCanvasRightPressed(150, f.yOfRow(6), KeyState::Alt);
    EXPECT_EQ(f.desktop.clipboard.texts.back(),
              "r5c1,r5c2,r5c3\r\nr2c1,r2c2,r2c3\r\nr7c1,r7c2,r7c3\r\nr3c1,r3c2,r3c3\r\n"
              "r4c1,r4c2,r4c3");
    EXPECT_EQ(f.desktop.beep.beeps, 2);
    // Right of the last column: no copy, no sound.
    f.grid.dataCanvasRightPressed(450, f.yOfRow(6), KeyState::None);
    EXPECT_EQ(f.desktop.clipboard.texts.size(), 2u);
    EXPECT_EQ(f.desktop.beep.beeps, 2);
}

// With nothing selected, a right-click selects the row under the pointer, hands its bookmark to
// selectedRecordChosen and copies the shown title, but does not open the link stored for the cell.
// A later left click opens it.
TEST(GridPointerCopy, RightClickWithoutASelectionSelectsTheRowButOpensNoLink) {
    PointerFixture f;
    f.addColumns({100, 100});
    f.fields.types = {FieldType::Text, FieldType::Link};
    f.grid.addRow({"a", "title"}, 41, {.repaint = Repaint::Later});
    f.grid.addRow({"b", "title"}, 42, {.repaint = Repaint::Later});
    // The stored value holds the shown title and the address, split by "||"; only the part after
    // it goes to the shell.
    f.fields.stored[{42, 2}] = "title||http://b.cn";
    f.grid.dataCanvasRightPressed(150, f.yOfRow(2), KeyState::None);
    EXPECT_EQ(f.selection(), std::vector<int>{2});
    EXPECT_EQ(f.log, std::vector<std::string>{"entry 42"});
    EXPECT_TRUE(f.desktop.shell.opened.empty());
    EXPECT_EQ(f.desktop.clipboard.texts, std::vector<std::string>{"title"});
    // The next left click opens the link again.
    f.click(2, KeyState::None, 150);
    EXPECT_EQ(f.desktop.shell.opened, std::vector<std::string>{"http://b.cn"});
    // Below the rows with nothing selected: nothing selected, nothing copied, with or without Alt.
    PointerFixture g;
    g.addColumns({100});
    g.addRows(2);
    for (int keys : {KeyState::None, KeyState::Alt}) {
        g.grid.dataCanvasRightPressed(50, 300, keys);
        EXPECT_TRUE(g.selection().empty());
        EXPECT_TRUE(g.desktop.clipboard.texts.empty());
        EXPECT_EQ(g.desktop.beep.beeps, 0);
    }
}

// A left click on a link cell first reports the row's bookmark, then acts on an address built from
// the stored value. The FTP value's three parts become user, password and server. With Alt held,
// the other link type's address goes to the clipboard instead of being opened.
TEST(GridPointerLinks, LeftClickHandsOverToTheEntryPanelThenOpensTheLink) {
    PointerFixture f;
    f.addColumns({100, 100, 100});
    f.fields.types = {FieldType::Text, FieldType::FtpLink, FieldType::QqLink};
    f.grid.addRow({"a", "S(U)", "qq"}, 7, {.repaint = Repaint::Later});
    f.fields.stored[{7, 2}] = "U||P||S";
    f.fields.stored[{7, 3}] = "qq||12345";
    f.click(1, KeyState::None, 150);
    EXPECT_EQ(f.log, std::vector<std::string>{"entry 7"});
    EXPECT_EQ(f.desktop.shell.opened, std::vector<std::string>{"FTP://U:P@S"});
    f.desktop.keys.alt = true;
    f.click(1, KeyState::Alt, 250);
    EXPECT_EQ(f.desktop.clipboard.texts,
              std::vector<std::string>{"https://wpa.qq.com/msgrd?v=3&uin=12345&site=qq&menu=yes"});
    f.desktop.keys.alt = false;
    f.click(1, KeyState::None, 50);      // a text cell: nothing opens
    f.grid.dataCanvasPressed(150, 200);  // below the rows: no link, no hand-over
    f.grid.dataCanvasReleased(150, 200, KeyState::None);
    // Every click on a row, the text cell too, reports the bookmark, three in all; the click below
    // the rows reports nothing.
    EXPECT_EQ(f.desktop.shell.opened.size(), 1u);
    EXPECT_EQ(f.log.size(), 3u);
}

// Hovering a link cell shows a prompt followed by the address. A text cell wider by the estimate
// than its column shows the full text as a tip; one that fits shows none, and below the rows there
// is none.
TEST(GridPointerTooltips, LinkAddressesAndCutTexts) {
    PointerFixture f;
    f.addColumns({100, 100, 100});
    f.fields.types = {FieldType::Link, FieldType::Text, FieldType::Text};
    const std::string longText(40, 'x');  // 40 bytes: 300 pixels by the estimate
    f.grid.addRow({"title", longText, "short"}, 5, {.repaint = Repaint::Later});
    f.fields.stored[{5, 1}] = "title||http://a.cn";
    auto tip = [&] {
        // The fake keeps one tip per tool window; the data canvas's entry, when present, is what
        // the grid last set.
        auto it = f.tooltips.tools.find(&f.data);
        return it == f.tooltips.tools.end() ? std::string("(none)") : it->second;
    };
    f.grid.dataPointerMoved(50, 15, KeyState::None);
    EXPECT_EQ(tip(), GBK("点击打开或按住Alt键点击复制：") + "http://a.cn");
    f.grid.dataPointerMoved(150, 15, KeyState::None);
    EXPECT_EQ(tip(), longText);
    f.grid.dataPointerMoved(250, 15, KeyState::None);
    EXPECT_EQ(tip(), "(none)");
    f.grid.dataPointerMoved(150, 100, KeyState::None);  // below the rows
    EXPECT_EQ(tip(), "(none)");
    // A text beyond 1000 characters shows its first 1000.
    f.grid.setCellText(1, 2, std::string(1500, 'y'));
    f.grid.dataPointerMoved(150, 16, KeyState::None);
    EXPECT_EQ(tip(), std::string(1000, 'y'));
    // Moving within the same cell does not ask for the stored value again.
    const int reads = f.fields.storedReads;
    f.grid.dataPointerMoved(40, 15, KeyState::None);
    f.grid.dataPointerMoved(41, 16, KeyState::None);
    EXPECT_EQ(f.fields.storedReads, reads + 1);
}

// Random pointer events on grids of random sizes keep the grid's state in range.
TEST(GridPointerRandom, StateStaysInRangeUnderAnyEventSequence) {
    // A fixed seed repeats the same event sequence on every run.
    std::mt19937 random(11);
    auto any = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int trial = 0; trial < 30; ++trial) {
        PointerFixture f;
        // From 0 to 9 columns of 0 to 160 pixels and up to 60 rows, so empty grids and zero-width
        // columns occur.
        for (int c = any(0, 9); c > 0; --c) f.addColumns({any(0, 160)});
        f.addRows(any(0, 60));
        f.layOut();
        for (int step = 0; step < 300; ++step) {
            const int x = any(-50, 550), y = any(-50, 420);
            // Picks one of the key values 0 to 4 for the events that take one.
            const int keys = std::vector<int>{0, 1, 2, 3, 4}[any(0, 4)];
            // Data moves get two of the 14 choices; the last case also releases both bars, so any
            // bar drag ends.
            switch (any(0, 13)) {
                case 0:
                    f.grid.dataCanvasPressed(x, y);
                    break;
                case 1:
                    f.grid.dataCanvasReleased(x, y, keys);
                    break;
                case 2:
                case 3:
                    f.grid.dataPointerMoved(x, y, keys);
                    break;
                case 4:
                    f.grid.dataCanvasRightPressed(x, y, keys);
                    break;
                case 5:
                    f.grid.headerPointerMoved(x, y);
                    break;
                case 6:
                    f.grid.headerCanvasPressed(x, y);
                    break;
                case 7:
                    f.grid.headerReleased(x, y);
                    break;
                case 8:
                    f.grid.vBarPressed(x, y);
                    break;
                case 9:
                    f.grid.vBarPointerMoved(x, y);
                    break;
                case 10:
                    f.grid.vBarRightPressed(x, y);
                    break;
                case 11:
                    f.grid.hBarPressed(x, y);
                    break;
                case 12:
                    f.grid.hBarPointerMoved(x, y);
                    break;
                default:
                    f.grid.hBarRightPressed(x, y);
                    f.grid.vBarReleased();
                    f.grid.hBarReleased();
            }
            // After every event, the selection holds no repeats and only existing rows, both
            // scroll positions stay in range, and no column width is negative.
            const int rows = f.grid.rowCount();
            std::vector<int> selected = f.selection();
            ASSERT_EQ(std::set<int>(selected.begin(), selected.end()).size(), selected.size());
            for (int r : selected) ASSERT_TRUE(r >= 1 && r <= rows) << r;
            ASSERT_GE(f.grid.topRowValue(), 0);
            // A bar that appears after a scroll may hide one more row until the next scroll.
            ASSERT_LE(f.grid.topRowValue(), std::max(0, rows - f.grid.visibleRowCount() + 1));
            ASSERT_GE(f.grid.leftColumnValue(), 0);
            // The left column may equal columnCount, matching the clamp to the column count in the
            // setBounds test.
            ASSERT_LE(f.grid.leftColumnValue(), f.grid.columnCount());
            for (int c = 1; c <= f.grid.columnCount(); ++c) ASSERT_GE(f.grid.columnWidth(c), 0);
        }
    }
}

}  // namespace
