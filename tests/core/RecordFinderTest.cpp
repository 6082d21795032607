#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>

#include "grid/RecordGrid.h"
#include "lists/ListTree.h"
#include "platform/GbkText.h"
#include "platform/TextCodec.h"
#include "search/RecordFinder.h"
#include "search/TextMatch.h"

namespace {

struct FakeFindBar : FindBarView {
    std::string text;
    bool tree = false;
    std::vector<std::string> captions;
    std::string textToFind() const override { return text; }
    bool searchInTree() const override { return tree; }
    void setButtonCaption(const std::string& caption) override { captions.push_back(caption); }
};

class RecordFinderTest : public ::testing::Test {
  protected:
    // Rows whose first cell is the row's name and whose second cell holds text at the rows given.
    void addRows(int count, const std::vector<int>& matching, const std::string& text = "needle") {
        grid.addColumn("a");
        grid.addColumn("b");
        for (int r = 1; r <= count; ++r) {
            bool match = std::find(matching.begin(), matching.end(), r) != matching.end();
            grid.addRow({"row" + std::to_string(r), match ? "x " + text + " y" : "hay"});
        }
    }
    // Presses 查找; the selected row after it (-1 none) and whether "找不到！" was shown.
    std::pair<int, bool> press() {
        bar.captions.clear();
        finder.findClicked();
        return {grid.firstSelectedRow(), !bar.captions.empty()};
    }

    RecordGrid grid;
    ListTree tree;
    FakeFindBar bar;
    int yields = 0;
    int slept = 0;
    RecordFinder finder{grid, tree, bar, [this] { ++yields; },
                        [this](std::chrono::milliseconds ms) { slept += int(ms.count()); }};
};

TEST_F(RecordFinderTest, StartAndWrapAround) {
    bar.text = "needle";
    addRows(8, {3, 5});
    // Nothing selected: from row 1.
    EXPECT_EQ(press(), std::make_pair(3, false));
    EXPECT_EQ(press(), std::make_pair(5, false));
    EXPECT_EQ(press(), std::make_pair(3, false));  // wrapped
    grid.selectOnly(5);
    EXPECT_EQ(press(), std::make_pair(3, false));  // row 5 selected: 6..8, then 1..5
}

TEST_F(RecordFinderTest, FirstRowSelectedDoesNotWrap) {
    bar.text = "needle";
    addRows(4, {1});
    grid.selectOnly(1);
    EXPECT_EQ(press(), std::make_pair(1, true));
    EXPECT_EQ(bar.captions, (std::vector<std::string>{GBK("找不到！"), GBK("查找")}));
    // The second passed with the window processing events between sleeps.
    EXPECT_GE(slept, 1000);
    EXPECT_GE(yields, 90);
}

TEST_F(RecordFinderTest, SelectedRowIsLookedAtLast) {
    bar.text = "needle";
    addRows(6, {4});
    grid.selectOnly(4);
    EXPECT_EQ(press(), std::make_pair(4, false));
}

TEST(TextMatcher, LatinCaseFoldsAndMatchesStartOnCharacterBoundaries) {
    struct Case {
        std::string pattern;
        std::string text;
        bool matches;
    };
    const std::string shang = GBK("丄");  // 81 41
    ASSERT_EQ(shang, "\x81\x41");
    const std::vector<Case> cases = {
        {"NEEDLE", "a needle b", true},
        {"needle", "A NeEdLe", true},
        {"A", shang, false},
        {"a", shang, false},
        {"A", shang + "a", true},
        {"\\", GBK("淺"), false},  // 9C 5C
        {"|", GBK("東"), false},   // 96 7C
        {GBK("淺"), "x" + GBK("淺"), true},
        {"\x41", "\x81\x41\x41", true},  // the third byte starts a character
        {GBK("Ａ"), GBK("ａ"), false},   // only Latin letters fold
        {"", "anything", true},
        {"", "", true},
        {"ab", "a", false},
        {" x", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextMatcher(c.pattern).matches(c.text), c.matches)
            << gbkToUtf8(c.pattern) << " in " << gbkToUtf8(c.text);
}

// A row of cells as the grid stores them, looked at through its first `columns` cells.
bool rowMatches(const std::string& pattern, const std::vector<std::string>& cells,
                size_t columns = SIZE_MAX) {
    PackedRows rows;
    rows.insert(0, cells, 7);
    return TextMatcher(pattern).matchesAnyCell(rows.rowBytes(0, columns));
}

TEST(TextMatcher, RowsMatchWithinOneCellOnly) {
    struct Case {
        std::string pattern;
        std::vector<std::string> cells;
        bool matches;
    };
    const std::string shang = GBK("丄");  // 81 41
    const std::vector<Case> cases = {
        {"needle", {"xnee", "dlex"}, false},  // across a cell boundary
        {"needle", {"xnee", "dlex", "a NEEDLE"}, true},
        {"lex", {"xnee", "dlex"}, true},
        {"A", {shang, shang}, false},       // trail bytes only
        {"A", {shang, shang + "A"}, true},  // after a character in a later cell
        {"AA", {"x" + shang, "A"}, false},  // trail byte + next cell
        {"\\", {GBK("淺淺")}, false},       // 9C 5C 9C 5C: both backslashes are trail bytes
        {"0.0.1", {"127.0", "0.1", "127.0.0.1"}, true},  // no letters at all
        {"0.0.1", {"127.0", ".0.1"}, false},
        {"longer than the cell", {"longer", "than the cell"}, false},
        {"longer than the row", {"row"}, false},
        {"q", {"", "", "Q"}, true},  // empty cells before the match
        {"aqa", {"qa", "aq", "aQA"}, true},
        {"aqa", {"qa", "aq", "aqb"}, false},
        {"", {}, false},  // a row without cells has nothing to match
        {"", {""}, true},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& cell : c.cells) shown += "[" + gbkToUtf8(cell) + "]";
        EXPECT_EQ(rowMatches(c.pattern, c.cells), c.matches)
            << gbkToUtf8(c.pattern) << " in " << shown;
    }
    // Cells beyond the grid's columns are not looked at.
    EXPECT_FALSE(rowMatches("hidden", {"a", "b", "hidden"}, 2));
    EXPECT_TRUE(rowMatches("hidden", {"a", "b", "hidden"}, 3));
}

// The matching rule written plainly: at each character boundary of each cell, the pattern's bytes
// compared with the cell's, a Latin letter of the pattern also equal to its capital.
bool plainMatch(const std::string& pattern, const std::vector<std::string>& cells) {
    std::vector<bool> letter(pattern.size(), false);
    for (size_t p = 0; p < pattern.size();) {
        const size_t length = charLengthAt(pattern, p);
        letter[p] = length == 1 && std::isalpha(static_cast<unsigned char>(pattern[p]));
        p += length;
    }
    const auto same = [&](char text, size_t k) {
        if (!letter[k]) return text == pattern[k];
        return std::tolower(static_cast<unsigned char>(text)) ==
               std::tolower(static_cast<unsigned char>(pattern[k]));
    };
    for (const auto& cell : cells)
        for (size_t start = 0; start <= cell.size(); start += charLengthAt(cell, start)) {
            size_t k = 0;
            while (k < pattern.size() && start + k < cell.size() && same(cell[start + k], k)) ++k;
            if (k == pattern.size()) return true;
            if (start == cell.size()) break;
        }
    return false;
}

TEST(TextMatcher, RandomRowsAgreeWithThePlainRule) {
    // Bytes that make the fast scan's mistakes likely: letters in both cases that are also GBK
    // second bytes, lead bytes, a backslash that is 淺's second byte, digits and dots.
    const std::string alphabet = "aAqQzZ\x81\x9c\x5c\x41.1 |";
    std::mt19937 random(20261212);
    const auto text = [&](size_t most) {
        std::string out(random() % (most + 1), ' ');
        for (char& c : out) c = alphabet[random() % alphabet.size()];
        return out;
    };
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::string> cells(random() % 4);
        for (auto& cell : cells) cell = text(12);
        const std::string pattern = text(4);
        ASSERT_EQ(rowMatches(pattern, cells), plainMatch(pattern, cells)) << "round " << round;
    }
}

TEST_F(RecordFinderTest, TreeSearchStartsAfterTheSelectionAndWraps) {
    bar.tree = true;
    bar.text = "KEY";
    int a = tree.addItem(-1, {"list a", TreeImage::List, TreeImage::List, 0});
    int keyA = tree.addItem(a, {"key", TreeImage::KeyField, TreeImage::KeyField, 1});
    int b = tree.addItem(-1, {"list b", TreeImage::List, TreeImage::List, 0});
    int keyB = tree.addItem(b, {"other key", TreeImage::KeyField, TreeImage::KeyField, 1});
    int selections = 0;
    tree.setSelectionHandler([&] { ++selections; });
    finder.findClicked();
    EXPECT_EQ(tree.selectedIndex(), keyA);
    finder.findClicked();
    EXPECT_EQ(tree.selectedIndex(), tree.children(b)[0]);
    EXPECT_EQ(tree.selectedIndex(), keyB);
    finder.findClicked();
    EXPECT_EQ(tree.selectedIndex(), keyA);  // after the last item, from the first
    EXPECT_EQ(selections, 3);               // each ran the tree's selection handling
    bar.text = "nowhere";
    bar.captions.clear();
    finder.findClicked();
    EXPECT_EQ(bar.captions.front(), GBK("找不到！"));
}

}  // namespace
