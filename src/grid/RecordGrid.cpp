// Rows, columns and selection.
#include "grid/RecordGrid.h"

#include <algorithm>

#include "grid/NullCanvas.h"
#include "platform/TextCodec.h"

// Every canvas pointer and both scroll bars start on the shared do-nothing canvas, so drawing
// calls made before real canvases are set go nowhere instead of through null.
RecordGrid::RecordGrid()
    : headerCanvas_(&nullCanvas()),
      dataCanvas_(&nullCanvas()),
      container_(&nullCanvas()),
      hBar_(ScrollBar::Axis::Horizontal, nullCanvas()),
      vBar_(ScrollBar::Axis::Vertical, nullCanvas()) {}

RecordGrid::~RecordGrid() {
    // clearAll checks the owner thread, so the grid must be destroyed on the thread that made it,
    // or the program aborts.
    clearAll();
}

bool RecordGrid::validRow(int row) const {
    // Grid rows are 1-based, running from 1 to the row count, and their PackedRows positions are
    // row − 1.
    return row >= 1 && static_cast<size_t>(row) <= rows_.size();
}

bool RecordGrid::validColumn(int column) const {
    return column >= 1 && static_cast<size_t>(column) <= columns_.size();
}

void RecordGrid::clearAll() {
    windowThread_.check(__func__);
    // The selection goes first, then rows and columns with repainting deferred; clearRows also
    // resets topRow_.
    selection_.clear();
    clearRows(Repaint::Later);
    clearColumns(Repaint::Later);
}

// Selection.

void RecordGrid::selectOnly(int row) {
    windowThread_.check(__func__);
    selection_.clear();
    selection_.add(row);
}

void RecordGrid::selectRow(int row, Selecting how) {
    windowThread_.check(__func__);
    if (how == Selecting::Only) selection_.clear();
    // An out-of-range row is ignored, but with Selecting::Only the old selection is still dropped
    // first.
    if (validRow(row)) selection_.add(row);
}

void RecordGrid::selectAll() {
    windowThread_.check(__func__);
    selection_.setRange(1, rowCount());
    scrollRows();
}

int RecordGrid::copySelection(std::vector<int>& out) const {
    windowThread_.check(__func__);
    out = selection_.numbers();
    return selection_.size();
}

int RecordGrid::firstSelectedRow() const {
    windowThread_.check(__func__);
    return selection_.empty() ? -1 : selection_.numbers().front();
}

// Rows.

int RecordGrid::rowCount() const {
    windowThread_.check(__func__);
    return static_cast<int>(rows_.size());
}

GridRow RecordGrid::rowRecord(int row) const {
    windowThread_.check(__func__);
    // An invalid row gives an empty GridRow instead of failing.
    return validRow(row) ? rows_.row(row - 1) : GridRow{};
}

int32_t RecordGrid::rowBookmark(int row) const {
    windowThread_.check(__func__);
    return validRow(row) ? rows_.bookmark(row - 1) : 0;
}

std::string RecordGrid::cellText(int row, int column) const {
    windowThread_.check(__func__);
    // The view is copied so that the result outlives later changes to the rows.
    return std::string(cellView(row, column));
}

std::string_view RecordGrid::cellView(int row, int column) const {
    windowThread_.check(__func__);
    // Only the column's lower bound is checked; a column past the row's stored cells reads as
    // empty through PackedRows::cell.
    if (!validRow(row) || column < 1) return {};
    return rows_.cell(row - 1, column - 1);
}

RowBytes RecordGrid::rowBytes(int row) const {
    windowThread_.check(__func__);
    // An invalid row gives a RowBytes with no cells, whose bytes() view is empty.
    if (!validRow(row)) return {nullptr, nullptr, 0, 0};
    // The scan is limited to the grid's column count, so stored cells past the last column stay
    // out of the bytes.
    return rows_.rowBytes(row - 1, columns_.size());
}

void RecordGrid::setCellText(int row, int column, const std::string& text, Repaint repaint) {
    windowThread_.check(__func__);
    if (!validRow(row) || column < 1) return;
    // setCell writes only into an existing cell. A repaint follows only for a row on screen: with
    // topRow_ 10 and 20 visible rows, only rows 11 through 30 repaint.
    rows_.setCell(row - 1, column - 1, text);
    // A cell far out of view has nothing to redraw.
    if (repaint == Repaint::Now && row > topRow_ && row <= topRow_ + visibleRowCount())
        scrollRows();
}

void RecordGrid::fitRowToColumns(size_t pos) {
    // Cuts or pads the row to the column count; PackedRows leaves a row alone when its count
    // already matches.
    rows_.fitCells(pos, columns_.size());
}

void RecordGrid::setRow(int row, const std::optional<std::vector<std::string>>& cells,
                        std::optional<int32_t> bookmark, const RowChange& change) {
    windowThread_.check(__func__);
    if (!validRow(row)) return;
    // Cells come first, then the bookmark, then fitting, so with fitToColumns a cells vector of
    // any length still ends at the column count.
    if (cells) rows_.setCells(row - 1, *cells);
    if (bookmark) rows_.setBookmark(row - 1, *bookmark);
    if (change.fitToColumns) fitRowToColumns(row - 1);
    if (change.repaint == Repaint::Now) scrollRows();
}

void RecordGrid::setRows(const std::vector<GridRow>& rows, Repaint repaint) {
    windowThread_.check(__func__);
    // rowsReplaced_ rises with every wholesale replacement, so a caller holding an older count can
    // tell that its rows were swapped out.
    ++rowsReplaced_;
    rows_.assign(rows);
    // The sort memory was sized for the previous list; it is dropped unless a sort is running.
    releaseSortMemory();
    if (repaint == Repaint::Now) scrollRows(0);
}

void RecordGrid::addRow(const std::vector<std::string>& cells, int32_t bookmark,
                        const RowChange& change) {
    windowThread_.check(__func__);
    // Appends at position count + 1, the one place past the last row that insertRow accepts.
    insertRow(static_cast<int>(rows_.size()) + 1, cells, bookmark, change);
}

void RecordGrid::addRowViews(const std::vector<std::string_view>& cells, int32_t bookmark,
                             const RowChange& change) {
    windowThread_.check(__func__);
    // Views are taken and copied by encode, so the caller's strings need only live through this
    // call.
    rows_.insert(rows_.size(), cells, change.fitToColumns ? columns_.size() : cells.size(),
                 bookmark);
    if (change.repaint == Repaint::Now) scrollRows();
}

void RecordGrid::insertRow(int position, const std::vector<std::string>& cells, int32_t bookmark,
                           const RowChange& change) {
    windowThread_.check(__func__);
    // Positions 1 to count + 1 are accepted; any other position changes nothing.
    if (position < 1 || static_cast<size_t>(position) > rows_.size() + 1) return;
    rows_.insert(position - 1, cells, change.fitToColumns ? columns_.size() : cells.size(),
                 bookmark);
    if (change.repaint == Repaint::Later) return;
    if (change.scrollToEnd) {
        this->scrollToEnd();
    } else {
        scrollRows();
    }
}

void RecordGrid::removeRow(int row, Repaint repaint) {
    windowThread_.check(__func__);
    if (!validRow(row)) return;
    rows_.erase(row - 1);
    selection_.remove(row);
    if (repaint == Repaint::Now) scrollRows();
}

void RecordGrid::clearRows(Repaint repaint) {
    windowThread_.check(__func__);
    // Unlike setRows, this also clears the selection and resets topRow_, since no row remains.
    ++rowsReplaced_;
    rows_.clear();
    releaseSortMemory();
    selection_.clear();
    topRow_ = 0;
    if (repaint == Repaint::Now) scrollRows(0);
}

void RecordGrid::releaseSortMemory() {
    // A sort that runs meanwhile still works in them; it gives up when it resumes.
    if (!sortRunning_) sortBuffers_.release();
}

uint64_t RecordGrid::rowsReplaced() const {
    windowThread_.check(__func__);
    return rowsReplaced_;
}

void RecordGrid::reorderRows(const std::vector<int>& order) {
    windowThread_.check(__func__);
    // A list of the wrong length is refused before any work.
    if (order.size() != rows_.size()) return;
    std::vector<int32_t> positions;
    positions.reserve(order.size());
    std::vector<bool> seen(order.size());
    for (int row : order) {
        // Entries are 1-based row numbers, and any out-of-range or repeated number leaves rows and
        // selection unchanged. With 3 rows, {3,1,2} moves old row 3 to the top, while {3,3,1} is
        // refused at its second 3.
        if (!validRow(row) || seen[row - 1]) return;  // not a permutation: keep the order
        seen[row - 1] = true;
        positions.push_back(row - 1);
    }
    rows_.reorder(positions);
    // The selection is cleared because its numbers would now name other rows.
    selection_.clear();
}

// Columns.

int RecordGrid::columnCount() const {
    windowThread_.check(__func__);
    return static_cast<int>(columns_.size());
}

void RecordGrid::fitRowsToColumns() {
    // One pass over every row; rows already at the column count make no new block.
    for (size_t pos = 0; pos < rows_.size(); ++pos) fitRowToColumns(pos);
}

void RecordGrid::reshapeCells(int column, CellReshape reshape) {
    // column is 1-based and every row gets the same change; PackedRows leaves a row alone when it
    // is too short for the index.
    for (size_t pos = 0; pos < rows_.size(); ++pos) {
        if (reshape == CellReshape::Remove) {
            rows_.removeCell(pos, column - 1);
        } else {
            rows_.insertEmptyCell(pos, column - 1);
        }
    }
}

void RecordGrid::setColumns(const std::vector<GridColumn>& columns, Repaint repaint) {
    windowThread_.check(__func__);
    // The rows are then cut or padded to the new column count, so cells past it are lost.
    columns_ = columns;
    fitRowsToColumns();
    if (repaint == Repaint::Now) scrollColumns({.leftColumn = 0});
}

void RecordGrid::addColumn(const std::string& title, std::optional<int> width,
                           const ColumnAddition& addition) {
    windowThread_.check(__func__);
    columns_.push_back({width.value_or(GridColumn::kDefaultWidth), title});
    // Unless reshapeRows is Now, rows stay a cell short, and the missing cell reads as empty
    // through cellView.
    if (addition.reshapeRows == Repaint::Now) fitRowsToColumns();
    if (addition.repaint == Repaint::Now) scrollColumns({.fromColumn = columnCount()});
}

void RecordGrid::insertColumn(int position, const std::string& title, std::optional<int> width,
                              Repaint repaint) {
    windowThread_.check(__func__);
    // Positions 1 to count + 1 are accepted, the last one appending.
    if (position < 1 || position > columnCount() + 1) return;
    columns_.insert(columns_.begin() + (position - 1),
                    {width.value_or(GridColumn::kDefaultWidth), title});
    // Each row gets an empty cell at the new column's place, so the existing cells keep their
    // columns.
    reshapeCells(position, CellReshape::Insert);
    if (repaint == Repaint::Now) scrollColumns({.fromColumn = position});
}

void RecordGrid::removeColumn(int column, Repaint repaint) {
    windowThread_.check(__func__);
    if (!validColumn(column)) return;
    columns_.erase(columns_.begin() + (column - 1));
    // Drops that cell from every row, shifting the later cells left along with their columns.
    reshapeCells(column, CellReshape::Remove);
    if (repaint == Repaint::Now) scrollColumns({.fromColumn = column});
}

void RecordGrid::clearColumns(Repaint repaint) {
    windowThread_.check(__func__);
    columns_.clear();
    // With no columns left, fitting empties every row's cells.
    fitRowsToColumns();
    leftColumn_ = 0;
    if (repaint == Repaint::Now) scrollColumns({.leftColumn = 0});
}

std::string RecordGrid::columnTitle(int column) const {
    windowThread_.check(__func__);
    return validColumn(column) ? columns_[column - 1].title : std::string();
}

void RecordGrid::setColumnTitle(int column, const std::string& title, Repaint repaint,
                                HeaderStyle style) {
    windowThread_.check(__func__);
    if (!validColumn(column)) return;
    columns_[column - 1].title = title;
    // Only that column's header is redrawn, in the given style.
    if (repaint == Repaint::Now) drawHeader(column, style);
}

int RecordGrid::columnWidth(int column) const {
    windowThread_.check(__func__);
    return validColumn(column) ? columns_[column - 1].width : 0;
}

void RecordGrid::setColumnWidth(int column, int width, Repaint repaint) {
    windowThread_.check(__func__);
    if (!validColumn(column)) return;
    columns_[column - 1].width = width;
    if (repaint == Repaint::Now) scrollColumns({.fromColumn = column});
}
