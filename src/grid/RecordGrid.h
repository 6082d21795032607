#pragma once
// The hand-painted record table of the main window: its own columns, rows, selection and scroll
// state, painted on five canvases (a container holding the header, the data area and two scroll
// bars drawn by hand). Rows and columns count from 1; hit tests give 0 when nothing is hit.
//
// Threads: the grid belongs to the thread that made it, the window's, and keeps no lock. Every
// operation checks that it is called from there and stops the program when it is not; a worker
// hands what it has for the grid to the window's thread instead.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grid/GridKeys.h"
#include "grid/GridListFields.h"
#include "grid/GridPointer.h"
#include "grid/GridRow.h"
#include "grid/GridSort.h"
#include "grid/OwnerThread.h"
#include "grid/PackedRows.h"
#include "grid/RowSelection.h"
#include "grid/ScrollBar.h"
#include "grid/TooltipWindow.h"
#include "lists/ListGrid.h"
#include "platform/Canvas.h"
#include "platform/UiYield.h"

struct GridCanvases {
    Canvas* header = nullptr;
    Canvas* data = nullptr;
    Canvas* container = nullptr;
    Canvas* hBar = nullptr;
    Canvas* vBar = nullptr;
};

enum class GridSelection { None, SingleRow, SeveralRows };

struct GridAttachOptions {
    int rowHeight = 0;         // 0: 30
    std::string dataFontName;  // GBK; empty: "宋体"
    int dataFontSize = 0;      // points; 0: 11
    GridSelection selection = GridSelection::SeveralRows;
};

enum class HeaderStyle { Normal, Hover, Pressed };
// Which header cells a drawing covers.
enum class HeaderCells { One, AndFollowing };

// A horizontal scroll: the left column set if given, then moved by delta and clamped.
struct ColumnScroll {
    std::optional<int> fromColumn = std::nullopt;  // the first repainted; none: the first shown
    std::optional<int> leftColumn = std::nullopt;
    int delta = 0;
    BarPart hotPart = BarPart::Track;
    HeaderStyle fromColumnStyle = HeaderStyle::Normal;
};

class RecordGrid : public ListGrid {
  public:
    RecordGrid();
    ~RecordGrid() override;
    RecordGrid(const RecordGrid&) = delete;
    RecordGrid& operator=(const RecordGrid&) = delete;

    // Binds the canvases and sets the geometry constants; fields describes the open list's
    // columns and may be null. The canvases, the tooltip host and fields must stay until detach.
    void attach(const GridCanvases& canvases, TooltipHost* tooltipHost, GridListFields* fields,
                const GridAttachOptions& options = {});
    // The window holding the canvases goes away: the grid destroys its tooltip window and forgets
    // the canvases and fields; rows and columns stay.
    void detach();
    void clearAll();

    // Container placement.
    int containerLeft() const;
    int containerTop() const;
    int containerWidth() const;
    int containerHeight() const;
    void setBounds(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                   std::optional<int> height);

    // Scrolling: set the first value if given, add delta, clamp, repaint.
    void scrollRows(std::optional<int> topRow = std::nullopt, BarPart hotPart = BarPart::Track,
                    int delta = 0);
    void scrollColumns(const ColumnScroll& scroll = {});
    void relayoutColumns() override;
    void scrollRowToBottom(int row);
    void scrollToEnd();
    void scrollToStart();
    void wheel(int notches);
    // Raw access: no clamping, no repaint.
    void setLeftColumnValue(int value);
    int leftColumnValue() const;
    void setTopRowValue(int value);
    int topRowValue() const;

    // Selection.
    void selectOnly(int row);
    enum class Selecting { Add, Only };
    void selectRow(int row, Selecting how = Selecting::Add);
    void selectAll();
    int copySelection(std::vector<int>& out) const;
    int firstSelectedRow() const;

    // Rows.
    int rowCount() const override;
    GridRow rowRecord(int row) const;
    int32_t rowBookmark(int row) const;
    std::string cellText(int row, int column) const;
    void setCellText(int row, int column, const std::string& text, Repaint repaint = Repaint::Now);
    void setRow(int row, const std::optional<std::vector<std::string>>& cells,
                std::optional<int32_t> bookmark, const RowChange& change = {}) override;
    void setRows(const std::vector<GridRow>& rows, Repaint repaint = Repaint::Now);
    void addRow(const std::vector<std::string>& cells, int32_t bookmark = 0,
                const RowChange& change = {}) override;
    void addRowViews(const std::vector<std::string_view>& cells, int32_t bookmark,
                     const RowChange& change) override;
    void insertRow(int position, const std::vector<std::string>& cells, int32_t bookmark = 0,
                   const RowChange& change = {});
    void removeRow(int row, Repaint repaint = Repaint::Now);
    void clearRows(Repaint repaint = Repaint::Now) override;
    // Counts the times all rows were cleared or replaced at once (another list shown, a reload):
    // a bookmark taken before then may name a record of another list.
    uint64_t rowsReplaced() const;

    // Columns.
    int columnCount() const override;
    void setColumns(const std::vector<GridColumn>& columns, Repaint repaint = Repaint::Now);
    void addColumn(const std::string& title, std::optional<int> width = std::nullopt,
                   const ColumnAddition& addition = {}) override;
    void insertColumn(int position, const std::string& title,
                      std::optional<int> width = std::nullopt, Repaint repaint = Repaint::Now);
    void removeColumn(int column, Repaint repaint = Repaint::Now);
    void clearColumns(Repaint repaint = Repaint::Now) override;
    std::string columnTitle(int column) const;
    void setColumnTitle(int column, const std::string& title, Repaint repaint = Repaint::Now,
                        HeaderStyle style = HeaderStyle::Normal);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width, Repaint repaint = Repaint::Now);
    int autoFitColumns(const ColumnFit& fit = {}) override;
    void growColumnsToRows(int first, int last) override;

    // Geometry.
    int visibleRowCount() const;
    int visibleColumnCount() const;
    int columnLeft(int column) const;
    int columnRight(int column) const;
    int columnAt(int x) const;
    int rowAt(int y) const;
    int rowHeight() const;
    int headerHeight() const;
    int barThickness() const { return kBarThickness; }
    int glyphWidth() const;
    int glyphHeight() const;
    int measureGlyphWidth(const std::string& fontName, int pointSize);
    int measureGlyphHeight(const std::string& fontName, int pointSize);

    // Drawing; a column argument of 0 means all columns.
    void prepareCanvases();
    int drawHeader(int column, HeaderStyle style, HeaderCells cells = HeaderCells::One);
    void drawHeaderTitle(int column);
    void drawRows(int fromColumn);
    // A row of the view with its cells, a blank one past the last row, or the strip below the
    // view's rows.
    enum class ViewRow { Filled, Blank, BelowRows };
    void drawViewRow(int viewRow, int column, int fromColumn, ViewRow kind = ViewRow::Filled);
    std::string cellDisplayText(int row, int column) const;
    void drawColumnLines(int fromColumn);
    // Decides which bars show for the rows, columns and size, places them when that changed (or
    // when force) and draws their thumbs.
    enum class BarPlacing { IfChanged, Always };
    void updateBars(BarPlacing placing);
    void placeBars();
    void applyBarVisibility();
    void drawVBar(BarPart hotPart);
    void drawHBar(BarPart hotPart);
    void drawVThumb(int x1, int y1, int x2, int y2);

    // Bar state as last drawn (the pointer hit tests read it).
    bool vBarShown() const;
    bool hBarShown() const;
    int vThumbTop() const;
    int vThumbBottom() const;
    int hThumbLeft() const;
    int hThumbRight() const;
    int vTrackLength() const;
    int hTrackLength() const;

    // The cell's text without a copy; valid until the grid changes (so never across a yield).
    std::string_view cellView(int row, int column) const;
    // The row's cells of the grid's columns, for a scan of the whole row at once; valid until the
    // grid changes.
    RowBytes rowBytes(int row) const;
    // New row order: row i receives the row that was number order[i - 1]; order must be a
    // permutation of 1 … rowCount (anything else changes nothing). Empties the selection; no
    // repaint.
    void reorderRows(const std::vector<int>& order);

  private:
    class PaintBatch;
    bool validRow(int row) const;
    bool validColumn(int column) const;
    int dataWidth() const;
    int dataHeight() const;
    void fitRowToColumns(size_t pos);
    void fitRowsToColumns();
    // Every row gains an empty cell at column (0: at the end), or loses it.
    enum class CellReshape { Insert, Remove };
    void reshapeCells(int column, CellReshape reshape);
    void releaseSortMemory();
    // The widths autoFitColumns gives a column for its title and for the cell of row pos.
    int titleFitWidth(int column) const;
    int cellFitWidth(size_t pos, int column) const;
    // The data font's advance of every Latin character, measured once; a double-byte character
    // takes a glyph's width.
    void measureCharacterWidths();
    int drawnTextWidth(std::string_view text) const;
    void decideBars();
    // What a bar scrolls: rows for the vertical one, columns for the horizontal one.
    bool isVertical(const ScrollBar& bar) const { return &bar == &vBar_; }
    int itemsAlong(const ScrollBar& bar) const;
    int firstAlong(const ScrollBar& bar) const;
    void scrollAlong(const ScrollBar& bar, int first, BarPart hotPart);
    void drawBar(ScrollBar& bar, BarPart hotPart);
    void barPressed(ScrollBar& bar, int along, int across);
    void barPointerMoved(ScrollBar& bar, int along);
    void barReleased(ScrollBar& bar);
    void barRightPressed(ScrollBar& bar, int along, int across);

    static constexpr int kBarThickness = ScrollBar::kThickness;
    static constexpr int kHeaderHeight = 25;

    OwnerThread windowThread_;
    uint64_t rowsReplaced_ = 0;

    Canvas* headerCanvas_;
    Canvas* dataCanvas_;
    Canvas* container_;
    ScrollBar hBar_;
    ScrollBar vBar_;
    GridListFields* fields_ = nullptr;

    PackedRows rows_;
    // Kept between the sorts of the rows shown, given up when other rows replace them.
    SortBuffers sortBuffers_;
    std::vector<GridColumn> columns_;
    int rowHeight_ = 30;
    int topRow_ = 0;
    int leftColumn_ = 0;
    // The bars as last placed: placing again is needed only when this changes.
    struct BarPlacement {
        bool vShown = false;
        bool hShown = false;
        int width = -1;
        int height = -1;
        bool operator==(const BarPlacement&) const = default;
    };
    BarPlacement lastBars_;
    // What the thumbs were last drawn for.
    struct BarContent {
        int rows = -1;
        int visibleRows = -1;
        int topRow = -1;
        int columns = -1;
        int visibleColumns = -1;
        int leftColumn = -1;
        bool operator==(const BarContent&) const = default;
    };
    BarContent lastBarContent_;
    int glyphWidth_ = 0;
    int glyphHeight_ = 0;
    std::array<uint8_t, 128> latinWidths_{};
    std::string dataFontName_;
    int dataFontSize_ = 11;
    RowSelection selection_;
    TooltipWindow tooltip_;
    GridSelection selectionMode_ = GridSelection::SeveralRows;

    // Pointer interaction state, kept by the pointer handlers.
    bool inBorderZone_ = false;
    int resizeStartX_ = 0;
    int resizeColumn_ = 0;
    int resizeStartWidth_ = 0;
    int hoverColumn_ = 0;
    int pressRow_ = 0;
    int currentRow_ = 0;
    int anchorRow_ = 0;  // where a Shift selection by the keys started
    int currentColumn_ = 1;

    // ---- Sorting (RecordGridSort.cpp) and pointer handling (RecordGridPointer.cpp) ----
  public:
    // Reorders the rows by one column (key kinds in grid/GridSort.h), empties the selection and
    // repaints. The sort lets the window process events as it goes (setUiYield); a sort asked for
    // meanwhile is refused, and if the row count changes meanwhile it gives up without reordering.
    void sortByColumn(int column, bool ascending, int keyKind);
    // True while a sort runs: commands that would change the rows refuse or wait.
    bool sortRunning() const { return sortRunning_; }
    void setUiYield(UiYield yield,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(10));

    void setPointerHooks(GridPointerHooks hooks);
    // Canvas events; x, y relative to the canvas that reports them, keyState of KeyState flags.
    void dataCanvasPressed(int x, int y);
    void dataCanvasReleased(int x, int y, int keyState);
    void dataCanvasRightPressed(int x, int y, int keyState);
    void headerCanvasPressed(int x, int y);
    // The steps they are made of; the main window also forwards its own pointer moves and left
    // releases, converted to data canvas coordinates, to dataPointerMoved and dataReleased.
    void dataPressed(int x, int y);
    void dataReleased(int x, int y, int keyState);
    void dataPointerMoved(int x, int y, int keyState);
    void headerPointerMoved(int x, int y);
    bool isInBorderZone() const;
    void headerPressed(int x, int y);
    void headerReleased(int x, int y);
    BarPart vBarPartAt(int x, int y) const;
    BarPart hBarPartAt(int x, int y) const;
    void vBarPressed(int x, int y);
    void vBarReleased();
    void vBarPointerMoved(int x, int y);
    void vBarRightPressed(int x, int y);
    void vBarRightReleased();
    void hBarPressed(int x, int y);
    void hBarReleased();
    void hBarPointerMoved(int x, int y);
    void hBarRightPressed(int x, int y);
    void hBarRightReleased();

    // ---- The keyboard (RecordGridKeys.cpp) ----
    // The cell the keyboard works on: the last clicked, its row moved by the keys. The current row
    // is a selected one (the first selected when the last clicked is not), 0 when none is.
    void setCurrentCell(int row, int column);
    int currentRow() const;
    int currentColumn() const;
    // Moves the current row and keeps it in view; extend selects from where the Shift selection
    // started. The entry panel takes the record as after a click.
    void keyPressed(GridKey key, bool extend);
    // The selected rows whole, as Alt+right-click copies them; false when none is selected.
    bool copySelectedRows();
    // What the current cell offers: its copy, its row's copy, and for a link its copy and opening.
    std::vector<CellCommand> cellCommands() const;
    CellPlace currentCellPlace() const;
    void runCellCommand(CellCommand command);

  private:
    void refreshTooltip(int column, int row);
    void selectDraggedRows(int row, int keyState);
    std::string selectedRowsText() const;

    GridPointerHooks pointerHooks_;
    GridPointerState pointer_;
    UiYield uiYield_;
    std::chrono::milliseconds uiYieldInterval_{10};
    bool sortRunning_ = false;
};
