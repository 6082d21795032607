/*
 * Tests writing and reading the list tree's file under a byte limit. fillTree builds a fixed tree,
 * framework and values split flat items into lists with key fields and values, and recordSize
 * measures one encoded record, so a test can predict what fits. A written file keeps every list
 * and key field, then as many leading values as the limit allows. readTreeFile is checked on files
 * within the limit, above it and damaged, where reading keeps the sound items before the damage.
 */
#include <gtest/gtest.h>

#include <random>

#include "lists/ListTree.h"
#include "lists/TreeFile.h"
#include "support/TempDir.h"

namespace {

// Three lists of two key fields, each with values of varied lengths.
void fillTree(ListTree& tree) {
    // A fixed seed gives the same value lengths, 1 to 60 bytes, on every run, so each limit below
    // cuts at the same place.
    std::mt19937 random(7);
    for (int l = 0; l < 3; ++l) {
        // Parent -1 adds a top-level list; keys go under their list and values under their key: 3
        // lists × 2 keys × 40 values gives 240 values.
        int list = tree.addItem(-1, {"list" + std::to_string(l), 0, 0, 0});
        for (int k = 1; k <= 2; ++k) {
            int key = tree.addItem(list, {"key" + std::to_string(k), 1, 1, k});
            for (int v = 0; v < 40; ++v)
                tree.addItem(key, {std::string(1 + random() % 60, char('a' + v % 26)), 2, 2, v});
        }
    }
}

// In the flat form lists and key fields sit at depths below 3, values at 3 or deeper.
bool isValue(const FlatTreeItem& item) {
    return item.depth >= 3;
}

// The lists and key fields, then the values, each in file order.
std::vector<FlatTreeItem> framework(const std::vector<FlatTreeItem>& items) {
    std::vector<FlatTreeItem> kept;
    for (const FlatTreeItem& item : items)
        if (!isValue(item)) kept.push_back(item);
    return kept;
}
std::vector<FlatTreeItem> values(const std::vector<FlatTreeItem>& items) {
    std::vector<FlatTreeItem> kept;
    for (const FlatTreeItem& item : items)
        if (isValue(item)) kept.push_back(item);
    return kept;
}

// Encodes one record alone to learn its size, used both to sum sizes and to ask whether the next
// value would have fit.
size_t recordSize(const FlatTreeItem& item) {
    std::string bytes;
    appendTreeItemRecord(bytes, item.item, item.depth);
    return bytes.size();
}

uint64_t bytesOf(const std::vector<FlatTreeItem>& items) {
    uint64_t bytes = 0;
    for (const FlatTreeItem& item : items) bytes += recordSize(item);
    return bytes;
}

TEST(TreeFile, EveryFileWrittenReadsBackWholeWithEveryListAndKeyField) {
    ListTree tree;
    fillTree(tree);
    const std::string full = tree.itemData();
    const std::vector<FlatTreeItem> all = readTreeItems(full);
    const uint64_t frameworkBytes = bytesOf(framework(all));
    TempDir dir;
    // The limits run from one byte over the full size, where nothing may be dropped, down to
    // exactly the lists and key fields, where no value fits.
    for (uint64_t limit : {full.size() + 1, full.size(), full.size() - 1, full.size() - 70,
                           full.size() / 2, frameworkBytes + 1, frameworkBytes}) {
        SCOPED_TRACE(limit);
        const std::string bytes = treeFileBytes(tree, limit);
        EXPECT_LE(bytes.size(), limit);
        if (limit >= full.size()) {
            EXPECT_EQ(bytes, full);
        }
        const std::vector<FlatTreeItem> written = readTreeItems(bytes);
        EXPECT_EQ(framework(written), framework(all));
        // The values kept are the first ones, as many as fit.
        const std::vector<FlatTreeItem> kept = values(written), every = values(all);
        ASSERT_LE(kept.size(), every.size());
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), every.begin()));
        if (kept.size() < every.size()) {
            // When a value was dropped, the next one in order must overrun the limit, so no value
            // that could have fit was left out.
            EXPECT_GT(bytes.size() + recordSize(every[kept.size()]), limit);
        }

        TempDir::write(dir.file("tree"), bytes);
        // Reading the written file back under the same limit keeps it whole: no refusal, the same
        // items, and its bytes kept.
        TreeFileContent read = readTreeFile(dir.file("tree"), limit);
        EXPECT_EQ(read.refusal, "");
        EXPECT_EQ(read.items, written);
        EXPECT_EQ(read.bytes, bytes);
    }
}

// A full file read under a smaller limit still yields every list and key field but only leading
// values, and its bytes are not kept.
TEST(TreeFile, AFileBeyondTheLimitKeepsTheListsAndKeyFieldsAfterItsLargeList) {
    ListTree tree;
    fillTree(tree);
    const std::string full = tree.itemData();
    const std::vector<FlatTreeItem> all = readTreeItems(full);
    TempDir dir;
    TempDir::write(dir.file("tree"), full);
    // Down to the size of the lists and key fields alone: no value fits then.
    for (uint64_t limit : {full.size() - 1, full.size() / 3, bytesOf(framework(all))}) {
        SCOPED_TRACE(limit);
        TreeFileContent read = readTreeFile(dir.file("tree"), limit);
        EXPECT_EQ(framework(read.items), framework(all));
        const std::vector<FlatTreeItem> kept = values(read.items), every = values(all);
        ASSERT_LT(kept.size(), every.size());
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), every.begin()));
        EXPECT_FALSE(read.bytes.has_value());
    }
}

TEST(TreeFile, ReadingStopsAtDamageAndKeepsTheSoundItemsBeforeIt) {
    ListTree tree;
    fillTree(tree);
    const std::string full = tree.itemData();
    const std::vector<FlatTreeItem> all = readTreeItems(full);
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        size_t items;
    };
    // Cutting 3 bytes loses only the last record; 200000 bytes of text or zeros after a complete
    // file add no items. These reads pass no limit.
    const Case cases[] = {
        {"cut within the last record", full.substr(0, full.size() - 3), all.size() - 1},
        {"a text that never ends", full + std::string(200000, 'x'), all.size()},
        {"zero bytes after the items", full + std::string(200000, '\0'), all.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::write(dir.file("tree"), c.bytes);
        TreeFileContent read = readTreeFile(dir.file("tree"));
        EXPECT_EQ(read.items, std::vector<FlatTreeItem>(all.begin(), all.begin() + c.items));
    }
}

}  // namespace
