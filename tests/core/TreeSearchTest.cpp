/*
 * Tests findTreeItem, which returns the index of the first item after a given one whose text
 * contains the pattern, or -1. Cases cover starting at -1, skipping the starting item,
 * case-insensitive Latin letters, stopping at the end without wrapping, and an empty tree. The
 * second test checks that a match never starts on the second byte of a double-byte character.
 */
#include <gtest/gtest.h>

#include "lists/ListTree.h"
#include "search/TreeSearch.h"

namespace {

// A tree of items with these texts and depths.
void fill(ListTree& tree, const std::vector<std::pair<std::string, int32_t>>& items) {
    std::vector<FlatTreeItem> flat;
    for (const auto& [text, depth] : items) flat.push_back({TreeItem{text}, depth});
    tree.replaceItems(flat);
}

TEST(TreeSearch, FindsTextsAfterAnItemIgnoringTheCaseOfLatinLetters) {
    ListTree tree;
    fill(tree, {{"A", 1}, {"k", 2}, {"va", 3}, {"vb", 3}, {"B", 1}, {"kb", 2}, {"w", 3}});
    struct Case {
        int after;
        std::string pattern;
        int found;
    } cases[] = {
        {-1, "a", 0}, {0, "a", 2}, {2, "V", 3}, {6, "a", -1}, {3, "KB", 5}, {-1, "zz", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findTreeItem(tree, c.after, c.pattern), c.found) << c.after << c.pattern;
    EXPECT_EQ(findTreeItem(ListTree(), -1, "a"), -1);
}

TEST(TreeSearch, NeverMatchesInsideAChineseCharacter) {
    const std::string shang = "\x81\x41";  // 丄: its second byte is "A"
    const std::string dong = "\x96\x7C";   // 東: its second byte is "|"
    ListTree tree;
    fill(tree, {{shang, 1}, {dong, 1}, {"xA", 1}, {"|", 1}});
    // Item 0's second byte alone would match "a"; the search steps over whole characters, so the
    // first hit is item 2.
    EXPECT_EQ(findTreeItem(tree, -1, "a"), 2);
    EXPECT_EQ(findTreeItem(tree, -1, "|"), 3);
    EXPECT_EQ(findTreeItem(tree, -1, dong), 1);
}

}  // namespace
