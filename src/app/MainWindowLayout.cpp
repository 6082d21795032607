/*
 * Computes the rectangles of the main window's controls from client metrics. The left column holds
 * the form selector above the tree, the right pane holds the find box above the grid, and the
 * splitter sits between the two columns. Separate helpers clamp the splitter, give the minimum
 * client size, turn a wheel event into notches and centre an owned window.
 */
#include "app/MainWindowLayout.h"

#include <algorithm>

namespace {
ControlRect rect(int left, int top, int width, int height) {
    // A client smaller than its parts makes negative sizes, which become 0.
    return {left, top, std::max(0, width), std::max(0, height)};
}
}  // namespace

MainWindowLayout layoutMainWindow(const MainWindowMetrics& m) {
    MainWindowLayout l;
    const int W = m.clientWidth;
    const int H = m.clientHeight;
    const int rightPane = m.splitterLeft + m.splitterWidth;
    // The find box's rectangle is always computed; only the grid's top and height depend on its
    // visibility.
    const int findShift = m.findBoxVisible ? m.findBoxHeight : 0;
    l.toolbar = rect(0, 0, W, m.toolbarHeight);
    const int belowToolbar = l.toolbar.top + m.toolbarHeight;
    l.formSelector = rect(0, belowToolbar, m.splitterLeft, m.selectorHeight);
    l.findBox = rect(rightPane, belowToolbar, W - rightPane, m.findBoxHeight);
    l.tree = rect(0, belowToolbar + m.selectorHeight, m.splitterLeft,
                  H - belowToolbar - m.selectorHeight);
    l.grid = rect(rightPane, belowToolbar + findShift, W - rightPane, H - belowToolbar - findShift);
    l.splitter = rect(m.splitterLeft, l.formSelector.top, m.splitterWidth, H - l.formSelector.top);
    return l;
}

int clampSplitterLeft(int newLeft, int clientWidth, int splitterWidth) {
    // With clientWidth 800 and splitterWidth 5, a drag to 900 gives 795, keeping the splitter
    // inside the client.
    return std::max(0, std::min(newLeft, clientWidth - splitterWidth));
}

int shownSplitterLeft(int splitterLeft, int clientWidth, int splitterWidth) {
    // Unlike the drag clamp, this keeps kMinimumGridWidth free for the grid.
    return std::max(0, std::min(splitterLeft, clientWidth - splitterWidth - kMinimumGridWidth));
}

ClientSize minimumClientSize(const MainWindowMetrics& m) {
    // Header 25, one row 30, two bars of 18 and the frame.
    constexpr int kMinimumGridHeight = 25 + 30 + 2 * 18 + 4;
    return {2 * kMinimumGridWidth + m.splitterWidth,
            m.toolbarHeight + m.findBoxHeight + kMinimumGridHeight};
}

int wheelNotchesFor(int globalX, int globalY, const ControlRect& f, int delta) {
    // The comparisons are strict, so a point on the frame's border counts as outside.
    const bool inside = f.left < globalX && globalX < f.left + f.width && f.top < globalY &&
                        globalY < f.top + f.height;
    if (!inside) return 0;
    // Any positive delta gives 2 notches and any other delta gives -2, whatever its size.
    return delta > 0 ? 2 : -2;
}

ControlRect ownedWindowFrame(const ControlRect& owner, int width, int height,
                             const ControlRect& available) {
    // Centres, then clamps to the area. Centre 500, size 300 and area 0–600 give start 350, capped
    // at 300. When size exceeds the area, max makes it start at areaStart.
    auto place = [](int centre, int size, int areaStart, int areaSize) {
        const int start = centre - size / 2;
        return std::max(areaStart, std::min(start, areaStart + areaSize - size));
    };
    return {place(owner.left + owner.width / 2, width, available.left, available.width),
            place(owner.top + owner.height / 2, height, available.top, available.height), width,
            height};
}
