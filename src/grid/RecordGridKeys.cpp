// How the grid answers the keyboard: the current row moved and kept in view, Shift extending the
// selection from where it started, copies of rows and cells, and the link of the current cell.
#include <algorithm>

#include "grid/GridPaintBatch.h"
#include "grid/RecordGrid.h"
#include "links/CellLinks.h"

// Sets both the current row and the Shift anchor to the same row, so the next Shift move extends
// from here; a column below 1 keeps the current column, which is how dataReleased passes 0.
void RecordGrid::setCurrentCell(int row, int column) {
    windowThread_.check(__func__);
    currentRow_ = row;
    anchorRow_ = row;
    if (column >= 1) currentColumn_ = column;
}

// The stored current row counts only while it is a valid row that is still selected; otherwise the
// answer is the first entry of the selection, or 0 when nothing is selected.
int RecordGrid::currentRow() const {
    windowThread_.check(__func__);
    if (validRow(currentRow_) && selection_.contains(currentRow_)) return currentRow_;
    return selection_.empty() ? 0 : selection_.numbers().front();
}

int RecordGrid::currentColumn() const {
    windowThread_.check(__func__);
    // Clamped into 1..columnCount(), or to 0 when there are no columns, so callers can treat 0 as
    // "no current cell".
    return std::clamp(currentColumn_, columnCount() > 0 ? 1 : 0, columnCount());
}

// Moves the current row by key, rebuilds the selection from it, keeps it in view, and only after
// the inner block has closed its PaintBatch reports the first selected record to the hook.
void RecordGrid::keyPressed(GridKey key, bool extend) {
    {
        PaintBatch batch(*this);
        const int rows = rowCount();
        // With no rows, or with selection switched off, a key does nothing and the hook is not
        // called.
        if (rows == 0 || selectionMode_ == GridSelection::None) return;
        const int current = currentRow();
        // A page is one row less than the visible rows, so one row of the old page stays on
        // screen: with 10 visible rows a page is 9, and it is never less than 1.
        const int page = std::max(1, visibleRowCount() - 1);
        int target = current;
        switch (key) {
            case GridKey::Up:
                target = current - 1;
                break;
            case GridKey::Down:
                target = current + 1;
                break;
            case GridKey::PageUp:
                target = current - page;
                break;
            case GridKey::PageDown:
                target = current + page;
                break;
            case GridKey::Home:
                target = 1;
                break;
            case GridKey::End:
                target = rows;
                break;
        }
        // From row 3, PageUp with a page of 9 gives -6, which is clamped to 1; End and Home need
        // no further clamping.
        target = std::clamp(target, 1, rows);
        // Current is 0 only when nothing is selected, so there is no range to extend from.
        const bool fromAnchor =
            extend && selectionMode_ == GridSelection::SeveralRows && current != 0;
        // An anchor that is no longer a valid row falls back to the current row.
        const int anchor = fromAnchor && validRow(anchorRow_) ? anchorRow_ : current;
        selection_.clear();
        if (fromAnchor) {
            // Example: anchor 4, Shift+Down from 6 to 7 selects rows 4 to 7; moving up past the
            // anchor to 2 selects rows 2 to 4.
            for (int r = std::min(anchor, target); r <= std::max(anchor, target); ++r) selectRow(r);
        } else {
            selectRow(target);
        }
        currentRow_ = target;
        // Without Shift the anchor follows the target, so the next Shift move starts from the row
        // just reached.
        anchorRow_ = fromAnchor ? anchor : target;
        // Kept in view: the rows above it scroll in from the top, those below from the bottom.
        if (target <= topRow_)
            scrollRows(target - 1);
        else if (target > topRow_ + visibleRowCount())
            scrollRows(target - visibleRowCount());
        else
            scrollRows();
    }
    // firstSelectedRow gives -1 when the selection is empty.
    const int first = firstSelectedRow();
    if (first != -1 && pointerHooks_.selectedRecordChosen)
        pointerHooks_.selectedRecordChosen(rowRecord(first).bookmark);
}

// Returns false and leaves the clipboard untouched when nothing is selected; the clipboard and
// beep hooks are each optional.
bool RecordGrid::copySelectedRows() {
    if (firstSelectedRow() == -1) return false;
    if (pointerHooks_.clipboard) pointerHooks_.clipboard->setText(selectedRowsText());
    if (pointerHooks_.beep) pointerHooks_.beep->beep();
    return true;
}

// Without a current cell there are no commands; with one, both copy commands are always offered,
// and the link commands only when fields_ is set and the column's field type is a link type.
std::vector<CellCommand> RecordGrid::cellCommands() const {
    const int row = currentRow();
    const int column = currentColumn();
    if (row == 0 || column == 0) return {};
    std::vector<CellCommand> commands{CellCommand::CopyCell, CellCommand::CopyRow};
    if (fields_ && isLinkType(fields_->fieldType(column)))
        commands.insert(commands.end(), {CellCommand::CopyLink, CellCommand::OpenLink});
    return commands;
}

CellPlace RecordGrid::currentCellPlace() const {
    windowThread_.check(__func__);
    const int row = currentRow();
    // The row's place within the view is clamped into the visible rows, so a current row scrolled
    // out of view lands on the first or last visible line; with topRow_ 10, row 13 and rowHeight_
    // 30 this gives visibleRow 2 and y 90.
    const int visibleRow = std::clamp(row - topRow_ - 1, 0, std::max(0, visibleRowCount() - 1));
    // y is the bottom edge of that visible row; x is the column's left edge relative to the first
    // visible column, never negative.
    return {std::max(0, columnLeft(currentColumn())), (visibleRow + 1) * rowHeight_};
}

void RecordGrid::runCellCommand(CellCommand command) {
    const int row = currentRow();
    const int column = currentColumn();
    if (row == 0 || column == 0) return;
    const GridPointerHooks& h = pointerHooks_;
    switch (command) {
        case CellCommand::CopyCell:
            if (h.clipboard) h.clipboard->setText(cellText(row, column));
            if (h.beep) h.beep->beep();
            return;
        case CellCommand::CopyRow: {
            // As Alt+right-click on the cell: several rows selected are copied all, else its row.
            std::vector<int> selected;
            // When copySelection gives fewer than 2, the current row alone is selected first, so
            // the copy holds just that row.
            if (copySelection(selected) < 2) {
                PaintBatch batch(*this);
                selectRow(row, Selecting::Only);
                scrollRows();
            }
            copySelectedRows();
            return;
        }
        case CellCommand::CopyLink:
        case CellCommand::OpenLink: {
            // Either link command needs the fields and every one of the four service hooks; if any
            // is missing it does nothing.
            if (!fields_ || !h.shell || !h.clipboard || !h.beep || !h.keys) return;
            LinkServices services{*h.shell, *h.clipboard, *h.beep, *h.keys};
            linkValueAction(fields_->fieldType(column),
                            fields_->storedValue(rowRecord(row).bookmark, column), services,
                            command == CellCommand::CopyLink ? LinkUse::Copy : LinkUse::Open);
            return;
        }
    }
}
