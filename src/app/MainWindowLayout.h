#pragma once
// Where the main window's children go for a given client size, splitter position and find box.
// The window only moves its widgets to these rectangles.

struct ControlRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ControlRect&) const = default;
};

struct MainWindowMetrics {
    int clientWidth = 0;
    int clientHeight = 0;
    int toolbarHeight = 43;
    int selectorHeight = 23;
    int splitterLeft = 304;
    int splitterWidth = 6;
    int findBoxHeight = 40;
    bool findBoxVisible = false;
};

struct MainWindowLayout {
    ControlRect toolbar;
    ControlRect formSelector;
    ControlRect findBox;
    ControlRect tree;
    ControlRect grid;
    ControlRect splitter;
};

// Widths and heights that would come out negative in a tiny window are 0.
MainWindowLayout layoutMainWindow(const MainWindowMetrics& m);

// A splitter dragged past either edge stays inside the client area.
int clampSplitterLeft(int newLeft, int clientWidth, int splitterWidth);

// The narrowest the grid gets beside the splitter: room for its buttons, bars and a column.
constexpr int kMinimumGridWidth = 160;
// Where the splitter stands in a client area this wide: where it was put, unless the grid would
// get narrower than kMinimumGridWidth; the tree gives way first. The position put stays stored, so
// the splitter goes back once the window is wide enough.
int shownSplitterLeft(int splitterLeft, int clientWidth, int splitterWidth);

// The smallest client area at which every control stays reachable: a tree pane and the grid each
// kMinimumGridWidth wide beside the splitter; the toolbar, the selector, the find box when shown
// and a grid with its header, a row and both bars.
struct ClientSize {
    int width = 0;
    int height = 0;
};
ClientSize minimumClientSize(const MainWindowMetrics& m);

// The grid scrolls for a wheel turned anywhere over the window, so the test is the window's outer
// rectangle (borders excluded): 2 notches up for a turn away from the user, -2 otherwise, 0 when
// the pointer is outside.
int wheelNotchesFor(int globalX, int globalY, const ControlRect& windowFrame, int delta);

// Where a window the main window owns (the designer, the entry panel) opens: centred over the
// owner's frame, then moved as little as needed to lie wholly inside the screen's available area
// (its top-left corner kept inside when it is larger than the area). Frames include decorations.
ControlRect ownedWindowFrame(const ControlRect& ownerFrame, int width, int height,
                             const ControlRect& available);
