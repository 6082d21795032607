/*
 * Drives RecordGrid through GridFixture, whose canvases record each drawing call with its integer
 * args, fill, pen, text colour, underline and text, and checks those calls. Most cases use the
 * default fixture: a 500-pixel-wide header strip over a 376-pixel data area. forgetDrawing empties
 * the records, so a test sees only what the call under test drew. The cases cover header titles
 * and styles, cut cell texts, grid lines and clears, link and key colours, and the scroll bars'
 * thumbs, buttons, grips and placement. They also cover which calls draw nothing and whether
 * drawing stays within paint batches.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fields/FieldModel.h"
#include "grid/GridColours.h"
#include "support/GridFixture.h"

namespace {

using Args = std::vector<int>;

// Keeps only each call's args, so a whole run of calls compares with a single EXPECT_EQ.
std::vector<Args> argsOf(const std::vector<CanvasOp>& ops) {
    std::vector<Args> out;
    for (const auto& op : ops) out.push_back(op.args);
    return out;
}

bool contains(const std::vector<Args>& list, const Args& args) {
    return std::find(list.begin(), list.end(), args) != list.end();
}

// colourFromHex needs the leading "#": the same digits without it give the default Rgb{}.
TEST(GridColours, SelectionColourIsReadFromItsHexText) {
    EXPECT_EQ(GridColours::kSelection, (Rgb{70, 130, 180}));
    EXPECT_EQ(colourFromHex("#4682b4"), (Rgb{70, 130, 180}));
    EXPECT_EQ(colourFromHex("4682B4"), Rgb{});
}

TEST(RecordGridDrawing, AttachSetsTheConstants) {
    GridFixture f;
    EXPECT_EQ(f.header.height(), 25);
    // Rows are 30 pixels high at glyph width 15 but 44 at glyph width 40, so only wider glyphs
    // push the row past 30.
    EXPECT_EQ(f.grid.rowHeight(), 30);
    EXPECT_EQ(f.grid.glyphWidth(), 15);
    EXPECT_EQ(f.data.fontSize, 11);
    EXPECT_EQ(f.header.parent, &f.container);
    EXPECT_EQ(f.vBar.parent, &f.container);
    EXPECT_EQ(f.tooltips.windowsCreated, 1);
    EXPECT_EQ(f.data.top(), 24);  // overlaps the header's last pixel row
    EXPECT_EQ(f.data.height(), 376);
    GridFixture wideGlyphs(500, 400, 40);
    EXPECT_EQ(wideGlyphs.grid.rowHeight(), 44);  // the glyph's width + 4
}

// Titles are cut at eight pixels a byte, keeping whole characters, to fit the column width less
// 10. At 60, ten bytes need 80 > 50, so six bytes (48) and ".." remain. At 20, the first two-byte
// character already needs 16 > 10, leaving only "..". At 42, both characters fill 32 exactly.
TEST(RecordGridDrawing, HeaderTitlesAreCutAtEightPixelsPerByte) {
    const std::string zhongwen = "\xD6\xD0\xCE\xC4";  // two Chinese characters
    struct Case {
        int width;
        std::string title;
        std::string shown;
    } cases[] = {
        {60, "abcdefghij", "abcdef.."},  // 80 > 50: down to 48
        {100, "abcdefghij", "abcdefghij"},
        {9, "ab", ""},  // narrower than 10: no ".."
        {20, zhongwen, ".."},
        {42, zhongwen, zhongwen},
        {60, "", ""},
    };
    for (const auto& c : cases) {
        GridFixture f;
        // A 30-pixel first column puts the tested title at x 30 + 5 = 35.
        f.grid.addColumn("x", 30, {.repaint = Repaint::Later});
        f.grid.addColumn(c.title, c.width, {.repaint = Repaint::Later});
        f.forgetDrawing();
        f.grid.drawHeaderTitle(2);
        ASSERT_EQ(f.header.ops.size(), 1u);
        EXPECT_EQ(f.header.ops[0].text, c.shown) << c.width << " " << c.title;
        EXPECT_EQ(f.header.ops[0].args, (Args{35, 5}));
    }
}

TEST(RecordGridDrawing, HeaderCellsInTheirStyles) {
    GridFixture f;
    f.addColumns({100, 100, 100});
    f.forgetDrawing();
    // Only column 2 is drawn in Hover. AndFollowing redraws column 3 as well, in the normal style,
    // and column 2's rectangle spans x 100 to 201.
    f.grid.drawHeader(2, HeaderStyle::Hover, HeaderCells::AndFollowing);
    auto rects = f.header.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].args, (Args{100, 0, 201, 25}));
    EXPECT_EQ(rects[0].fill, GridColours::kHover);
    EXPECT_EQ(rects[1].fill, GridColours::kHeader);  // the following ones are normal
    EXPECT_EQ(rects[1].pen, GridColours::kOutline);
    f.forgetDrawing();
    f.grid.drawHeader(0, HeaderStyle::Normal);
    rects = f.header.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].args, (Args{0, 0, 500, 25}));  // the whole strip first
    f.forgetDrawing();
    // setColumnTitle with Repaint::Now redraws just that column, in the style given.
    f.grid.setColumnTitle(3, "t>>", Repaint::Now, HeaderStyle::Pressed);
    rects = f.header.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].fill, GridColours::kPressed);
    EXPECT_EQ(f.header.texts(), (std::vector<std::string>{"t>>"}));
}

// A proportional font: what fits depends on the letters, not on the number of bytes.
TEST(RecordGridDrawing, CellTextsAreCutAtTheWidthTheCanvasMeasures) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {std::string(20, 'i'), std::string(20, 'i')},        // 60 of 88 pixels: no cut
        {std::string(10, 'W'), std::string(6, 'W') + ".."},  // 140: six of 14 fit in 88
        {"iiiiWWWWWWW", "iiiiWWWWW.."},                      // 12 + 5 x 14 = 82
        {"W", "W"},
    };
    for (const auto& c : cases) {
        GridFixture f(500, 400, 15);
        // Each 'i' measures 3 pixels and every other byte 14, so what fits follows the measured
        // width rather than the byte count.
        f.data.measure = [](const std::string& text) {
            int width = 0;
            for (char ch : text) width += ch == 'i' ? 3 : 14;
            return width;
        };
        f.grid.addColumn("c", 100, {.repaint = Repaint::Later});
        f.grid.addRow({c.text});
        EXPECT_EQ(f.grid.cellDisplayText(1, 1), c.shown) << c.text;
    }
}

// At glyph width 15 a byte counts 7.5 pixels against the column width less 12. Twelve letters need
// 90 > 88, while eleven need 82.5. At width 40 there are 28 pixels: one two-byte character (15)
// fits, two (30) do not. Glyph width 1 shows the 500-character cap, and width 2000 shows the cut
// at the data area's 488 pixels.
TEST(RecordGridDrawing, CellTextsAreShortenedToTheirMeasuredWidth) {
    struct Case {
        int glyphWidth;
        int columnWidth;
        std::string text;
        std::string shown;
    } cases[] = {
        {15, 100, "abcdefghijkl", "abcdefghijk.."},  // 90 > 88: one character off
        {15, 100, "abcdefghijk", "abcdefghijk"},
        {15, 9, "abc", ""},  // no room, and too narrow for ".."
        {15, 40, "\xD6\xD0\xCE\xC4", "\xD6\xD0.."},
        {1, 400, std::string(600, 'a'), std::string(500, 'a') + ".."},  // over 500 characters
        {15, 2000, std::string(100, 'b'),
         std::string(65, 'b') + ".."},  // cut at the data width: 65 × 7.5 ≤ 488
    };
    for (const auto& c : cases) {
        GridFixture f(500, 400, c.glyphWidth);
        f.grid.addColumn("c", c.columnWidth, {.repaint = Repaint::Later});
        f.grid.addRow({c.text});
        EXPECT_EQ(f.grid.cellDisplayText(1, 1), c.shown) << c.columnWidth << " " << c.text;
    }
    // Nothing shows under the vertical bar: with the bar, the cut comes 18 pixels earlier.
    GridFixture f(500, 400, 15);
    f.grid.addColumn("c", 2000, {.repaint = Repaint::Later});
    for (int r = 1; r <= 50; ++r) f.grid.addRow({std::string(100, 'b')});
    f.grid.updateBars(RecordGrid::BarPlacing::Always);
    ASSERT_TRUE(f.grid.vBarShown());
    // 470 pixels remain beside the bar: 62 × 7.5 = 465 fits, while 63 × 7.5 = 472.5 does not.
    EXPECT_EQ(f.grid.cellDisplayText(1, 1), std::string(62, 'b') + "..");
}

TEST(RecordGridDrawing, RowsFillTheFreeSpaceAndClearBelowTheLastRow) {
    GridFixture f;
    f.addColumns({100, 100, 100});
    f.addRows(2);
    f.forgetDrawing();
    // scrollRows with no argument redraws the rows in view. Each 30-pixel row ends in a grid line,
    // so the 376-pixel area holds 12 full rows and a 14-pixel part from y 361.
    f.grid.scrollRows();
    // Right of the last column, from x = 301.
    EXPECT_EQ(argsOf(f.header.opsNamed("clear")), (std::vector<Args>{{301, 1, 198, 23}}));
    const auto dataClears = argsOf(f.data.opsNamed("clear"));
    EXPECT_TRUE(contains(dataClears, {301, 1, 198, 29}));
    EXPECT_TRUE(contains(dataClears, {301, 361, 198, 376 - 1 - 361}));  // the partial row
    // Twelve grid lines, also below the rows that exist; texts only for the two rows.
    const auto lines = argsOf(f.data.opsNamed("drawLine"));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[11], (Args{1, 360, 499, 360}));
    EXPECT_EQ(f.data.opsNamed("drawLine")[0].pen, GridColours::kGridLine);
    // Texts come row by row, then column by column, so writeText call 4 is r2c2. It is drawn at x
    // 100 + 5 = 105 and y 30 + (30 - 15) / 2 + 1 = 38.
    EXPECT_EQ(f.data.texts(),
              (std::vector<std::string>{"r1c1", "r1c2", "r1c3", "r2c1", "r2c2", "r2c3"}));
    EXPECT_TRUE(contains(dataClears, {201, 2 * 30 + 1, 99, 29}));            // row 3, column 3
    EXPECT_TRUE(contains(dataClears, {1, 12 * 30 + 1, 99, 376 - 360 - 2}));  // below all rows
    // Text position: inset 5, centred on the glyph height.
    EXPECT_EQ(f.data.opsNamed("writeText")[4].args, (Args{105, 30 + 7 + 1}));
}

TEST(RecordGridDrawing, TheLastVisibleColumnStopsShortOfTheEdge) {
    GridFixture f;
    f.addColumns({450, 100});
    f.addRows(1);
    f.grid.selectRow(1);
    f.forgetDrawing();
    // The 450-pixel first column leaves the second only x 451 to 498. Its clear is 47 wide, and
    // the selection fill stops at the same x, two pixels short of the 500-pixel edge.
    f.grid.drawViewRow(1, 2, 0);
    EXPECT_EQ(argsOf(f.data.opsNamed("clear")), (std::vector<Args>{{451, 1, 47, 29}}));
    const auto fills = f.data.opsNamed("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, (Args{451, 1, 498, 30}));
    EXPECT_EQ(fills[0].fill, GridColours::kSelection);
}

TEST(RecordGridDrawing, TextColoursOfLinkAndKeyColumns) {
    GridFixture f;
    f.addColumns({100, 100, 100});
    // Link columns are underlined in the link colour, and key columns take the key colour. A
    // QqLink key column gets both the key colour and the underline. Row 2 is selected, yet its
    // link cell keeps the link colour.
    f.fields.types = {FieldType::Link, FieldType::Text, FieldType::QqLink};
    f.fields.keys = {false, true, true};
    f.addRows(2);
    f.grid.selectRow(2);
    f.forgetDrawing();
    f.grid.scrollRows();
    const auto texts = f.data.opsNamed("writeText");
    ASSERT_EQ(texts.size(), 6u);
    struct Expect {
        Rgb colour;
        bool underline;
    } expected[] = {
        {GridColours::kText, false} /*unused*/, {GridColours::kLinkText, true},
        {GridColours::kKeyText, false},         {GridColours::kKeyText, true},
        {GridColours::kLinkText, true},  // selected row, link column: still blue
        {GridColours::kKeyText, false},         {GridColours::kKeyText, true},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(texts[i].textColour, expected[i + 1].colour) << i;
        EXPECT_EQ(texts[i].underline, expected[i + 1].underline) << i;
    }
    EXPECT_EQ(f.data.opsNamed("fillRect").size(), 3u);  // the selected row's three cells
    f.fields.types = {FieldType::Text, FieldType::Text, FieldType::Text};
    f.fields.keys = {};
    f.forgetDrawing();
    f.grid.scrollRows();
    EXPECT_EQ(f.data.opsNamed("writeText")[0].textColour, GridColours::kText);
    // Without link or key columns, row 1 uses the plain text colour and the selected row 2 uses
    // the selected text colour.
    EXPECT_EQ(f.data.opsNamed("writeText")[3].textColour, GridColours::kSelectedText);
}

// 100 rows, 20 visible, a vertical bar 238 high (track 200).
struct ThumbFixture : GridFixture {
    // At 640 pixels high the grid shows 20 rows. The bar shortened to 238 leaves room for its two
    // buttons and a 200-pixel track from y 19 to 219.
    ThumbFixture(int rows) : GridFixture(500, 640) {
        addColumns({100});
        addRows(rows);
        // The grid places its bars for the container first; the bar is then made shorter by
        // hand, which the grid keeps until the container's size or the bars shown change.
        grid.updateBars(RecordGrid::BarPlacing::Always);
        vBar.setGeometry(vBar.left(), vBar.top(), 18, 238);
    }
    // Returns the last thumb drawn, or no args if none was drawn.
    Args thumb() {
        auto rounds = vBar.opsNamed("drawRoundRect");
        return rounds.empty() ? Args{} : rounds.back().args;
    }
};

// The thumb's length is 20 / rows of the 200-pixel track, at least 15, and its top is 19 + topRow
// / rows × 200. With 100 rows the thumb is 40 pixels, starting at 19 or at 179. With 1000 rows the
// length of 4 is raised to 15, and at row 980 the top of 215 moves back to 204 so the thumb ends
// at 219.
TEST(RecordGridDrawing, VerticalThumbFollowsTheRows) {
    struct Case {
        int rows;
        int topRow;
        Args thumb;
    } cases[] = {
        {100, 0, {0, 19, 18, 59, 5, 5}},
        {100, 80, {0, 179, 18, 219, 5, 5}},    // one pixel above the down button
        {1000, 0, {0, 19, 18, 34, 5, 5}},      // minimum length 15
        {1000, 980, {0, 204, 18, 219, 5, 5}},  // pushed back above the button
        {0, 0, {0, 19, 18, 219, 5, 5}},        // no rows: the whole track
    };
    for (const auto& c : cases) {
        ThumbFixture f(c.rows);
        ASSERT_EQ(f.grid.visibleRowCount(), 20);
        f.grid.scrollRows(c.topRow);
        EXPECT_EQ(f.thumb(), c.thumb) << c.rows << " " << c.topRow;
        EXPECT_EQ(f.grid.vThumbTop(), c.thumb[1]);
        EXPECT_EQ(f.grid.vThumbBottom(), c.thumb[3]);
        EXPECT_EQ(f.grid.vTrackLength(), 200);
    }
}

TEST(RecordGridDrawing, ScrollBarButtonsThumbAndGrip) {
    ThumbFixture f(100);
    f.forgetDrawing();
    f.grid.drawVBar(BarPart::FirstButton);
    const auto rects = f.vBar.opsNamed("drawRect");
    // Pressed up button: three inner squares; normal down button: one.
    EXPECT_EQ(argsOf(rects), (std::vector<Args>{{0, 0, 18, 18},
                                                {2, 2, 16, 16},
                                                {4, 4, 14, 14},
                                                {6, 6, 12, 12},
                                                {0, 220, 18, 238},
                                                {4, 224, 14, 234}}));
    EXPECT_EQ(rects[0].fill, GridColours::kPressed);
    EXPECT_EQ(rects[4].fill, GridColours::kHover);
    EXPECT_EQ(f.vBar.opsNamed("drawRoundRect")[0].fill, GridColours::kHover);
    // The grip is centred on the thumb: five lines two pixels apart span 8, so the first line sits
    // (40 - 8) / 2 = 16 below the thumb's top.
    EXPECT_EQ(argsOf(f.vBar.opsNamed("clear")), (std::vector<Args>{{0, 19, 19, 201}}));
    // Thumb 19..59: five grip lines from 19 + 16.
    EXPECT_EQ(
        argsOf(f.vBar.opsNamed("drawLine")),
        (std::vector<Args>{
            {0, 35, 18, 35}, {0, 37, 18, 37}, {0, 39, 18, 39}, {0, 41, 18, 41}, {0, 43, 18, 43}}));
    // A thumb of the minimum length has no grip.
    ThumbFixture many(1000);
    many.forgetDrawing();
    // Drawing the thumb part alone shows the thumb in the pressed fill.
    many.grid.drawVBar(BarPart::Thumb);
    EXPECT_TRUE(many.vBar.opsNamed("drawLine").empty());
    EXPECT_EQ(many.vBar.opsNamed("drawRoundRect")[0].fill, GridColours::kPressed);
}

TEST(RecordGridDrawing, HorizontalThumbFollowsTheColumns) {
    GridFixture f(300, 400);
    f.addColumns({100, 100, 100, 100, 100, 100});
    f.grid.setBounds(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Bar: 300 - 4 wide, less the vertical bar (not shown): 296; track 258; 3 of 6 visible.
    ASSERT_TRUE(f.grid.hBarShown());
    EXPECT_EQ(f.hBar.width(), 296);
    f.forgetDrawing();
    // Scrolling to left column 2 moves the thumb. Its first grip line falls (129 - 8) / 2 = 60
    // past the thumb's left edge, as on the vertical bar.
    f.grid.scrollColumns({.leftColumn = 2});
    // u = 3/6 × 258 = 129, v = 2/6 × 258 = 86: thumb from 19 + 86 to 86 + 277 - 129.
    EXPECT_EQ(f.hBar.opsNamed("drawRoundRect").back().args, (Args{105, 0, 234, 18, 5, 5}));
    EXPECT_EQ(f.grid.hThumbLeft(), 105);
    EXPECT_EQ(f.grid.hThumbRight(), 234);
    EXPECT_EQ(f.hBar.opsNamed("drawLine").front().args, (Args{105 + 60, 0, 105 + 60, 18}));
}

TEST(RecordGridDrawing, BarsArePlacedAndShownWhenContentOverflows) {
    GridFixture f;
    EXPECT_FALSE(f.vBar.isVisible());
    EXPECT_FALSE(f.hBar.isVisible());
    f.addColumns({300, 300, 300});
    f.addRows(40);
    // Three 300-pixel columns and 40 rows overflow both ways, so one IfChanged call shows both
    // bars.
    f.grid.updateBars(RecordGrid::BarPlacing::IfChanged);
    EXPECT_TRUE(f.vBar.isVisible());
    EXPECT_TRUE(f.hBar.isVisible());
    // Both shown: each stops short of the corner square.
    EXPECT_EQ((Args{f.hBar.left(), f.hBar.top(), f.hBar.width(), f.hBar.height()}),
              (Args{2, 380, 478, 18}));
    EXPECT_EQ((Args{f.vBar.left(), f.vBar.top(), f.vBar.width(), f.vBar.height()}),
              (Args{480, 26, 18, 354}));
    EXPECT_EQ(f.grid.visibleRowCount(), 11);  // the horizontal bar covers the last rows
    f.forgetDrawing();
    f.grid.updateBars(RecordGrid::BarPlacing::IfChanged);  // nothing changed: nothing drawn
    EXPECT_TRUE(f.vBar.ops.empty());
    f.grid.updateBars(RecordGrid::BarPlacing::Always);
    EXPECT_FALSE(f.vBar.ops.empty());
}

TEST(RecordGridDrawing, ColumnLinesAndTheCornerSquare) {
    GridFixture f;
    f.addColumns({100, 150, 300});
    f.forgetDrawing();
    // Lines fall on the right edges inside the view, at 100 and 250, from y 1 to 375. Column 3's
    // edge at 550 lies past the view. The 18-pixel corner square at 481, 357 is cleared as well.
    f.grid.drawColumnLines(0);
    EXPECT_EQ(argsOf(f.data.opsNamed("drawLine")),
              (std::vector<Args>{{100, 1, 100, 375}, {250, 1, 250, 375}}));
    EXPECT_EQ(argsOf(f.data.opsNamed("clear")), (std::vector<Args>{{481, 357, 18, 18}}));
    f.forgetDrawing();
    // Starting at column 2 draws only that column's own edge at 250.
    f.grid.drawColumnLines(2);
    EXPECT_EQ(argsOf(f.data.opsNamed("drawLine")), (std::vector<Args>{{250, 1, 250, 375}}));
}

TEST(RecordGridDrawing, AHorizontalScrollRepaintsFromTheFirstAffectedColumn) {
    GridFixture f;
    f.addColumns({100, 100, 100});
    f.addRows(1);
    f.forgetDrawing();
    // Widening column 2 repaints it and every column to its right, in both the header and the
    // data, but leaves column 1 alone.
    f.grid.setColumnWidth(2, 120);
    EXPECT_EQ(f.data.texts(), (std::vector<std::string>{"r1c2", "r1c3"}));
    EXPECT_EQ(f.header.texts(), (std::vector<std::string>{"c2", "c3"}));
}

TEST(RecordGridDrawing, SelectedRowsAreHighlightedWhereverTheyAreScrolled) {
    GridFixture f;
    f.addColumns({100});
    f.addRows(40);
    // Rows 20 and 3 are selected. Each fill starts at (view row - 1) × 30 + 1, so at top row 10,
    // row 20 is in view row 10 and its fill starts at 271. At top row 25, neither row is in view.
    f.grid.selectRow(20);
    f.grid.selectRow(3);
    struct Case {
        int topRow;
        std::vector<int> highlightedTops;  // y of the fills
    } cases[] = {
        {0, {2 * 30 + 1}},   // row 3 in view row 3
        {10, {9 * 30 + 1}},  // row 20 in view row 10
        {17, {2 * 30 + 1}},  // row 20 in view row 3
        {25, {}},
    };
    for (const auto& c : cases) {
        f.forgetDrawing();
        f.grid.scrollRows(c.topRow);
        std::vector<int> tops;
        for (const auto& op : f.data.opsNamed("fillRect")) tops.push_back(op.args[1]);
        EXPECT_EQ(tops, c.highlightedTops) << c.topRow;
    }
}

TEST(RecordGridDrawing, ResizeFeedbackRepaintsFromTheColumnInHoverStyle) {
    GridFixture f;
    f.addColumns({100, 100, 100});
    f.forgetDrawing();
    // fromColumn 2 in Hover redraws the header from x 100, with the following column in the normal
    // style, and also draws the horizontal thumb.
    f.grid.scrollColumns({.fromColumn = 2, .fromColumnStyle = HeaderStyle::Hover});
    const auto rects = f.header.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].args[0], 100);
    EXPECT_EQ(rects[0].fill, GridColours::kHover);
    EXPECT_EQ(rects[1].fill, GridColours::kHeader);
    EXPECT_FALSE(f.hBar.opsNamed("drawRoundRect").empty());  // and the horizontal bar
}

TEST(RecordGridDrawing, ChangesWithoutRedrawLeaveTheCanvasesAlone) {
    GridFixture f;
    // Sums the recorded calls and posted updates over every canvas, so any drawing or requested
    // repaint raises the sum.
    auto activity = [&] {
        size_t sum = 0;
        for (RecordingCanvas* c : {&f.header, &f.data, &f.container, &f.hBar, &f.vBar}) {
            sum += c->ops.size() + c->updatesPosted;
        }
        return sum;
    };
    const size_t before = activity();
    f.addColumns({100, 100});
    f.addRows(100);  // as a list load does: no redraw, no relayout
    // Each change here passes Repaint::Later, so the sum must not move. The final setCellText,
    // left at its default repaint, must draw.
    f.grid.setCellText(1, 1, "x", Repaint::Later);
    f.grid.setRow(2, std::vector<std::string>{"y"}, 3,
                  {.fitToColumns = true, .repaint = Repaint::Later});
    f.grid.autoFitColumns({.repaint = Repaint::Later});
    f.grid.removeRow(5, Repaint::Later);
    EXPECT_EQ(activity(), before);
    f.grid.setCellText(1, 1, "z");
    EXPECT_GT(activity(), before);
}

// A field check writes results into rows of the whole list; only a row in view is worth a
// repaint.
TEST(RecordGridDrawing, ACellWrittenOutOfViewDrawsNothing) {
    GridFixture f;
    f.addColumns({100, 100});
    f.addRows(500);
    f.grid.scrollRows(100);
    const int visible = f.grid.visibleRowCount();
    ASSERT_GT(visible, 1);
    const int firstShown = f.grid.topRowValue() + 1;
    ASSERT_EQ(firstShown, 101);
    // Rows 1, 100, 101 + visible and 500 lie outside the view that starts at row 101. Writing to
    // them stores the text but draws nothing, while the first and last rows in view must draw
    // their new text.
    for (int row : {1, firstShown - 1, firstShown + visible, 500}) {
        f.forgetDrawing();
        f.grid.setCellText(row, 2, "out of view " + std::to_string(row));
        EXPECT_TRUE(f.data.ops.empty()) << row;
        EXPECT_EQ(f.grid.cellText(row, 2), "out of view " + std::to_string(row));
    }
    for (int row : {firstShown, firstShown + visible - 1}) {
        f.forgetDrawing();
        const std::string text = "shown " + std::to_string(row);
        f.grid.setCellText(row, 2, text);
        const std::vector<std::string> drawn = f.data.texts();
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), text), drawn.end()) << row;
    }
}

TEST(RecordGridDrawing, AllDrawingHappensInsidePaintBatches) {
    GridFixture f;
    f.addColumns({100, 300, 300});
    f.addRows(50);
    f.grid.selectAll();
    f.grid.scrollRows(10);
    f.grid.scrollColumns({.leftColumn = 1});
    f.grid.updateBars(RecordGrid::BarPlacing::Always);
    f.grid.drawHeader(2, HeaderStyle::Pressed);
    f.grid.drawVThumb(0, 19, 18, 100);
    f.grid.setBounds(0, 0, 300, 300);
    // After every call above, no canvas records a draw outside a paint batch, and the data canvas
    // has had updates posted.
    for (RecordingCanvas* c : {&f.header, &f.data, &f.container, &f.hBar, &f.vBar}) {
        EXPECT_EQ(c->drawsOutsidePaint, 0);
    }
    EXPECT_GT(f.data.updatesPosted, 0);
}

}  // namespace
