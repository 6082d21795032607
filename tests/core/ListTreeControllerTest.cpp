/*
 * Exercises ListTreeController against SQLite list tables in a temporary folder, a settings file,
 * scripted dialogs and a fake grid, checking how selecting tree nodes fills the grid and adds
 * value nodes under key-field nodes. Each test builds lists through the fixture's addList, then
 * drives the controller mainly through tree selections, showRecord, renames, deletions and
 * tree-file saves and loads. The fixture's hook flags and counters record what the controller asks
 * of the surrounding window. The yield callback counts every yield of a load and can run a test's
 * onYield, which lets a test select another node, enter a record or stop the load partway through
 * and then check that the load was superseded cleanly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fields/FieldText.h"
#include "lists/ListTreeController.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "settings/SettingsStore.h"
#include "support/FakeListGrid.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The key field's name, built with GBK(); column titles and settings keys are compared against
// this form.
const std::string kKey = GBK("平台");

// 平台 (key), 名称, 备注.
FormSpec testForm(const std::string& name) {
    // Each field is {name, type, length, 0, key}: three text fields of length 10, 30 and 100, of
    // which only the first is a key, so a list made from it gets exactly one key-field node.
    return {name,
            {{kKey, FieldType::Text, 10, 0, true},
             {GBK("名称"), FieldType::Text, 30, 0, false},
             {GBK("备注"), FieldType::Text, 100, 0, false}}};
}

// Owns one controller over a fresh temporary folder per test; the hook flags stand in for the
// toolbar and entry panel.
class ListTreeControllerTest : public ::testing::Test {
  protected:
    // The settings file is opened before any list exists, since createList and saveListState write
    // definitions into it. The hooks, in order, report autoWidth, store the delete-list enabled
    // state, report panelOpen, count panel rebuilds and close the panel.
    ListTreeControllerTest() {
        settings.open(dir.file("settings.ini"));
        controller.setHooks({[this] { return autoWidth; },
                             [this](bool enabled) { deleteListEnabled = enabled; },
                             [this] { return panelOpen; }, [this] { ++panelRebuilds; },
                             [this] { panelOpen = false; }});
    }

    // Creates a list the way the toolbar does: its table with these records (平台, 名称), its
    // definition, its node with one node per key field. Returns the list node's index.
    int addList(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& records,
                const FormSpec& form = {}) {
        // An empty form means the default three-field form under the list's own name; the name the
        // controller returns must equal the one asked for.
        auto created = controller.createList(form.fields.empty() ? testForm(name) : form);
        EXPECT_EQ(created, name);
        // The table must be open before records can be inserted into it.
        EXPECT_TRUE(store.openList(name));
        {
            // All records go in under one transaction, which must commit, so the list is complete
            // before it is ever shown.
            Transaction batch(*store.table(name));
            for (const auto& [key, title] : records) addRecord(name, key, title);
            EXPECT_TRUE(batch.commit());
        }
        // Persists the list's definition only, so later reads of the settings see the new list.
        store.saveListState(ListStateParts::Definition);
        // With this marker the next selection of a list node loads it in full, as after a restart.
        navigation.lastOpenedListNode = TreeNavigation::kReloadList;
        // Found by text, so list names must not also appear as earlier node texts.
        return indexOfText(name);
    }

    // Adds a record (平台, 名称) to the open list; its bookmark.
    int32_t addRecord(const std::string& list, const std::string& key,
                      const std::string& title = "") {
        // Only the first two fields are given, so the third (备注) stays empty, as the first test's
        // "" cell shows.
        Result<int32_t> added = store.table(list)->insert({key, title});
        EXPECT_TRUE(added) << added.error();
        // On failure the error is reported and 0 stands for "no bookmark".
        return added ? added.value() : 0;
    }

    // The bookmark of the current list's record n (from 1) in file order.
    int32_t bookmarkOf(int recordNumber) {
        // Numbers past the end of the table give 0, matching addRecord's failure value.
        const std::vector<int32_t> bookmarks = bookmarksOf(*store.table());
        return recordNumber <= static_cast<int>(bookmarks.size()) ? bookmarks[recordNumber - 1] : 0;
    }

    // Texts of the children of the node at index, in order.
    std::vector<std::string> childTexts(int index) {
        std::vector<std::string> texts;
        for (int child : tree.children(index)) texts.push_back(tree.item(child).text);
        return texts;
    }

    // Linear search from the top; returns the first match, or -1 when no node has the text.
    int indexOfText(const std::string& text) {
        for (int i = 0; i < tree.count(); ++i)
            if (tree.item(i).text == text) return i;
        return -1;
    }

    TempDir dir;
    SqliteRecordTables tables{200ms};
    SettingsStore settings;
    ScriptedDialogs dialogs;
    CurrentList current;
    ListStore store{dir.path(), tables, settings, dialogs, current, "title"};
    ListTree tree;
    FakeListGrid grid;
    TreeNavigation navigation;
    // Passed by reference, so the controller and this fixture share the same flag.
    bool suppress = false;
    // Set by a test to act at a chosen yield count; cleared again right after the load it targets.
    std::function<void()> onYield;
    int yields = 0;
    // Declared after the tree, store, grid, settings, dialogs and navigation, so those members are
    // already constructed when the controller gets references to them.
    ListTreeController controller{tree,
                                  store,
                                  grid,
                                  settings,
                                  dialogs,
                                  navigation,
                                  suppress,
                                  [this] {
                                      // Counted before onYield runs, so onYield sees the number of
                                      // the yield it is inside; tests assert exact counts.
                                      ++yields;
                                      if (onYield) onYield();
                                  },
                                  0ms};
    bool autoWidth = false;
    bool deleteListEnabled = false;
    bool panelOpen = false;
    int panelRebuilds = 0;
};

// Three records: x, y, x. The grid gets every record in file order, while the key node gets only
// the two distinct values, in order of first appearance.
TEST_F(ListTreeControllerTest, SelectingAListShowsAllItsRecordsAndAddsTheirValues) {
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}, {"x", "a3"}});
    tree.select(a);
    ASSERT_EQ(grid.columns.size(), 3u);
    EXPECT_EQ(grid.columns[0].title, kKey);
    EXPECT_EQ(grid.columns[2].title, GBK("备注"));
    // autoWidth is false here, so every column keeps the width 100 instead of being auto-fitted.
    for (const auto& c : grid.columns) EXPECT_EQ(c.width, 100);
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_EQ(grid.rows[1].cells, (std::vector<std::string>{"y", "a2", ""}));
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(grid.rows[r - 1].bookmark, bookmarkOf(r));

    // Layout after a list is shown: the list node at a, its key-field node at a+1 (expanded), then
    // one value node per distinct value.
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"x", "y"}));
    // A value node's value is the bookmark of the first record that showed that value, so x points
    // at record 1 and not record 3.
    EXPECT_EQ(tree.item(a + 2).value, bookmarkOf(1));  // the record that first showed x
    EXPECT_EQ(tree.item(a + 3).value, bookmarkOf(2));
    EXPECT_EQ(tree.item(a + 2).image, TreeImage::Value);
    EXPECT_TRUE(tree.item(a + 1).expanded);
    EXPECT_TRUE(deleteListEnabled);
    EXPECT_EQ(current.name, "A");
    EXPECT_EQ(navigation.keyFieldNodes, std::vector<int>{a + 1});
    EXPECT_GE(grid.relayouts, 2);
    // Three records here give exactly three yields of the load.
    EXPECT_EQ(yields, 3);
}

// Each case reselects a node of the already shown list; the tree count must not change, because no
// values are added again.
TEST_F(ListTreeControllerTest, AValueNodeShowsOnlyItsRecords) {
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}, {"x", "a3"}});
    tree.select(a);
    int count = tree.count();
    struct Case {
        int node;
        std::vector<std::string> titles;
    } cases[] = {
        {a + 2, {"a1", "a3"}},        // value x
        {a + 3, {"a2"}},              // value y
        {a + 1, {"a1", "a2", "a3"}},  // the key field
        {a, {"a1", "a2", "a3"}},      // the list
    };
    for (const auto& c : cases) {
        tree.select(c.node);
        std::vector<std::string> titles;
        // Column 1 is 名称, which tells the records apart even when their key values are equal.
        for (const auto& row : grid.rows) titles.push_back(row.cells[1]);
        EXPECT_EQ(titles, c.titles) << c.node;
        // Only the list node itself enables list deletion; the key and value nodes disable it.
        EXPECT_EQ(deleteListEnabled, c.node == a) << c.node;
        EXPECT_EQ(tree.count(), count);
    }
}

// Deletes the y node to mimic an older tree file that lacks it.
TEST_F(ListTreeControllerTest, OnlyAnotherListsSelectionAddsValuesAndNeverTwice) {
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}});
    int b = addList("B", {{"q", "b1"}});
    tree.select(a);
    // A value node lost (as from an older tree file) is not added back by the same list...
    tree.deleteItem(a + 3);
    // Deleting a+3 moves B up one index, so it is looked up again.
    b = indexOfText("B");
    // Reselecting within the same list does not rescan its values, so y stays missing.
    tree.select(a + 1);
    EXPECT_EQ(childTexts(a + 1), std::vector<std::string>{"x"});
    // ...but a showing after another list's adds it and the values new since, after the known.
    ASSERT_TRUE(store.openList("A"));
    addRecord("A", "w");
    tree.select(b);
    EXPECT_EQ(childTexts(b + 1), std::vector<std::string>{"q"});
    tree.select(a);
    // Showing A after B rescans it: y comes back, and w is added after the known x and y.
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"x", "y", "w"}));
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{"x", "y", "w"}));
}

// After A is shown, B at A's old index must not inherit A's known values or shown state.
TEST_F(ListTreeControllerTest, AListThatTakesTheIndexOfADeletedOneIsShownAsAnotherList) {
    int a = addList("A", {{"x", "a1"}});
    int b = addList("B", {{"q", "b1"}});
    tree.select(b);
    tree.select(a);
    ASSERT_TRUE(store.openList("B"));
    // r is added to B after B's values were last scanned, so it only appears if B is scanned
    // again.
    addRecord("B", "r");
    // The list shown is deleted, and the one after it moves to its index, as the toolbar does.
    store.deleteListFiles("A");
    tree.deleteItem(a);
    tree.select(a);
    EXPECT_EQ(current.name, "B");
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"q", "r"}));
    // The values known are B's, not A's.
    std::vector<std::string> texts;
    // showRecord adds x under B's key node, although A had an x; the known values follow the list
    // now shown.
    controller.showRecord(addRecord("B", "x"), texts);
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"q", "r", "x"}));
}

// Deselecting clears the grid and the current name but leaves the current fields as they were.
TEST_F(ListTreeControllerTest, NothingSelectedEmptiesTheGrid) {
    int a = addList("A", {{"x", "a1"}});
    tree.select(a);
    auto fields = current.fields;
    tree.select(-1);
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_TRUE(grid.columns.empty());
    EXPECT_EQ(current.name, "");
    EXPECT_EQ(current.fields, fields);
    EXPECT_FALSE(deleteListEnabled);
}

TEST_F(ListTreeControllerTest, AListThatDoesNotOpenShowsTheMessageAndAnEmptyGrid) {
    int a = addList("A", {{"x", "a1"}});
    addList("C", {{"y", "c1"}});
    // Adding A's value nodes inserts items above C, so C's index is looked up only after this.
    tree.select(a);  // adds A's values, which moves C
    int c = indexOfText("C");
    store.closeList("C");
    // The closed table's file is replaced with 3000 filler bytes so that opening it fails.
    TempDir::write(diskPath(store.listTablePath("C")), std::string(3000, '\x17'));
    panelOpen = true;
    // The dialog's title must be the table's own open error, checked below against a second open
    // of the same file.
    dialogs.expectMessage(GBK("打开列表页失败，请重开软件再试，还是不行请删除然后新建。"),
                          MessageIcon::Exclamation);
    tree.select(c);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_FALSE(dialogs.shown()[0].title.empty());
    EXPECT_EQ(dialogs.shown()[0].title, tables.open(store.listTablePath("C")).error());
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_TRUE(grid.columns.empty());
    // Nothing left pending a repaint, so the earlier list's rows do not stay visible.
    EXPECT_FALSE(grid.repaintPending);  // A's rows are not left on the screen
    EXPECT_FALSE(panelOpen);
    // The panel is rebuilt once for C's fields before the open fails, then closed by the hook.
    EXPECT_EQ(panelRebuilds, 1);  // rebuilt for the fields of C before opening it
    EXPECT_EQ(current.name, "C");
}

// Two records with an empty key and one with x.
TEST_F(ListTreeControllerTest, AnEmptyKeyValueGetsOneNodeThatShowsOnlyItsRecords) {
    int a = addList("A", {{"", "a1"}, {"x", "a2"}, {"", "a3"}});
    tree.select(a);
    // The empty value gets a node of its own, with empty text, before x, in order of first
    // appearance.
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"", "x"}));
    tree.select(a + 2);
    std::vector<std::string> titles;
    for (const auto& row : grid.rows) titles.push_back(row.cells[1]);
    EXPECT_EQ(titles, (std::vector<std::string>{"a1", "a3"}));
    tree.select(a + 1);
    // The key node still shows all three records, the empty-keyed ones included.
    EXPECT_EQ(grid.rows.size(), 3u);
}

// The key is widened to 512 so that a value of 400 x's followed by 112 z's, 512 bytes in all, fits
// the table.
TEST_F(ListTreeControllerTest, AValueTooLongForTheTreeFileKeepsOneNodeThatShowsItsRecords) {
    FormSpec longKey = testForm("A");
    longKey.fields[0].length = 512;
    const std::string longValue(400, 'x'), longer = longValue + std::string(112, 'z');
    int a = addList("A", {{longer, "a1"}, {"y", "a2"}, {longer, "a3"}}, longKey);
    tree.select(a);
    ASSERT_TRUE(controller.saveTreeFile());
    // As after a restart: the tree from its file, the list shown anew.
    controller.loadTreeFile();
    navigation.lastOpenedListNode = TreeNavigation::kReloadList;
    tree.select(a);
    ASSERT_EQ(childTexts(a + 1).size(), 2u);
    tree.select(a + 2);
    std::vector<std::string> titles;
    for (const auto& row : grid.rows) titles.push_back(row.cells[1]);
    EXPECT_EQ(titles, (std::vector<std::string>{"a1", "a3"}));
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{longer, longer}));
}

// Both the first and second fields are keys, so addList makes two key-field nodes, at a+1 and a+2.
TEST_F(ListTreeControllerTest, KeyFieldsWithoutTheirNodeGetNoValues) {
    FormSpec twoKeys = testForm("A");
    twoKeys.fields[1].key = true;
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}}, twoKeys);
    // Values are not yet added, so a+2 is still the second key field's node.
    tree.deleteItem(a + 2);  // the node of the second key field is lost
    tree.select(a);
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"x", "y"}));
    // List, first key node, x and y: the key field whose node is missing gets no value nodes.
    EXPECT_EQ(tree.count(), 4);
    EXPECT_EQ(grid.rows.size(), 2u);
}

// Four records with values x, y, z, y; y appears twice.
TEST_F(ListTreeControllerTest, RebuildingKeepsTheValuesOfTheRemainingRecords) {
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}, {"z", "a3"}, {"y", "a4"}});
    addList("B", {{"q", "b1"}});
    tree.select(a);
    ASSERT_EQ(childTexts(a + 1), (std::vector<std::string>{"x", "y", "z"}));
    // Record 4 is removed before record 2, so record 2's number stays valid whatever removed rows
    // do to file order.
    for (int r : {4, 2}) ASSERT_TRUE(store.table()->remove(bookmarkOf(r)));
    ASSERT_TRUE(store.table()->purgeDeleted());
    controller.rebuildValueNodes();
    // Both y records are gone, so rebuilding drops the y node and keeps x and z in order.
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(tree.item(a + 1).text, kKey);
    EXPECT_EQ(tree.item(a + 1).value, 1);
    // z's node now holds z's bookmark, that of the second record left after the purge.
    EXPECT_EQ(tree.item(a + 3).value, bookmarkOf(2));
    // B follows directly after A's remaining value nodes.
    EXPECT_EQ(tree.item(a + 4).text, "B");
}

TEST_F(ListTreeControllerTest, ARecordCanReplaceItsRow) {
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}});
    tree.select(a);
    const int32_t first = bookmarkOf(1), second = bookmarkOf(2);
    // Changes the second record's key to v, as the grid's first column shows afterwards.
    ASSERT_TRUE(store.table()->update(second, {{1, std::string("v")}}));
    std::vector<std::string> texts;
    // replaceRow 2 overwrites the second grid row in place instead of appending, while v still
    // gets a value node.
    controller.showRecord(second, texts, {.replaceRow = 2});
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{"x", "v"}));
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"x", "y", "v"}));
    // Without replaceRow the record is appended as a new row; addKeyValues false adds no value
    // node for it.
    controller.showRecord(first, texts, {.addKeyValues = false});
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{"x", "v", "x"}));
}

TEST_F(ListTreeControllerTest, ARecordShownInsideAnEntryBatchLeavesTheBatchWhole) {
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}});
    tree.select(a);
    // Selecting the x value node filters the grid down to x's records.
    tree.select(indexOfText("x"));  // only the records of 平台 x
    ASSERT_EQ(grid.firstCells(), (std::vector<std::string>{"x"}));
    std::vector<std::string> texts;
    {
        // An entered record that the shown value filters out: its own batch must still commit.
        Transaction batch(*store.table());
        // z does not pass the x filter, so no row is added, but its value node still is.
        controller.showRecord(addRecord("A", "z"), texts);
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(childTexts(a + 1), (std::vector<std::string>{"x", "y", "z"}));
    tree.select(a);
    // Showing the whole list proves z was committed with its batch.
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{"x", "y", "z"}));
}

// Auto-fitting follows the autoWidth hook, and only once applyColumnWidthMode is called and a node
// is selected afterwards.
TEST_F(ListTreeControllerTest, ColumnWidthModeFollowsTheToggle) {
    int a = addList("A", {{"x", "a1"}});
    tree.select(a);
    EXPECT_EQ(grid.autoFits, 0);
    autoWidth = true;
    controller.applyColumnWidthMode();
    tree.select(a + 1);
    // One auto-fit per column of the three-column form.
    EXPECT_EQ(grid.autoFits, 3);
}

TEST_F(ListTreeControllerTest, OnlyListNodesAreRenamedAndNeverOntoAnotherList) {
    int a = addList("A", {{"x", "a1"}});
    addList("B", {{"q", "b1"}});
    tree.select(a);
    // Only the list node may be renamed; key and value nodes may not.
    EXPECT_TRUE(controller.mayRename(a));
    EXPECT_FALSE(controller.mayRename(a + 1));
    EXPECT_FALSE(controller.mayRename(a + 2));

    // Each refusal says why, except giving the list the name it has.
    dialogs.expectMessage(GBK("已有名为【B】的列表，请换一个名称！"), MessageIcon::Exclamation)
        .expectMessage(listNameRefusal("../A"), MessageIcon::Exclamation)
        .expectMessage(listNameRefusal("a/b"), MessageIcon::Exclamation)
        .expectMessage(listNameRefusal(GBK("[主界面]")), MessageIcon::Exclamation)
        .expectMessage(listNameRefusal("x\r\ny"), MessageIcon::Exclamation);
    // Six refused names but five expected messages: renaming A to its own name A is refused
    // without any message.
    for (const std::string& refused :
         {std::string("B"), std::string("A"), std::string("../A"), std::string("a/b"),
          GBK("[主界面]"), std::string("x\r\ny")}) {
        EXPECT_FALSE(controller.finishRename(refused)) << refused;
        EXPECT_EQ(tree.item(a).text, "A");
        EXPECT_TRUE(store.table("A")) << refused;
    }
    // Refusing B as a name leaves B's table file in place.
    EXPECT_TRUE(fs::exists(diskPath(store.listTablePath("B"))));

    // A successful rename changes the node text, the current name, the table's file and the
    // definition's settings key together.
    EXPECT_TRUE(controller.finishRename(GBK("新名")));
    EXPECT_EQ(tree.item(a).text, GBK("新名"));
    EXPECT_EQ(current.name, GBK("新名"));
    EXPECT_FALSE(fs::exists(diskPath(store.listTablePath("A"))));
    EXPECT_EQ(recordCountOf(*store.table()), 1);
    settings.selectSection(GBK("使用表单库"));
    // The definition moves to the new key under 使用表单库; the old key reads as empty.
    EXPECT_EQ(settings.readText("A"), "");
    EXPECT_FALSE(settings.readText(GBK("新名")).empty());
    // The renamed list shows as before.
    tree.select(-1);
    tree.select(a);
    EXPECT_EQ(grid.firstCells(), std::vector<std::string>{"x"});
}

// A state save happens before the rename; after it, only the controller's own work may keep the
// tree file in step.
TEST_F(ListTreeControllerTest, ARenamedListIsFoundUnderItsNewNameEvenIfNothingIsSavedAfter) {
    int a = addList("A", {{"x", "a1"}});
    tree.select(a);
    store.saveListState(ListStateParts::DefinitionAndTree);
    ASSERT_TRUE(controller.finishRename(GBK("新名")));
    // The process ends here without another save: the tree file must name the files as they are.
    controller.loadTreeFile();
    navigation.lastOpenedListNode = TreeNavigation::kReloadList;
    ASSERT_EQ(tree.item(a).text, GBK("新名"));
    tree.select(a);
    // No dialog appears, so the list's files open under their new name.
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(grid.firstCells(), std::vector<std::string>{"x"});
}

TEST_F(ListTreeControllerTest, ASelectionDuringARenameLeavesTheOtherListShownAndItsNodes) {
    addList("B", {{"q", "b1"}, {"r", "b2"}});
    int a = addList("A", {{"x", "a1"}});
    tree.select(a);
    // The settings let events through while the key is renamed: the user selects B, before A.
    bool selectedB = false;
    // Only the first yield during the rename selects B; later yields do nothing.
    settings.setYieldToUi([&] {
        if (selectedB) return;
        selectedB = true;
        tree.select(indexOfText("B"));
    });
    // The rename completes even though B was selected partway through it.
    EXPECT_TRUE(controller.finishRename(GBK("新名")));
    settings.setYieldToUi({});
    ASSERT_TRUE(selectedB);
    int b = indexOfText("B");
    EXPECT_EQ(childTexts(b + 1), (std::vector<std::string>{"q", "r"}));
    int renamed = indexOfText(GBK("新名"));
    ASSERT_GE(renamed, 0);
    // The renamed node keeps depth 1 and is not moved under another node.
    EXPECT_EQ(tree.depth(renamed), 1);
    EXPECT_EQ(indexOfText("A"), -1);
    // B stays the list shown, current and open for writing.
    EXPECT_EQ(current.name, "B");
    // B's table stays the open one, with its two records.
    EXPECT_EQ(recordCountOf(*store.table()), 2);
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{"q", "r"}));
    tree.select(renamed);
    EXPECT_EQ(grid.firstCells(), std::vector<std::string>{"x"});
}

TEST_F(ListTreeControllerTest, ARenameOntoTheNameOfADeletedListKeepsItsOwnDefinition) {
    // A link field comes before the key field, so B's field order differs from A's default form.
    FormSpec other{"B", {{GBK("网址"), FieldType::Link, 0, 0, false}, {kKey, FieldType::Text, 10}}};
    int b = addList("B", {{"t||http://b", "k"}}, other);
    int gone = addList("A", {{"x", "a1"}});
    // A's table files are deleted, but its definition remains in the settings.
    store.deleteListFiles("A");  // its definition stays in the settings
    tree.deleteItem(gone);
    tree.select(b);
    const std::vector<ListField> fields = current.fields;
    // B takes the name of deleted A, whose stale definition is still stored under it.
    ASSERT_TRUE(controller.finishRename("A"));
    tree.select(-1);
    tree.select(b);
    // B keeps its own fields instead of taking A's leftover definition.
    EXPECT_EQ(current.fields, fields);
    // The link value's grid cell shows only the part before the "||".
    EXPECT_EQ(grid.firstCells(), std::vector<std::string>{"t"});
}

TEST_F(ListTreeControllerTest, ADeletedListLeavesNoDefinitionOrWidthsInTheSettings) {
    addList("keep", {{"k", "1"}});
    addList("A", {{"x", "a1"}});
    // A nondefault width, which must not survive the list's deletion.
    current.fields[1].width = 321;
    ASSERT_TRUE(store.saveListState(ListStateParts::Definition));
    // An older file may hold the key twice; neither line may outlive the list.
    settings.selectSection(listDefinitionKeys().section);
    const std::string keptDefinition = settings.readText("keep");
    std::string content = settings.content();
    // Inserts a second A line right after the section header; with a section named S found at 0,
    // 0+1+2 = 3 is just past "[S]".
    content.insert(content.find("[" + listDefinitionKeys().section + "]") +
                       listDefinitionKeys().section.size() + 2,
                   "\r\nA=stale|10|10|0|0|55");
    TempDir::write(settings.path(), content);
    // Reopened so that the store reads the file with the duplicate line.
    ASSERT_TRUE(settings.open(settings.path()));
    ASSERT_TRUE(store.hasListDefinition("A"));

    ASSERT_TRUE(controller.deleteList("A"));
    EXPECT_FALSE(store.hasListDefinition("A"));
    const std::string onDisk = TempDir::read(settings.path());
    // None of the A lines, the custom width or the duplicate's text may remain on disk.
    EXPECT_EQ(onDisk.find("\nA="), std::string::npos) << gbkToUtf8(onDisk);
    EXPECT_EQ(onDisk.find("321"), std::string::npos) << gbkToUtf8(onDisk);
    EXPECT_EQ(onDisk.find("stale"), std::string::npos) << gbkToUtf8(onDisk);
    settings.selectSection(listDefinitionKeys().section);
    // Another list's definition is left as it was.
    EXPECT_EQ(settings.readText("keep"), keptDefinition);

    // A list made later under the name starts from its own form, under one key.
    addList("A", {});
    EXPECT_EQ(store.listDefinition("A")[1].width, 100);
    const std::string remade = TempDir::read(settings.path());
    // find and rfind agree, so the settings hold at most one A line.
    EXPECT_EQ(remade.find("\nA="), remade.rfind("\nA=")) << gbkToUtf8(remade);
}

TEST_F(ListTreeControllerTest, TheSelectionIsRestoredFromTheSettings) {
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}});
    tree.select(a);
    tree.select(-1);
    settings.selectSection(GBK("主界面"));
    // a+3 is y's value node, written where the selection is stored.
    ASSERT_TRUE(settings.writeNumber(GBK("树型框.索引"), a + 3));
    controller.restoreTreeSelection();
    EXPECT_EQ(tree.selectedIndex(), a + 3);
    // Restoring selects the node and filters the grid as a user selection would.
    EXPECT_EQ(grid.firstCells(), std::vector<std::string>{"y"});

    tree.select(a);
    controller.saveTreeSelection();
    settings.selectSection(GBK("主界面"));
    // 99 is returned only if nothing was saved, so a confirms the save.
    EXPECT_EQ(settings.readNumber(GBK("树型框.索引"), 99), a);

    // An index without an item selects nothing and empties the grid.
    tree.select(-1);
    // A stale row and an enabled flag, so clearing both can be seen.
    grid.rows.push_back({{"stale"}, 0});
    deleteListEnabled = true;
    // Index 40 is past the last node of this tree.
    ASSERT_TRUE(settings.writeNumber(GBK("树型框.索引"), 40));
    controller.restoreTreeSelection();
    EXPECT_EQ(tree.selectedIndex(), -1);
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_FALSE(deleteListEnabled);
}

TEST_F(ListTreeControllerTest, TheTreeFileKeepsTheTree) {
    int a = addList("A", {{"x", "a1"}, {"y", "a2"}});
    addList("B", {{"q", "b1"}});
    tree.select(a);
    std::string before = tree.itemData();
    store.saveListState(ListStateParts::DefinitionAndTree);
    // The tree file holds exactly the tree's item data.
    EXPECT_EQ(TempDir::read(diskPath(controller.treeFilePath())), before);
    EXPECT_EQ(fs::path(diskPath(controller.treeFilePath())).filename().string(), "树型框数据.AI");
    // Only the tree file is in the folder besides the tables: no temporary file is left.
    int others = 0;
    // .edb and .edt files belong to the tables; any other file counts, and only the tree file may
    // be there.
    for (const auto& e : fs::directory_iterator(diskPath(store.dataFolder())))
        others += e.path().extension() != ".edb" && e.path().extension() != ".edt";
    EXPECT_EQ(others, 1);

    // A new state replaces the file instead of rewriting it: a reader of the old file (as a
    // process killed while writing would leave it) still sees the old tree whole.
    std::ifstream oldFile(diskPath(controller.treeFilePath()), std::ios::binary);
    tree.addItem(-1, {"C", TreeImage::List, TreeImage::List, 0});
    ASSERT_TRUE(controller.saveTreeFile());
    // The open stream still reads the old tree whole, so the save wrote a new file in place of the
    // old one rather than overwriting its bytes.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldFile), {}), before);
    EXPECT_EQ(TempDir::read(diskPath(controller.treeFilePath())), tree.itemData());
    // Removes C again so the saved file matches before for the loader below.
    tree.deleteItem(tree.count() - 1);
    ASSERT_TRUE(controller.saveTreeFile());

    ListTree loadedTree;
    TreeNavigation otherNavigation;
    bool otherSuppress = false;
    FakeListGrid otherGrid;
    // A second controller with its own tree, navigation and grid, sharing only the store, settings
    // and dialogs.
    ListTreeController loader(loadedTree, store, otherGrid, settings, dialogs, otherNavigation,
                              otherSuppress);
    loader.loadTreeFile();
    EXPECT_EQ(loadedTree.itemData(), before);
    // Expanded states come back with the nodes.
    EXPECT_TRUE(loadedTree.item(a + 1).expanded);

    fs::remove(diskPath(controller.treeFilePath()));
    loader.loadTreeFile();
    // A missing file loads as an empty tree.
    EXPECT_EQ(loadedTree.count(), 0);
    fs::remove_all(diskPath(store.dataFolder()));
    // Saving fails once the data folder is gone.
    EXPECT_FALSE(controller.saveTreeFile());
}

// A file far larger than any other data file the program reads (here its sound items followed by
// a sparse run of zero bytes) is not refused whole: every list keeps its nodes.
TEST_F(ListTreeControllerTest, ALargeTreeFileKeepsEveryListsNodes) {
    addList("A", {{"x", "a1"}, {"y", "a2"}});
    addList("B", {{"q", "b1"}});
    tree.select(indexOfText("A"));
    tree.select(indexOfText("B"));
    ASSERT_TRUE(controller.saveTreeFile());
    const std::string saved = tree.itemData();
    // 300 << 20 is 314,572,800 bytes; the file's saved items are followed by zero bytes up to that
    // size.
    fs::resize_file(diskPath(controller.treeFilePath()), uint64_t{300} << 20);

    ListTree loadedTree;
    TreeNavigation otherNavigation;
    bool otherSuppress = false;
    FakeListGrid otherGrid;
    ListTreeController loader(loadedTree, store, otherGrid, settings, dialogs, otherNavigation,
                              otherSuppress);
    loader.loadTreeFile();
    // The loader takes the saved items and ignores the zeros after them.
    EXPECT_EQ(loadedTree.itemData(), saved);
    EXPECT_EQ(loadedTree.count(), tree.count());
}

TEST_F(ListTreeControllerTest, ASelectionDuringALoadSupersedesIt) {
    std::vector<std::pair<std::string, std::string>> many;
    // 50 records with distinct values v0 to v49.
    for (int i = 0; i < 50; ++i) many.push_back({"v" + std::to_string(i), "a"});
    int a = addList("A", many);
    addList("B", {{"q", "b1"}, {"r", "b2"}});
    onYield = [&] {
        // At the tenth yield of A's load, B is selected from inside that load.
        if (yields == 10) tree.select(indexOfText("B"));
    };
    tree.select(a);
    onYield = nullptr;
    // B's load ran inside A's; A's stopped and added nothing after it.
    EXPECT_EQ(current.name, "B");
    EXPECT_EQ(grid.firstCells(), (std::vector<std::string>{"q", "r"}));
    // A keeps the 9 value nodes added before B's selection, and no node is added after it.
    EXPECT_EQ(childTexts(a + 1).size(), 9u);
    // Neither load is still marked as running.
    EXPECT_FALSE(controller.loading());
    int b = indexOfText("B");
    EXPECT_EQ(childTexts(b + 1), (std::vector<std::string>{"q", "r"}));

    // Showing A again completes its values, without doubles.
    tree.select(a);
    // A full showing adds the 41 missing values without duplicating the 9 already present.
    EXPECT_EQ(childTexts(a + 1).size(), 50u);
    EXPECT_EQ(grid.rows.size(), 50u);
}

TEST_F(ListTreeControllerTest, AValueOfTheSameListDuringItsLoadStillGetsEveryValueNode) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 30; ++i) many.push_back({"v" + std::to_string(i), "a"});
    int a = addList("A", many);
    onYield = [&] {
        // a+2 is v0's node, added early in the load; selecting it must not stop A's value nodes
        // from being completed.
        if (yields == 5) tree.select(a + 2);  // the value v0, already added
    };
    tree.select(a);
    onYield = nullptr;
    EXPECT_EQ(childTexts(a + 1).size(), 30u);
    // The grid ends filtered to v0's record.
    EXPECT_EQ(grid.firstCells(), std::vector<std::string>{"v0"});
}

TEST_F(ListTreeControllerTest, ARecordEnteredDuringALoadIsShownOnce) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 30; ++i) many.push_back({"v" + std::to_string(i), "a"});
    int a = addList("A", many);
    onYield = [&] {
        // Acts once, at the tenth yield of the load.
        if (yields != 10) return;
        // The entry panel adds a record and shows it.
        Transaction batch(*store.table());
        std::vector<std::string> texts;
        // Inside its own committed batch, as the entry panel does it.
        controller.showRecord(addRecord("A", "new"), texts);
        EXPECT_TRUE(batch.commit());
    };
    tree.select(a);
    onYield = nullptr;
    std::vector<std::string> cells = grid.firstCells();
    EXPECT_EQ(cells.size(), 31u);
    // The new record appears once, not from both showRecord and the load's own scan.
    EXPECT_EQ(std::count(cells.begin(), cells.end(), "new"), 1);
    // 30 values plus new.
    EXPECT_EQ(childTexts(a + 1).size(), 31u);
}

TEST_F(ListTreeControllerTest, ADeletionOrACloseDuringALoadStopsIt) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 40; ++i) many.push_back({"v" + std::to_string(i), "a"});
    int a = addList("A", many);
    struct Case {
        const char* what;
        std::function<void()> interrupt;
    } cases[] = {
        {"deletion", [&] { tree.deleteItem(indexOfText("A")); }},
        {"close", [&] { controller.supersede(); }},
    };
    for (const auto& c : cases) {
        // The deletion case removes A, so the close case needs another list with the same records.
        if (indexOfText("A") < 0) a = addList("A2", many);
        size_t rowsWhenInterrupted = 0;
        int treeItemsWhenInterrupted = 0;
        int yieldsWhenInterrupted = 0;
        // Reset so that the seventh yield is counted afresh in each case.
        yields = 0;
        onYield = [&] {
            if (yields != 7) return;
            c.interrupt();
            rowsWhenInterrupted = grid.rows.size();
            treeItemsWhenInterrupted = tree.count();
            yieldsWhenInterrupted = yields;
        };
        // Deselecting and resetting the marker makes each case start a full load.
        tree.select(-1);
        navigation.lastOpenedListNode = TreeNavigation::kReloadList;
        tree.select(a);
        onYield = nullptr;
        // The interruption at the seventh yield comes after 6 rows are shown.
        EXPECT_EQ(rowsWhenInterrupted, 6u) << c.what;
        EXPECT_EQ(grid.rows.size(), rowsWhenInterrupted) << c.what;
        EXPECT_EQ(tree.count(), treeItemsWhenInterrupted) << c.what;
        // No yield happens after the interruption, so the load stopped at once.
        EXPECT_EQ(yields, yieldsWhenInterrupted) << c.what;
    }
}

}  // namespace
