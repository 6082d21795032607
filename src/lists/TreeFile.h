#pragma once
// The tree file: the tree's item data, read back item by item. A file cut short or damaged keeps
// the complete, sound items before the damage and nothing after it. The file never holds more
// than kMaxTreeFileBytes: beyond that the value items are left out, which a list gets again from
// its records when it is opened, so that every file written reads back whole, and lists and key
// fields are never the price of a large list's values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/ListTree.h"

// The deepest nesting a tree file may hold.
constexpr int32_t kDeepestTreeItem = 64;

// The most bytes of items the tree file holds; a list of ten million distinct key values takes
// about 320 MB.
constexpr uint64_t kMaxTreeFileBytes = uint64_t{1} << 30;

std::vector<FlatTreeItem> readTreeItems(std::string_view bytes);

// The tree file's bytes for the tree: its item data, when that holds more than limit bytes with
// the items deeper than the key fields left out from the first that would pass it.
std::string treeFileBytes(const ListTree& tree, uint64_t limit = kMaxTreeFileBytes);

struct TreeFileContent {
    std::vector<FlatTreeItem> items;
    // The bytes read, when every item was kept.
    std::optional<std::string> bytes;
    // Why the file was not read, in a few GBK words; empty when it was or is missing.
    std::string refusal;
};

// Reads the file piece by piece, the items within limit bytes as they come and beyond them only
// the lists and key fields, up to twice the limit, which no file written here comes near.
TreeFileContent readTreeFile(std::string_view gbkPath, uint64_t limit = kMaxTreeFileBytes);
