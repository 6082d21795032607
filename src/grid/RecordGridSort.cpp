// Sorting the grid's rows by one column.
#include "grid/GridSort.h"
#include "grid/RecordGrid.h"

namespace {

// Clears a flag when the scope ends, however it ends.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

}  // namespace

void RecordGrid::setUiYield(UiYield yield, std::chrono::milliseconds interval) {
    uiYield_ = std::move(yield);
    uiYieldInterval_ = interval;
}

void RecordGrid::sortByColumn(int column, bool ascending, int keyKind) {
    windowThread_.check(__func__);
    if (sortRunning_ || !validColumn(column)) return;
    FlagScope running(sortRunning_);
    const int count = rowCount();
    // The window processes events as the sort goes, so cells may be written and painted meanwhile;
    // the sort keeps copies of what it needs. Commands that change rows are refused meanwhile
    // (sortRunning); should rows still be added, removed or replaced, the sort gives up rather
    // than reorder rows it did not see.
    const uint64_t layoutBefore = rows_.layoutChanges();
    auto titles = [&] {
        std::vector<std::string> result;
        for (const GridColumn& c : columns_) result.push_back(c.title);
        return result;
    };
    const std::vector<std::string> titlesBefore = titles();
    ThrottledYield yield(uiYield_, uiYieldInterval_);
    auto pause = [&] {
        yield();
        return rowCount() == count && rows_.layoutChanges() == layoutBefore;
    };
    auto cell = [&](int32_t pos) { return rows_.cell(size_t(pos), size_t(column - 1)); };
    std::optional<std::span<const int32_t>> order =
        sortedRowOrder(sortBuffers_, count, cell, keyKind, ascending, pause);
    if (!order || titles() != titlesBefore) return;
    if (rows_.layoutChanges() != layoutBefore) return;
    rows_.reorder(*order);
    selection_.clear();
    scrollRows();
}
