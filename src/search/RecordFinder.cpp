/*
 * Handles presses of the find bar's button. A press searches either the list tree or the grid's
 * rows, starting after the current selection and wrapping once to the start, then selects what it
 * found or shows a one-second notice. Row searches let UI events through between slices, so
 * searching_ keeps a press during one from starting another.
 */
#include "search/RecordFinder.h"

#include <algorithm>

#include "grid/RecordGrid.h"
#include "lists/ListTree.h"
#include "platform/TextCodec.h"
#include "search/TextMatch.h"
#include "search/TreeSearch.h"

namespace {

constexpr int kRowsPerSlice = 16384;

}  // namespace

RecordFinder::RecordFinder(RecordGrid& grid, ListTree& tree, FindBarView& bar, UiYield yieldToUi,
                           Sleep sleep)
    : grid_(grid),
      tree_(tree),
      bar_(bar),
      yieldToUi_(std::move(yieldToUi)),
      sleep_(std::move(sleep)) {}

void RecordFinder::findClicked() {
    // A press while a long search lets events through would start a second one over the first.
    if (searching_) return;
    searching_ = true;
    const std::string text = bar_.textToFind();
    const bool found = bar_.searchInTree() ? findInTree(text) : findInRecords(text);
    searching_ = false;
    if (!found) showNotFound();
}

int RecordFinder::findRow(const TextMatcher& matcher, int from, int to) {
    ThrottledYield yield(yieldToUi_);
    for (int row = from; row <= to;) {
        // A slice ends at to, at the current row count, or after kRowsPerSlice rows. For example,
        // from 1 to 50000 with 20000 rows, the slices are 1–16384 and 16385–20000, after which row
        // is 20001 and the search returns 0.
        const int last = std::min({to, grid_.rowCount(), row + kRowsPerSlice - 1});
        for (; row <= last; ++row)
            if (matcher.matchesAnyCell(grid_.rowBytes(row))) return row;
        // Rows removed meanwhile: nothing is left to look at.
        if (row <= to && row > grid_.rowCount()) return 0;
        yield();
    }
    return 0;
}

bool RecordFinder::findInRecords(const std::string& text) {
    const TextMatcher matcher(text);
    // Rows count from 1, so a negative result taken as 0 makes the first pass cover every row.
    const int selected = std::max(0, grid_.firstSelectedRow());
    int row = findRow(matcher, selected + 1, grid_.rowCount());
    // The selected row itself is looked at last; with the first row selected nothing wraps.
    if (row == 0 && selected > 1) row = findRow(matcher, 1, selected);
    if (row == 0) return false;
    grid_.selectOnly(row);
    grid_.scrollRowToBottom(row);
    return true;
}

bool RecordFinder::findInTree(const std::string& text) {
    const int selected = tree_.selectedIndex();
    int item = findTreeItem(tree_, selected, text);
    if (item == -1 && selected > 0) item = findTreeItem(tree_, -1, text);
    if (item == -1) return false;
    tree_.select(item);
    return true;
}

void RecordFinder::showNotFound() {
    bar_.setButtonCaption(GBK("找不到！"));
    using namespace std::chrono;
    const auto start = steady_clock::now();
    // Waits about a second in 10 ms steps, yielding each time so the window keeps handling events.
    while (steady_clock::now() - start < milliseconds(1000)) {
        if (sleep_) sleep_(milliseconds(10));
        if (yieldToUi_) yieldToUi_();
    }
    bar_.setButtonCaption(GBK("查找"));
}
