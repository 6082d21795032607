/*
 * Tests ListTree's depth-first indexing, its listener and selection events, its heap use per node,
 * and its round trip through the tree file's flat records, which readTreeItems reads and itemData
 * writes. The helpers build items and hand-encoded records, so each test can compare the tree with
 * an expected outline or with exact bytes. Every test makes its own ListTree. The random tests use
 * fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <random>

#include "lists/ListTree.h"
#include "lists/TreeFile.h"
#include "platform/TextCodec.h"

namespace {

// The three numbers become the record's two image words and its value word. A list item writes 0,
// 0, 0, a key field writes 1, 1 and its field, and a value writes 2, 2 and its bookmark, as
// ItemDataIsTheTreeFileLayout expects.
TreeItem listItem(std::string text) {
    return {std::move(text), 0, 0, 0};
}
TreeItem keyItem(std::string text, int32_t field) {
    return {std::move(text), 1, 1, field};
}
TreeItem valueItem(std::string text, int32_t bookmark) {
    return {std::move(text), 2, 2, bookmark};
}

// Little-endian, lowest byte first: 0x01020304 gives 04 03 02 01. A negative int such as depth -3
// converts to 0xFFFFFFFD first.
std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// One tree file record: the text, a NUL, then five 32-bit words (the image twice, value, state and
// depth), so 20 bytes follow the NUL.
std::string record(const std::string& text, int32_t image, int32_t value, uint32_t state,
                   int32_t depth) {
    return text + std::string(1, '\0') + le32(image) + le32(image) + le32(value) + le32(state) +
           le32(depth);
}

// The texts of all items in index order, each prefixed by its depth.
std::vector<std::string> outline(const ListTree& tree) {
    std::vector<std::string> lines;
    for (int i = 0; i < tree.count(); ++i)
        lines.push_back(std::to_string(tree.depth(i)) + tree.item(i).text);
    return lines;
}

// A tree with the lists A (key field 平台 with values x and y) and B.
void buildExample(ListTree& tree) {
    int a = tree.addItem(-1, listItem("A"));
    int key = tree.addItem(a, keyItem(GBK("平台"), 1));
    tree.addItem(key, valueItem("x", 1));
    tree.addItem(key, valueItem("y", 3));
    tree.setExpanded(a, true);
    tree.setExpanded(key, true);
    tree.addItem(-1, listItem("B"));
}

// After buildExample the indexes run A 0, 平台 1, x 2, y 3, B 4. Each item comes right after its
// parent and that parent's earlier descendants.
TEST(ListTree, ItemsAreAddressedDepthFirst) {
    ListTree tree;
    buildExample(tree);
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"1A", "2" + GBK("平台"), "3x", "3y", "1B"}));
    EXPECT_EQ(tree.parent(3), 1);
    EXPECT_EQ(tree.parent(1), 0);
    EXPECT_EQ(tree.parent(0), -1);
    EXPECT_EQ(tree.children(-1), (std::vector<int>{0, 4}));
    EXPECT_EQ(tree.children(1), (std::vector<int>{2, 3}));

    // An insertion under A moves B.
    EXPECT_EQ(tree.addItem(1, valueItem("z", 9)), 4);
    // z is appended after y as the key's last child, so it takes index 4.
    EXPECT_EQ(tree.item(5).text, "B");
    // k becomes B's first child, directly after B at 5, so it gets index 6.
    EXPECT_EQ(tree.addItem(5, keyItem("k", 1)), 6);
    // Deleting A's key field takes its values with it.
    tree.deleteItem(1);
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"1A", "1B", "2k"}));
    // A parent index past the end adds nothing and returns -1. Reading past the end gives an empty
    // item. Index -1 addresses the top level, at depth 0.
    EXPECT_EQ(tree.addItem(99, listItem("nowhere")), -1);
    EXPECT_EQ(tree.item(99).text, "");
    EXPECT_EQ(tree.depth(-1), 0);
}

// Random insertions and deletions against a plain list of (depth, id) in depth-first order.
TEST(ListTree, IndexesMatchAPlainDepthFirstListUnderRandomChanges) {
    // A fixed seed makes every run take the same 3000 steps.
    std::mt19937 random(7);
    ListTree tree;
    std::vector<std::pair<int, int32_t>> plain;  // depth, value
    int32_t nextId = 1;
    // Returns the index just past item i's subtree in plain, which is the first later entry no
    // deeper than i. For example, depths 1, 2, 3, 1 with i 0 give 3.
    auto subtreeEnd = [&](size_t i) {
        size_t end = i + 1;
        while (end < plain.size() && plain[end].first > plain[i].first) ++end;
        return end;
    };
    for (int step = 0; step < 3000; ++step) {
        int choice = static_cast<int>(random() % 10);
        // About eight steps in ten insert. An empty list always inserts, so a deletion always has
        // an item to remove.
        if (choice < 8 || plain.empty()) {
            // One insert in five adds a root item, as does every insert into an empty list;
            // otherwise the parent is any existing item.
            int parent =
                plain.empty() || random() % 5 == 0 ? -1 : static_cast<int>(random() % plain.size());
            // A parent at depth 4 or more is swapped for a new root, so no item is ever deeper
            // than 5.
            if (parent >= 0 && plain[parent].first >= 4) parent = -1;
            // A new item is appended as its parent's last child, so it lands where the parent's
            // subtree ends, or at the end for a root. addItem must return that same index.
            size_t at = parent < 0 ? plain.size() : subtreeEnd(parent);
            int depth = parent < 0 ? 1 : plain[parent].first + 1;
            plain.insert(plain.begin() + at, {depth, nextId});
            ASSERT_EQ(tree.addItem(parent, valueItem("v", nextId)), static_cast<int>(at));
            ++nextId;
        } else {
            size_t at = random() % plain.size();
            // Deleting an item takes its whole subtree, just as the tree does.
            plain.erase(plain.begin() + at, plain.begin() + subtreeEnd(at));
            tree.deleteItem(static_cast<int>(at));
        }
        // The full comparison runs on every 100th step only, but the index returned by each insert
        // is checked on every step.
        if (step % 100 != 99) continue;
        ASSERT_EQ(tree.count(), static_cast<int>(plain.size()));
        for (size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(tree.item(static_cast<int>(i)).value, plain[i].second) << i;
            ASSERT_EQ(tree.depth(static_cast<int>(i)), plain[i].first) << i;
            // nodeAt and indexOf must be inverses at every index.
            ASSERT_EQ(tree.indexOf(tree.nodeAt(static_cast<int>(i))), static_cast<int>(i));
        }
    }
}

// Bytes the heap has handed out and not had back, in its arena and in mapped blocks.
size_t heapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::string valueText(int i) {
    return "v" + std::to_string(i);
}

// List A, with `count` values under its key field, as the last root item.
void addListWithValues(ListTree& tree, int count) {
    int list = tree.addItem(-1, listItem("A"));
    int key = tree.addItem(list, keyItem("k", 1));
    for (int i = 0; i < count; ++i) tree.addItem(key, valueItem(valueText(i), i));
}

// Leaves every value node of list A changed, so that a node made in its place shows whatever
// it did not start afresh.
void deleteListWithValues(ListTree& tree) {
    // A is found by its text. As the last root, its key field sits at list + 1, and every item
    // after that is one of its values.
    int list = tree.childWithText(-1, "A");
    for (int value = list + 2; value < tree.count(); ++value) {
        tree.setExpanded(value, true);
        tree.setImage(value, 7);
    }
    tree.deleteItem(list);
}

TEST(ListTree, ValueNodesTakeLessHeapThanABlockEachAndReuseTheDeletedOnes) {
    // At 112 bytes a node, 60000 values give a budget of 6,720,000 bytes above the baseline.
    constexpr int kValues = 60000;
    // Less than a node took in a heap block of its own (112 bytes with the allocator's header),
    // counting its share of its parent's child list and of the blocks nodes are kept in.
    constexpr size_t kBytesPerNode = 112;
    // This is built before the baseline is taken, so its own strings are not counted. Its depths
    // 1, 1, 2, 3 give the same B, A, key, values order that addListWithValues leaves.
    std::vector<FlatTreeItem> sameItems{
        {listItem("B"), 1}, {listItem("A"), 1}, {keyItem("k", 1), 2}};
    for (int i = 0; i < kValues; ++i) sameItems.push_back({valueItem(valueText(i), i), 3});
    ListTree tree;
    // B comes first so that A is the last root, as deleteListWithValues needs. B's own allocation
    // falls inside the baseline.
    tree.addItem(-1, listItem("B"));
    const size_t before = heapBytesInUse();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps run in order on one tree and are all measured against the same baseline. The ten
    // rounds pass only if deleted nodes' memory is reused instead of the heap growing each round.
    const Step steps[] = {
        {"built", [&] { addListWithValues(tree, kValues); }},
        {"deleted and built again",
         [&] {
             deleteListWithValues(tree);
             addListWithValues(tree, kValues);
         }},
        {"replaced by the same items", [&] { tree.replaceItems(sameItems); }},
        {"deleted and built ten times",
         [&] {
             for (int round = 0; round < 10; ++round) {
                 deleteListWithValues(tree);
                 addListWithValues(tree, kValues);
             }
         }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_LT(heapBytesInUse() - before, kBytesPerNode * kValues) << step.what;
        // The tree holds three items (B, A and the key field), then the values from index 3 on.
        ASSERT_EQ(tree.count(), 3 + kValues) << step.what;
        EXPECT_EQ(outline(tree)[1], "1A") << step.what;
        for (int i = 0; i < kValues; ++i) {
            const TreeNode* node = tree.nodeAt(3 + i);
            // Comparing whole items catches a reused node that kept the expanded flag or image 7
            // set by deleteListWithValues. childCount catches stale children.
            ASSERT_EQ(tree.itemOf(node), valueItem(valueText(i), i)) << step.what << " " << i;
            ASSERT_EQ(tree.childCount(node), 0) << step.what << " " << i;
        }
    }
}

// Turns each callback into a short token, with the row for inserts and removals, so a test can
// compare the whole sequence at once.
struct RecordingListener : ListTreeListener {
    void beginInsert(const TreeNode*, int row) override {
        events.push_back("+" + std::to_string(row));
    }
    void endInsert() override { events.push_back("+end"); }
    void beginRemove(const TreeNode*, int row) override {
        events.push_back("-" + std::to_string(row));
    }
    void endRemove() override { events.push_back("-end"); }
    void itemChanged(const TreeNode*) override { events.push_back("changed"); }
    void beginReset() override { events.push_back("reset"); }
    void endReset() override { events.push_back("reset end"); }
    void selectionChanged(const TreeNode* node) override {
        events.push_back(node ? "selected" : "selected none");
    }
    std::vector<std::string> events;
};

TEST(ListTree, SelectionAndListenersFollowTheChanges) {
    ListTree tree;
    buildExample(tree);
    RecordingListener listener;
    // Listening starts after buildExample, so its additions are not recorded.
    tree.addListener(&listener);
    int handled = 0;
    // handled counts calls of the selection handler. The expected counts show select calls it, but
    // deleteItem and replaceItems do not.
    tree.setSelectionHandler([&] { ++handled; });
    tree.select(3);
    tree.select(3);  // no change, no event
    EXPECT_EQ(handled, 1);
    // The selection stays on its item when items are added before it.
    tree.addItem(1, valueItem("z", 5));
    // The new key field is A's second child, row 1, placed after the first key's subtree at index
    // 5, so y keeps index 3.
    tree.addItem(0, keyItem("k", 2));
    EXPECT_EQ(tree.selectedIndex(), 3);
    EXPECT_EQ(tree.item(3).text, "y");
    tree.select(42);  // out of range: nothing selected
    EXPECT_EQ(tree.selectedIndex(), -1);
    tree.select(2);
    tree.deleteItem(1);  // takes the selected value with it, without a selection event
    EXPECT_EQ(tree.selectedIndex(), -1);
    EXPECT_EQ(handled, 3);
    // Collapsing A sends one change event. The second call changes nothing and sends none.
    tree.setExpanded(0, false);
    tree.setExpanded(0, false);
    // Clearing sends a reset pair and then a selection event with no node, even though nothing was
    // selected, and it does not call the handler.
    tree.replaceItems({});
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"selected", "+2", "+end", "+1", "+end", "selected none",
                                        "selected", "-0", "-end", "changed", "reset", "reset end",
                                        "selected none"}));
    EXPECT_EQ(handled, 3);
}

TEST(ListTree, ItemDataIsTheTreeFileLayout) {
    ListTree tree;
    buildExample(tree);
    // A and its key field carry state 2 because buildExample expanded them, while the collapsed
    // items carry 0. Depth 1 marks a root item.
    std::string expected = record("A", 0, 0, 2, 1) + record(GBK("平台"), 1, 1, 2, 2) +
                           record("x", 2, 1, 0, 3) + record("y", 2, 3, 0, 3) +
                           record("B", 0, 0, 0, 1);
    EXPECT_EQ(tree.itemData(), expected);

    ListTree loaded;
    // Reading the bytes back and writing them again must give the same items and byte-for-byte the
    // same data.
    loaded.replaceItems(readTreeItems(expected));
    EXPECT_EQ(outline(loaded), outline(tree));
    for (int i = 0; i < tree.count(); ++i) EXPECT_EQ(loaded.item(i), tree.item(i)) << i;
    EXPECT_EQ(loaded.itemData(), expected);
}

TEST(ListTree, BoldAndStateImagesAreKeptAndLongTextsCut) {
    // The text is 'a' followed by two-byte characters, so character boundaries in longText fall at
    // odd byte counts.
    std::string longText = "a";
    for (int i = 0; i < 300; ++i) longText += GBK("值");  // 601 bytes
    std::string bytes =
        record("a", 0, 0, 1u | (0xBu << 28), 1) + record(longText.substr(0, 509) + "b", 2, 7, 0, 2);
    ListTree tree;
    tree.replaceItems(readTreeItems(bytes));
    ASSERT_EQ(tree.count(), 2);
    EXPECT_TRUE(tree.item(0).bold);
    EXPECT_EQ(tree.item(0).stateImage, 0xB);
    // State bit 1 is clear, so the item loads collapsed.
    EXPECT_FALSE(tree.item(0).expanded);

    // The 601-byte text is appended as item 0's second child, at index 2.
    tree.addItem(0, valueItem(longText, 1));
    std::string saved = tree.itemData();
    auto items = readTreeItems(saved);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].item.stateImage, 0xB);
    // Cut to at most 510 bytes without splitting a character.
    EXPECT_EQ(items[2].item.text, longText.substr(0, 509));
    // The loaded 510-byte text is already at the limit and is kept whole.
    EXPECT_EQ(items[1].item.text.size(), 510u);
}

TEST(ListTree, DepthsRebuildTheLevels) {
    struct Case {
        std::vector<int32_t> depths;
        std::vector<std::string> outline;  // depth then name
    } cases[] = {
        {{1, 2, 3, 3, 1}, {"1a", "2b", "3c", "3d", "1e"}},
        {{2, 3, 2}, {"1a", "2b", "1c"}},           // the first item's depth is the top level
        {{1, 3, 3, 2}, {"1a", "2b", "2c", "2d"}},  // deeper by two is still a child
        {{2, 1, 2}, {"1a", "1b", "2c"}},           // shallower than the top closes every level
    };
    for (const auto& c : cases) {
        std::string bytes;
        for (size_t i = 0; i < c.depths.size(); ++i)
            bytes += record(std::string(1, static_cast<char>('a' + i)), 0, 0, 0, c.depths[i]);
        ListTree tree;
        tree.replaceItems(readTreeItems(bytes));
        EXPECT_EQ(outline(tree), c.outline);
    }
}

TEST(ListTree, DamagedDataKeepsTheCompleteItemsBeforeTheDamage) {
    // Three valid records: A at depth 1, its key at 2 and a value at 3.
    std::string good = record("A", 0, 0, 2, 1) + record("k", 1, 1, 0, 2) + record("v", 2, 4, 0, 3);
    struct Case {
        const char* what;
        std::string bytes;
        size_t kept;
    } cases[] = {
        {"empty", "", 0},
        {"cut inside the numbers", good.substr(0, good.size() - 3), 2},
        {"cut inside the text", good + "trail", 3},
        {"unknown state bits", good + record("x", 2, 4, 0x100, 3) + record("y", 2, 5, 0, 3), 3},
        {"depth 0", good + record("x", 2, 4, 0, 0), 3},
        {"negative depth", good + record("x", 2, 4, 0, -3), 3},
        {"huge depth", good + record("x", 2, 4, 0, 0x41414141), 3},
        {"text too long", good + record(std::string(511, 'x'), 2, 4, 0, 3), 3},
        {"garbage", good + std::string(200, '\xA7'), 3},
    };
    for (const auto& c : cases) {
        auto items = readTreeItems(c.bytes);
        EXPECT_EQ(items.size(), c.kept) << c.what;
        ListTree tree;
        tree.replaceItems(items);
        EXPECT_EQ(tree.count(), static_cast<int>(c.kept)) << c.what;
    }
    // Random bytes never crash, whatever they read as.
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        // About one byte in eight is zero, so random texts end and the bytes after them get read
        // as numbers.
        for (int i = 0; i < 100; ++i) bytes += static_cast<char>(random() % 8 == 0 ? 0 : random());
        ListTree tree;
        tree.replaceItems(readTreeItems(bytes));
        // The intact prefix must survive whatever the random bytes read as, and writing the tree
        // back must still work.
        EXPECT_GE(tree.count(), 3);
        tree.itemData();
    }
}

}  // namespace
