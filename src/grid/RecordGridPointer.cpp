// How the grid answers the pointer: row selection, column-border drags, header feedback and sort
// clicks, the hand-drawn scroll bars, right-button copying, tooltips and the link action.
#include <string>
#include <vector>

#include "fields/FieldModel.h"
#include "fields/FieldText.h"
#include "grid/GridArithmetic.h"
#include "grid/GridPaintBatch.h"
#include "grid/GridSort.h"
#include "grid/RecordGrid.h"
#include "links/CellLinks.h"
#include "platform/GbkText.h"
#include "platform/TextCodec.h"

namespace {

// Tooltip text is cut to this many characters by leftCharacters.
constexpr int kTooltipCharacters = 1000;

// Calls visit(i) for every i from first to last inclusive, stepping toward last.
template <class Visit>
void forRange(int first, int last, Visit visit) {
    // Both ends are visited in either direction, so first == last visits a single row.
    const int step = first <= last ? 1 : -1;
    for (int i = first;; i += step) {
        visit(i);
        if (i == last) break;
    }
}

// Integer and decimal fields sort by leading integer, both date-time kinds as dates, and every
// other type by bytes.
int sortKeyKindOf(int32_t fieldType) {
    switch (fieldType) {
        case FieldType::Integer:
        case FieldType::Decimal:
            return SortKeyKind::LeadingInteger;
        case FieldType::DateTime:
        case FieldType::FreeDateTime:
            return SortKeyKind::DateTime;
        default:
            return SortKeyKind::Bytes;
    }
}

}  // namespace

void RecordGrid::setPointerHooks(GridPointerHooks hooks) {
    windowThread_.check(__func__);
    // The hooks are replaced as a whole; any of them may be empty, and callers check each one
    // before using it.
    pointerHooks_ = std::move(hooks);
}

// Left button on the data canvas.

void RecordGrid::dataCanvasPressed(int x, int y) {
    headerCanvas_->takeFocus();
    dataPressed(x, y);
}

// Only the row is recorded; dataReleased compares it with the row under the release.
void RecordGrid::dataPressed(int, int y) {
    windowThread_.check(__func__);
    pressRow_ = rowAt(y);
}

// In SeveralRows mode a release changes the selection only on the row that was pressed, since
// drags are handled by selectDraggedRows; it then ends any bar drag, and any column resize begun
// in the header, with y moved into header coordinates.
void RecordGrid::dataReleased(int x, int y, int keyState) {
    {
        PaintBatch batch(*this);
        const int row = rowAt(y);
        if (selectionMode_ == GridSelection::None) {
            selection_.clear();
            scrollRows();
        } else if (selectionMode_ == GridSelection::SingleRow) {
            selectRow(row, Selecting::Only);
            scrollRows();
        } else if (row == pressRow_) {
            int first = 0;
            // Ctrl alone keeps the selection and adds the row; Shift alone first records the first
            // selected row as the start of a range. Key states are compared exactly, so Ctrl+Shift
            // acts as neither.
            if (keyState != KeyState::Ctrl) {
                if (keyState == KeyState::Shift && !selection_.empty())
                    first = selection_.numbers().front();
                selection_.clear();
            }
            if (keyState == KeyState::Shift && first != 0) {
                // Example: with row 3 first in the selection, a Shift-click on 7 selects rows 3 to
                // 7, with 7 current and 3 as the anchor.
                forRange(first, pressRow_, [&](int r) { selectRow(r); });
                currentRow_ = pressRow_;
                anchorRow_ = first;
            } else {
                selectRow(pressRow_);
                selection_.sortAscending();
                // Column 0 leaves the current column alone; it is set from the pointer just below.
                setCurrentCell(pressRow_, 0);
            }
            if (const int column = columnAt(x); column >= 1) currentColumn_ = column;
            scrollRows();
        }
        pressRow_ = 0;
    }
    vBarReleased();
    hBarReleased();
    if (resizeStartX_ >= 1) headerReleased(x, y + headerHeight());
}

// After the selection has settled, reports the first selected record, then runs the link action of
// the clicked cell when its field is a link type; suppressLinkAction skips this for one release
// only and is reset here.
void RecordGrid::dataCanvasReleased(int x, int y, int keyState) {
    dataReleased(x, y, keyState);
    const int first = firstSelectedRow();
    if (first != -1 && pointerHooks_.selectedRecordChosen)
        pointerHooks_.selectedRecordChosen(rowRecord(first).bookmark);
    if (pointer_.suppressLinkAction) {
        pointer_.suppressLinkAction = false;
        return;
    }
    const GridPointerHooks& h = pointerHooks_;
    if (!fields_ || !h.shell || !h.clipboard || !h.beep || !h.keys) return;
    const int column = columnAt(x);
    const int row = rowAt(y);
    if (column < 1 || row < 1 || column > columnCount() || row > rowCount()) return;
    const int32_t type = fields_->fieldType(column);
    if (!isLinkType(type)) return;
    LinkServices services{*h.shell, *h.clipboard, *h.beep, *h.keys};
    linkValueAction(type, fields_->storedValue(rowRecord(row).bookmark, column), services);
}

// Pointer moves over the data canvas: tooltip, bars, end of header feedback, drag selection.

void RecordGrid::refreshTooltip(int column, int row) {
    // A link cell's tooltip shows a prompt and the target built from the first three parts of its
    // stored value; a cell whose drawn text was cut to end in ".." shows its full text; any other
    // cell has its tooltip removed.
    std::string text;
    if (column >= 1 && column <= columnCount() && row >= 1 && row <= rowCount()) {
        const int32_t type = fields_ ? fields_->fieldType(column) : 0;
        if (isLinkType(type)) {
            std::vector<std::string> p =
                splitValue(fields_->storedValue(rowRecord(row).bookmark, column), 3);
            text = GBK("点击打开或按住Alt键点击复制：") + linkTarget(type, p[0], p[1], p[2]);
        } else if (cellDisplayText(row, column).ends_with("..")) {
            text = cellText(row, column);
        }
    }
    windowThread_.check(__func__);
    tooltip_.removeTool(*dataCanvas_);
    if (!text.empty()) tooltip_.addTool(*dataCanvas_, leftCharacters(text, kTooltipCharacters));
}

void RecordGrid::dataPointerMoved(int x, int y, int keyState) {
    if (x != pointer_.lastDataX || y != pointer_.lastDataY) {
        const int column = columnAt(x);
        const int row = rowAt(y);
        const bool pressing = pressRow_ != 0;
        // The tooltip is rebuilt only when the cell under the pointer changes; while a row is
        // pressed, only a change of column counts.
        if (column != pointer_.hoverColumn || (row != pointer_.hoverRow && !pressing)) {
            pointer_.hoverColumn = column;
            pointer_.hoverRow = row;
            refreshTooltip(column, row);
        }
        pointer_.lastDataX = x;
        pointer_.lastDataY = y;
    }

    // From here the work runs on every move, even when the position has not changed.
    PaintBatch batch(*this);
    if (columnCount() == 0) return;
    updateBars(BarPlacing::IfChanged);
    // Bar positions are relative to the container; the data canvas lies barThickness + 6 (the
    // header height less one) below the container's top.
    const int dataTop = kBarThickness + 6;
    const Canvas& v = vBar_.canvas();
    const Canvas& h = hBar_.canvas();
    // The pointer position is turned into each bar's own coordinates before it is passed on.
    if (vBar_.shown) vBarPointerMoved(x - v.left(), y - v.top() + dataTop);
    if (hBar_.shown) hBarPointerMoved(x - h.left(), y - h.top() + dataTop);
    // A column resize in progress keeps following the pointer over the data canvas.
    if (resizeStartX_ != 0) {
        headerPointerMoved(x, y + headerHeight());
    } else {
        if (hoverColumn_ > 0) {
            drawHeader(hoverColumn_, HeaderStyle::Normal);
            hoverColumn_ = 0;
        }
        headerCanvas_->setCursor(CanvasCursor::Arrow);
        inBorderZone_ = false;
        // Passing -1, -1 stores an impossible position, so the next real header move is not
        // skipped as unchanged.
        headerPointerMoved(-1, -1);
    }
    if (pressRow_ > 0) {
        const int row = rowAt(y);
        if (row != pointer_.lastDragRow) selectDraggedRows(row, keyState);
    }
}

void RecordGrid::selectDraggedRows(int row, int keyState) {
    // Stored first, so further moves within the same row select nothing again.
    pointer_.lastDragRow = row;
    if (selectionMode_ == GridSelection::None) return;
    if (selectionMode_ == GridSelection::SingleRow) {
        selectRow(row, Selecting::Only);
    } else if (row > 0) {
        // Without Ctrl or Shift the selection is exactly the dragged range; with them ranges add.
        if (keyState != KeyState::Ctrl && keyState != KeyState::Shift) selection_.clear();
        forRange(pressRow_, row, [&](int r) { selectRow(r); });
    }
    // Resting on the top visible row scrolls up one row and on the last visible row down one: with
    // topRow_ 10 and 20 visible rows, row 11 scrolls up and row 30 down.
    if (row == topRow_ + 1) {
        scrollRows(std::nullopt, BarPart::Track, -1);
    } else if (row - topRow_ >= visibleRowCount()) {
        scrollRows(std::nullopt, BarPart::Track, 1);
    } else {
        scrollRows();
    }
}

// Right button on the data canvas: copying.

std::string RecordGrid::selectedRowsText() const {
    windowThread_.check(__func__);
    std::string text;
    bool firstRow = true;
    // Rows are written in selection order, cells joined by commas and rows by CRLF, with no
    // quoting.
    for (int row : selection_.numbers()) {
        if (!firstRow) text += "\r\n";
        firstRow = false;
        for (int c = 1; c <= columnCount(); ++c) {
            if (c > 1) text += ',';
            text += cellView(row, c);
        }
    }
    return text;
}

void RecordGrid::dataCanvasRightPressed(int x, int y, int keyState) {
    std::vector<int> selected;
    // When copySelection gives fewer than 2, the row under the pointer is selected as a left click
    // would select it; a larger selection is kept for copying.
    if (copySelection(selected) < 2) {
        // Select the row under the pointer as a left click would, without opening its link.
        pointer_.suppressLinkAction = true;
        dataCanvasPressed(x, y);
        dataCanvasReleased(x, y, keyState);
    }
    std::string text;
    // Alt alone copies every selected row; any other key state copies the clicked cell and makes
    // its column current.
    if (keyState == KeyState::Alt) {
        // Nothing selected (a click below the rows): the clipboard keeps what it holds.
        if (firstSelectedRow() == -1) return;
        text = selectedRowsText();
    } else {
        const int column = columnAt(x);
        const int row = rowAt(y);
        if (column < 1 || row < 1 || column > columnCount() || row > rowCount()) return;
        currentColumn_ = column;
        text = cellText(row, column);
    }
    if (pointerHooks_.clipboard) pointerHooks_.clipboard->setText(text);
    if (pointerHooks_.beep) pointerHooks_.beep->beep();
}

// Header: hover feedback, column-border drags, sort clicks.

void RecordGrid::headerPointerMoved(int x, int y) {
    PaintBatch batch(*this);
    // The same position twice in a row is ignored.
    if (x == pointer_.lastHeaderX && y == pointer_.lastHeaderY) return;
    pointer_.lastHeaderX = x;
    pointer_.lastHeaderY = y;
    if (resizeStartX_ < 1) {
        const int column = columnAt(x);
        if (column != hoverColumn_) {
            if (hoverColumn_ > 0) drawHeader(hoverColumn_, HeaderStyle::Normal);
            if (column > 0) drawHeader(column, HeaderStyle::Hover);
            hoverColumn_ = column;
        }
        // The border zone spans 2 pixels either side of the right edge of the column under the
        // pointer: an edge at 200 gives 198 to 202.
        inBorderZone_ = column >= 1 && columnRight(column) - 2 <= x && x <= columnRight(column) + 2;
        headerCanvas_->setCursor(inBorderZone_ ? CanvasCursor::ResizeHorizontal
                                               : CanvasCursor::Arrow);
    } else if (resizeColumn_ > 0) {
        // The column follows the pointer; no minimum above 0 and no maximum.
        const int width = std::max(0, x + resizeStartWidth_ - resizeStartX_);
        setColumnWidth(resizeColumn_, width, Repaint::Later);
        if (pointerHooks_.columnResized) pointerHooks_.columnResized(resizeColumn_, width);
        // Repaints from the resized column onward, with that header drawn in its hover style.
        scrollColumns({.fromColumn = resizeColumn_, .fromColumnStyle = HeaderStyle::Hover});
    }
}

bool RecordGrid::isInBorderZone() const {
    windowThread_.check(__func__);
    return inBorderZone_;
}

void RecordGrid::headerPressed(int x, int) {
    PaintBatch batch(*this);
    // Outside a border zone a press only draws the header pressed; inside one it starts a resize.
    if (!inBorderZone_) {
        const int column = columnAt(x);
        if (column > 0) drawHeader(column, HeaderStyle::Pressed);
        return;
    }
    resizeStartX_ = x;
    // A drag that finds no border must not resize the column of an earlier drag.
    resizeColumn_ = 0;
    // Searches from the last column down to the first visible one for a right edge within 2 pixels
    // of the pointer.
    for (int b = columnCount(); b > leftColumn_; --b) {
        const int right = columnLeft(b) + columnWidth(b);
        if (right - 2 <= x && x <= right + 2) {
            resizeColumn_ = b;
            resizeStartWidth_ = columnWidth(b);
            return;
        }
    }
}

void RecordGrid::headerReleased(int x, int) {
    {
        PaintBatch batch(*this);
        // Ends any resize; the headerReleased hook runs only after the batch has closed.
        resizeStartX_ = 0;
        if (!inBorderZone_) {
            const int column = columnAt(x);
            if (column > 0) drawHeader(column, HeaderStyle::Hover);
        }
    }
    if (pointerHooks_.headerReleased) pointerHooks_.headerReleased();
}

void RecordGrid::headerCanvasPressed(int x, int y) {
    headerCanvas_->takeFocus();
    headerPressed(x, y);
    if (isInBorderZone() || sortRunning_) return;
    // A sortRefused hook that returns true cancels the click before the direction flips.
    if (pointerHooks_.sortRefused && pointerHooks_.sortRefused()) return;
    const int column = columnAt(x);
    // The direction flips before the column check and is shared by all columns, so each sorting
    // click goes the opposite way from the last one, whichever column it hit.
    pointer_.sortAscending = !pointer_.sortAscending;
    if (column < 1) return;
    const std::string title = columnTitle(column);
    // While the sort runs, the title carries ">>" and is drawn pressed.
    const std::string marked = title + ">>";
    setColumnTitle(column, marked, Repaint::Now, HeaderStyle::Pressed);
    const int32_t type = fields_ ? fields_->fieldType(column) : 0;
    sortByColumn(column, pointer_.sortAscending, sortKeyKindOf(type));
    // The columns may have been replaced while the sort let events through.
    if (columnTitle(column) == marked)
        setColumnTitle(column, title, Repaint::Now, HeaderStyle::Hover);
}

// The scroll bars: the same along either axis, scrolling rows or columns.

int RecordGrid::itemsAlong(const ScrollBar& bar) const {
    return isVertical(bar) ? rowCount() : columnCount();
}

int RecordGrid::firstAlong(const ScrollBar& bar) const {
    return isVertical(bar) ? topRow_ : leftColumn_;
}

// The vertical bar scrolls rows and the horizontal bar columns; scrollRows and scrollColumns do
// the clamping.
void RecordGrid::scrollAlong(const ScrollBar& bar, int first, BarPart hotPart) {
    if (isVertical(bar))
        scrollRows(first, hotPart);
    else
        scrollColumns({.leftColumn = first, .hotPart = hotPart});
}

// Records the first row or column and the part pressed: the thumb starts a drag, the buttons step
// back or forward, and the track jumps to the place firstAtTrack gives for that point.
void RecordGrid::barPressed(ScrollBar& bar, int along, int across) {
    headerCanvas_->takeFocus();
    PaintBatch batch(*this);
    bar.pressFirst = firstAlong(bar);
    bar.pressedPart = bar.partAt(along, across);
    // A button moves a page of rows but a single column.
    const int page = isVertical(bar) ? visibleRowCount() : 1;
    switch (bar.pressedPart) {
        case BarPart::Thumb:
            bar.dragStart = along;
            break;
        case BarPart::FirstButton:
            scrollAlong(bar, bar.pressFirst - page, BarPart::Track);
            break;
        case BarPart::SecondButton:
            scrollAlong(bar, bar.pressFirst + page, BarPart::Track);
            break;
        default:
            scrollAlong(bar, bar.firstAtTrack(along, itemsAlong(bar)), BarPart::Track);
    }
    drawBar(bar, bar.pressedPart);
}

void RecordGrid::barPointerMoved(ScrollBar& bar, int along) {
    PaintBatch batch(*this);
    // dragStart above 0 means the thumb is held; an unchanged position is skipped.
    if (bar.dragStart > 0) {
        if (along == bar.lastDrag) return;
        bar.lastDrag = along;
        scrollAlong(bar, bar.firstDraggedTo(along, itemsAlong(bar)), bar.pressedPart);
    } else if (bar.lastDrag != 0) {
        bar.lastDrag = 0;
        drawBar(bar, BarPart::Track);
    }
}

void RecordGrid::barReleased(ScrollBar& bar) {
    PaintBatch batch(*this);
    // Clearing dragStart ends the thumb drag for barPointerMoved.
    bar.dragStart = 0;
    drawBar(bar, BarPart::Track);
}

// The right button on a bar's buttons goes to the first or the last row or column.
void RecordGrid::barRightPressed(ScrollBar& bar, int along, int across) {
    PaintBatch batch(*this);
    bar.pressedPart = bar.partAt(along, across);
    if (bar.pressedPart == BarPart::FirstButton) scrollAlong(bar, 0, BarPart::FirstButton);
    if (bar.pressedPart == BarPart::SecondButton)
        scrollAlong(bar, itemsAlong(bar), BarPart::SecondButton);
}

BarPart RecordGrid::vBarPartAt(int x, int y) const {
    windowThread_.check(__func__);
    // The vertical bar measures along in y and across in x; the horizontal bar takes them the
    // other way round.
    return vBar_.partAt(y, x);
}
void RecordGrid::vBarPressed(int x, int y) {
    barPressed(vBar_, y, x);
}
void RecordGrid::vBarPointerMoved(int, int y) {
    barPointerMoved(vBar_, y);
}
void RecordGrid::vBarReleased() {
    barReleased(vBar_);
}
void RecordGrid::vBarRightPressed(int x, int y) {
    barRightPressed(vBar_, y, x);
}
void RecordGrid::vBarRightReleased() {
    // A right-button release only redraws the bar in its plain state.
    drawVBar(BarPart::Track);
}

BarPart RecordGrid::hBarPartAt(int x, int y) const {
    windowThread_.check(__func__);
    return hBar_.partAt(x, y);
}
void RecordGrid::hBarPressed(int x, int y) {
    barPressed(hBar_, x, y);
}
void RecordGrid::hBarPointerMoved(int x, int) {
    barPointerMoved(hBar_, x);
}
void RecordGrid::hBarReleased() {
    barReleased(hBar_);
}
void RecordGrid::hBarRightPressed(int x, int y) {
    barRightPressed(hBar_, x, y);
}
void RecordGrid::hBarRightReleased() {
    drawHBar(BarPart::Track);
}
