#include "lists/TreeFile.h"

#include "platform/Files.h"

namespace {

// Items at this depth and below are values (or what a foreign file put under them).
constexpr int32_t kValueDepth = 3;

// The longest record a sound file holds: its text, the zero byte and the five integers.
constexpr size_t kLongestRecord = kTreeTextLimit + 21;

// Reads the sound records of bytes from pos on, stopping at the first unsound one (damaged is
// then set) or before the first incomplete one.
template <class Take>
void readRecords(std::string_view bytes, size_t& pos, bool& damaged, Take take) {
    TreeItemRecord record;
    for (size_t at = pos; readTreeItemRecord(bytes, at, record); pos = at) {
        FlatTreeItem flat;
        bool sound = record.text.size() <= kTreeTextLimit && record.depth >= 1 &&
                     record.depth <= kDeepestTreeItem && treeItemFromRecord(record, flat.item);
        if (!sound) {
            damaged = true;
            return;
        }
        flat.depth = record.depth;
        take(std::move(flat), at - pos);
    }
}

}  // namespace

std::vector<FlatTreeItem> readTreeItems(std::string_view bytes) {
    std::vector<FlatTreeItem> items;
    size_t pos = 0;
    bool damaged = false;
    readRecords(bytes, pos, damaged,
                [&](FlatTreeItem&& item, size_t) { items.push_back(std::move(item)); });
    return items;
}

std::string treeFileBytes(const ListTree& tree, uint64_t limit) {
    std::string bytes = tree.itemData();
    if (bytes.size() <= limit) return bytes;
    // Room is kept for every list and key field, the values fill what is left.
    uint64_t needed = 0;
    TreeItemRecord record;
    for (size_t pos = 0, at = 0; readTreeItemRecord(bytes, at, record); pos = at)
        if (record.depth < kValueDepth) needed += at - pos;
    std::string kept;
    bool full = false;
    for (size_t pos = 0, at = 0; readTreeItemRecord(bytes, at, record); pos = at) {
        const size_t size = at - pos;
        if (record.depth >= kValueDepth) {
            full = full || kept.size() + size + needed > limit;
            if (full) continue;
        } else {
            needed -= size;
        }
        kept.append(bytes, pos, size);
    }
    return kept;
}

TreeFileContent readTreeFile(std::string_view gbkPath, uint64_t limit) {
    TreeFileContent content;
    std::string bytes;    // every byte read while all items are kept
    std::string pending;  // the bytes of a record not yet complete
    uint64_t keptBytes = 0;
    bool whole = true, damaged = false, full = false, stop = false;
    auto take = [&](FlatTreeItem&& item, size_t size) {
        if (item.depth >= kValueDepth) full = full || keptBytes + size > limit;
        stop = stop || keptBytes + size > 2 * limit;
        if (stop || (full && item.depth >= kValueDepth)) {
            whole = false;
            return;
        }
        keptBytes += size;
        content.items.push_back(std::move(item));
    };
    const bool read = readFileInPieces(
        gbkPath,
        [&](std::string_view piece) {
            if (whole) bytes.append(piece);
            pending.append(piece);
            size_t pos = 0;
            readRecords(pending, pos, damaged, take);
            pending.erase(0, pos);
            if (!whole) bytes = std::string();
            // A record that cannot complete within the longest sound one is damage.
            return !damaged && !stop && pending.size() <= kLongestRecord;
        },
        &content.refusal);
    if (read && whole) content.bytes = std::move(bytes);
    return content;
}
