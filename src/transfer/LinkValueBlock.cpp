/*
 * Reads the stored values of chosen columns for a block of rows, each row given by a bookmark,
 * into one flat vector laid out row by row. The constructor maps column numbers to slots, read
 * fills every row during one ascending scan of the table, and value looks a cell up through the
 * slot map.
 */
#include "transfer/LinkValueBlock.h"

#include <algorithm>
#include <numeric>

#include "lists/RecordValueText.h"

LinkValueBlock::LinkValueBlock(std::vector<int> linkColumns) : columns_(std::move(linkColumns)) {
    for (size_t k = 0; k < columns_.size(); ++k) {
        const size_t column = static_cast<size_t>(columns_[k]);
        // slotOf_ grows to the largest column number. For example, columns {3, 1} give slotOf_ =
        // {-1, 1, -1, 0}.
        if (slotOf_.size() <= column) slotOf_.resize(column + 1, -1);
        slotOf_[column] = static_cast<int>(k);
    }
}

Result<bool> LinkValueBlock::read(TableFile& table, const std::vector<int32_t>& bookmarks) {
    order_.resize(bookmarks.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    // Rows sorted by bookmark let one forward scan serve them all, and rows sharing a bookmark end
    // up adjacent.
    std::sort(order_.begin(), order_.end(),
              [&](size_t a, size_t b) { return bookmarks[a] < bookmarks[b]; });
    ascending_.clear();
    for (size_t row : order_) ascending_.push_back(bookmarks[row]);
    values_.resize(bookmarks.size() * columns_.size());
    size_t next = 0, found = 0;
    Result<void> scanned = table.scanBookmarks(ascending_, [&](const ScannedRecord& record) {
        while (next < order_.size() && bookmarks[order_[next]] < record.bookmark) ++next;
        // Each row with this bookmark gets its own copy, and each one counts toward found.
        for (; next < order_.size() && bookmarks[order_[next]] == record.bookmark; ++next) {
            for (size_t k = 0; k < columns_.size(); ++k) {
                // Link columns count from 1, while record fields count from 0.
                const size_t column = static_cast<size_t>(columns_[k] - 1);
                std::string& out = values_[order_[next] * columns_.size() + k];
                if (column < record.texts.size() && record.texts[column].data())
                    out.assign(record.texts[column]);
                else if (column < record.values.size())
                    recordValueText(record.values[column], out);
                else
                    out.clear();
            }
            ++found;
        }
        return true;
    });
    if (!scanned) return Failure{scanned.error()};
    // Duplicate bookmarks all count, so this is true only when every row matched a record.
    return found == bookmarks.size();
}

std::string_view LinkValueBlock::value(size_t row, int column) const {
    const size_t c = static_cast<size_t>(column);
    if (c >= slotOf_.size() || slotOf_[c] < 0) return {};
    return values_[row * columns_.size() + static_cast<size_t>(slotOf_[c])];
}
