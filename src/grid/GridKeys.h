#pragma once
// What the grid does for the keyboard: keys that move the current row, and the commands offered
// for the current cell (the keyboard's stand-ins for the right click, Alt+right-click and
// Alt+click, which window managers often take for themselves).

enum class GridKey { Up, Down, PageUp, PageDown, Home, End };

enum class CellCommand { CopyCell, CopyRow, CopyLink, OpenLink };

// Where the current cell lies on the data canvas, for a menu to open beside it.
struct CellPlace {
    int x = 0;
    int y = 0;
};
