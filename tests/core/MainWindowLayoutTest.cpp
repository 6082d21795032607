/*
 * Checks the main window's geometry functions against worked pixel values: pane rectangles from
 * layoutMainWindow, splitter limits, wheel hit testing, the smallest window and where owned
 * windows open on a screen. designed() gives the 1192 by 656 client area that every layout case
 * starts from. Each rectangle reads left, top, width, height.
 */
#include "app/MainWindowLayout.h"

#include <gtest/gtest.h>

namespace {
MainWindowMetrics designed(int splitterLeft, bool findBox) {
    MainWindowMetrics m;
    m.clientWidth = 1192;
    m.clientHeight = 656;
    m.splitterLeft = splitterLeft;
    m.findBoxVisible = findBox;
    return m;
}
}  // namespace

TEST(MainWindowLayout, PanesFollowTheSplitter) {
    struct Case {
        int splitterLeft;
        ControlRect selector, tree, findBox, grid, splitter;
    };
    // The cases show a 43-pixel toolbar, a 23-pixel selector above the tree from top 43, the tree
    // filling 66 to 656, and a 6-pixel splitter at splitterLeft. The grid starts 6 past the
    // splitter: 304 + 6 = 310, width 1192 - 310 = 882, height 656 - 43 = 613.
    const Case cases[] = {
        {304,
         {0, 43, 304, 23},
         {0, 66, 304, 590},
         {310, 43, 882, 40},
         {310, 43, 882, 613},
         {304, 43, 6, 613}},
        {400,
         {0, 43, 400, 23},
         {0, 66, 400, 590},
         {406, 43, 786, 40},
         {406, 43, 786, 613},
         {400, 43, 6, 613}},
        {0,
         {0, 43, 0, 23},
         {0, 66, 0, 590},
         {6, 43, 1186, 40},
         {6, 43, 1186, 613},
         {0, 43, 6, 613}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splitterLeft);
        MainWindowLayout l = layoutMainWindow(designed(c.splitterLeft, false));
        EXPECT_EQ(l.toolbar, (ControlRect{0, 0, 1192, 43}));
        EXPECT_EQ(l.formSelector, c.selector);
        EXPECT_EQ(l.tree, c.tree);
        EXPECT_EQ(l.findBox, c.findBox);
        EXPECT_EQ(l.grid, c.grid);
        EXPECT_EQ(l.splitter, c.splitter);
    }
}

TEST(MainWindowLayout, FindBoxPushesOnlyTheGridDown) {
    MainWindowLayout off = layoutMainWindow(designed(304, false));
    MainWindowLayout on = layoutMainWindow(designed(304, true));
    // The 40-pixel find box takes the top of the grid area, so the grid starts at 83 and is 573
    // tall.
    EXPECT_EQ(on.grid.top, off.grid.top + 40);
    EXPECT_EQ(on.grid.height, off.grid.height - 40);
    EXPECT_EQ(on.grid.left, off.grid.left);
    EXPECT_EQ(on.grid.width, off.grid.width);
    EXPECT_EQ(on.tree, off.tree);
    EXPECT_EQ(on.findBox, off.findBox);
}

TEST(MainWindowLayout, TinyWindowGivesNoNegativeSizes) {
    // At 100 by 50, the grid's height would be 50 - 43 - 40, the tree's height 50 - 66 and the
    // grid's width 100 - 310. Each of these is held at 0.
    MainWindowMetrics m = designed(304, true);
    m.clientWidth = 100;
    m.clientHeight = 50;
    MainWindowLayout l = layoutMainWindow(m);
    for (const ControlRect& r :
         {l.toolbar, l.formSelector, l.findBox, l.tree, l.grid, l.splitter}) {
        EXPECT_GE(r.width, 0);
        EXPECT_GE(r.height, 0);
    }
    EXPECT_EQ(l.grid.width, 0);
    EXPECT_EQ(l.grid.height, 0);
    EXPECT_EQ(l.tree.height, 0);
}

TEST(MainWindowLayout, SplitterStaysInsideTheWindow) {
    // The left edge stays between 0 and the client width less the splitter width, here 1192 - 6 =
    // 1186.
    EXPECT_EQ(clampSplitterLeft(400, 1192, 6), 400);
    EXPECT_EQ(clampSplitterLeft(-30, 1192, 6), 0);
    EXPECT_EQ(clampSplitterLeft(1300, 1192, 6), 1186);
}

TEST(MainWindowLayout, WheelScrollsAnywhereStrictlyInsideTheWindow) {
    const ControlRect frame{100, 50, 800, 600};
    struct Case {
        int x, y, delta, notches;
    };
    // The frame's interior runs from x 101 to 899 and y 51 to 649. Inside it, a positive delta
    // gives 2 notches and a zero or negative one gives -2; outside it the result is 0.
    const Case cases[] = {
        {150, 100, 120, 2}, {150, 100, -120, -2}, {150, 100, 0, -2},  // inside: sign of delta
        {100, 100, 120, 0}, {900, 100, 120, 0},   {150, 50, 120, 0},  // on the edges: outside
        {150, 650, 120, 0}, {101, 51, 120, 2},    {899, 649, -120, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.delta);
        EXPECT_EQ(wheelNotchesFor(c.x, c.y, frame, c.delta), c.notches);
    }
}

TEST(MainWindowLayout, TheGridKeepsItsRoomAndTheSplitterComesBackWhenTheWindowWidens) {
    struct Case {
        int splitterLeft, clientWidth, shown;
    };
    // The cases imply the grid keeps 160 pixels: 304 + 6 + 160 = 470, so at 469 the splitter moves
    // to 303, and 900 in 1000 becomes 1000 - 6 - 160 = 834. At 326 the tree and the grid get 160
    // each. In narrower windows the splitter stops at 0.
    const Case cases[] = {
        {304, 1192, 304},                 // room enough
        {304, 470, 304},                  // exactly room for the grid
        {304, 469, 303},                  // the tree gives way
        {304, 326, 160},                  // the smallest window: tree and grid alike
        {900, 1000, 834}, {304, 100, 0},  // narrower than any window may be: nothing negative
        {0, 1192, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownSplitterLeft(c.splitterLeft, c.clientWidth, 6), c.shown)
            << c.splitterLeft << " in " << c.clientWidth;
    }

    MainWindowMetrics m = designed(304, true);
    const ClientSize minimum = minimumClientSize(m);
    m.clientWidth = minimum.width;
    m.clientHeight = minimum.height;
    // An over-wide splitter position is pulled back first, and only then is the smallest window
    // laid out.
    m.splitterLeft = shownSplitterLeft(1000, m.clientWidth, m.splitterWidth);
    const MainWindowLayout l = layoutMainWindow(m);
    // Everything lies inside the smallest window, the grid with room for a row and both bars.
    for (const ControlRect& r : {l.toolbar, l.formSelector, l.findBox, l.tree, l.grid, l.splitter})
        EXPECT_LE(r.left + r.width, minimum.width);
    EXPECT_GE(l.grid.width, kMinimumGridWidth);
    EXPECT_GE(l.tree.width, kMinimumGridWidth);
    EXPECT_GE(l.grid.height, 25 + 30 + 2 * 18);
    EXPECT_EQ(l.grid.top + l.grid.height, minimum.height);
}

TEST(MainWindowLayout, AnOwnedWindowOpensOverItsOwnerWhollyOnTheScreen) {
    const ControlRect screen{0, 0, 1280, 776};  // 1280x800 less a 24 pixel panel at the bottom
    struct Case {
        ControlRect owner;
        int width, height;
        ControlRect expected;
    };
    // Centring puts the window at the owner's left plus (owner width - width) / 2, e.g. 100 + 300
    // = 400. A position off the screen is pushed back inside, e.g. 700 + 323 = 1023 becomes 1280 -
    // 554 = 726. A window taller than the screen is pinned to its top.
    const Case cases[] = {
        {{100, 50, 1000, 700}, 400, 300, {400, 250, 400, 300}},          // centred over the owner
        {{700, 400, 1200, 700}, 554, 600, {1280 - 554, 176, 554, 600}},  // owner off the corner
        {{-500, -300, 800, 600}, 300, 200, {0, 0, 300, 200}},            // owner off the top left
        {{0, 0, 1280, 776}, 554, 900, {363, 0, 554, 900}},               // taller than the area
        {{1400, 900, 400, 300}, 200, 100, {1080, 676, 200, 100}},        // owner wholly off screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner.left << "," << c.owner.top);
        EXPECT_EQ(ownedWindowFrame(c.owner, c.width, c.height, screen), c.expected);
    }
    // The limits come from the screen that is passed in: the centred left of 1250 moves to that
    // screen's left edge, 1280.
    const ControlRect secondScreen{1280, 0, 1920, 1080};
    EXPECT_EQ(ownedWindowFrame({1200, 0, 400, 400}, 300, 300, secondScreen),
              (ControlRect{1280, 50, 300, 300}));
}
