// The toolbar's commands on lists and records: create and delete a list, add, remove and select
// records, and the automatic column widths.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/FormSelector.h"
#include "app/ToolbarButtons.h"
#include "app/ToolbarCommands.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/TableFile.h"
#include "platform/TextCodec.h"
#include "session/ListSession.h"

namespace {

// A node of the tree by what it names, from its list down: stays true while indexes move.
struct ShownNode {
    int listNode = -1;
    std::string listName;
    int keyFieldRow = -1;  // among the list's children; -1 for the list node itself
    std::optional<std::string> value;
};

ShownNode shownNodeOf(const ListTree& tree, int index) {
    ShownNode shown;
    std::vector<int> path;
    for (int i = index; i != -1; i = tree.parent(i)) path.insert(path.begin(), i);
    if (path.empty()) return shown;
    shown.listNode = path[0];
    shown.listName = tree.item(path[0]).text;
    if (path.size() >= 2) {
        const std::vector<int> keyFields = tree.children(path[0]);
        shown.keyFieldRow = static_cast<int>(
            std::find(keyFields.begin(), keyFields.end(), path[1]) - keyFields.begin());
    }
    if (path.size() >= 3) shown.value = tree.item(path[2]).text;
    return shown;
}

// The node again, with same set when it is the node itself rather than its list's node; -1 when
// the list went away.
int findShownNode(const ListTree& tree, const ShownNode& shown, bool& same) {
    same = false;
    int list = shown.listNode;
    if (tree.depth(list) != 1 || tree.item(list).text != shown.listName)
        list = tree.childWithText(-1, shown.listName);
    if (list == -1) return -1;
    if (shown.keyFieldRow < 0) {
        same = true;
        return list;
    }
    const std::vector<int> keyFields = tree.children(list);
    if (shown.keyFieldRow >= static_cast<int>(keyFields.size())) return list;
    const int keyField = keyFields[shown.keyFieldRow];
    const int node = shown.value ? tree.childWithText(keyField, *shown.value) : keyField;
    if (node == -1) return list;
    same = true;
    return node;
}

}  // namespace

void ToolbarCommands::newList() {
    DropDownList& selector = view_.formSelector();
    if (app_.formLibrary.empty()) {
        warn(GBK("请先新建一个表单，才能根据此表单新建一个列表！"));
        view_.openFormDesigner();
        return;
    }
    const int chosen = selector.selectedIndex();
    if (chosen < 0 || chosen >= selector.count() - 1 ||
        chosen >= static_cast<int>(app_.formLibrary.size())) {
        warn(GBK("请先选择一个表单，才能根据此表单新建一个列表！"));
        selector.setSelectedIndex(0);
        return;
    }
    // A failure is reported and leaves the lists as they were.
    const std::optional<std::string> name = app_.listTree->createList(app_.formLibrary[chosen]);
    if (!name) return;
    ListTree& tree = app_.tree;
    // The writes let events through: lists deleted meanwhile move the new node, which is found
    // again by its name (the last root item of that name; none when it went away meanwhile).
    const std::vector<int> lists = tree.children(-1);
    const auto node = std::find_if(lists.rbegin(), lists.rend(),
                                   [&](int list) { return tree.item(list).text == *name; });
    if (node == lists.rend()) return;
    tree.setExpanded(*node, true);
    tree.select(*node);
}

void ToolbarCommands::deleteList() {
    ListTree& tree = app_.tree;
    const int selected = tree.selectedIndex();
    if (selected < 0) return;
    const std::string name = tree.item(selected).text;
    if (!confirm(GBK("确定要删除【") + name + GBK("】列表吗？"))) return;
    if (!confirm(GBK("请再次确认，真的要删除【") + name + GBK("】列表吗？"))) return;
    // The questions let events through: the selection may have moved meanwhile.
    const int s = tree.selectedIndex();
    if (!app_.listTree->deleteList(name)) return;
    if (tree.count() == 0) {
        app_.listTree->showSelectedNode();
        return;
    }
    tree.select(std::min(std::max(s, 0), tree.count() - 1));
}

void ToolbarCommands::addRecord() {
    if (app_.currentList.name.empty()) {
        warn(GBK("请先在左侧选中一个列表再录入！"));
        return;
    }
    view_.openEntryPanel();
}

void ToolbarCommands::removeRecords() {
    // Rows that are still loading or being sorted are not the rows to choose from.
    if (app_.session->refuseRecordChange() || app_.session->rowsSettling()) return;
    RecordGrid& grid = app_.grid;
    std::vector<int> rows;
    grid.copySelection(rows);
    std::sort(rows.begin(), rows.end());
    if (rows.empty()) {
        warn(GBK("请先选择要移除的记录行！"));
        return;
    }
    if (!confirm(GBK("确定要移除选中的记录吗？"))) return;
    // A load or sort that ran during the question has changed the rows: take them anew.
    if (app_.session->rowsSettling()) return;
    rows.clear();
    grid.copySelection(rows);
    std::sort(rows.begin(), rows.end());

    // From the back, so that each removed row leaves the numbers of the rows still to go.
    std::reverse(rows.begin(), rows.end());
    std::vector<int32_t> bookmarks;
    bookmarks.reserve(rows.size());
    for (int row : rows) bookmarks.push_back(grid.rowRecord(row).bookmark);
    const Result<void> removed = app_.lists->removeRecords(
        bookmarks, [&](size_t i) { grid.removeRow(rows[i], Repaint::Later); });
    if (!removed) {
        dialogs_.showMessage(removed.error(), app_.productTitle, MessageIcon::Exclamation);
        app_.treeNavigation.lastOpenedListNode = TreeNavigation::kReloadList;
    }
    app_.listTree->applyColumnWidthMode();
    showStoredRecordsAgain();
    app_.lists->saveListState(ListStateParts::DefinitionAndTree);
}

void ToolbarCommands::showStoredRecordsAgain() {
    ListTree& tree = app_.tree;
    const ShownNode shown = shownNodeOf(tree, tree.selectedIndex());
    app_.suppressTreeSelection = true;
    tree.select(-1);
    app_.suppressTreeSelection = false;
    app_.listTree->rebuildValueNodes();
    // The rebuild lets events through: a node the user selected meanwhile is shown and stays.
    if (tree.selectedIndex() == -1) {
        // The rebuild adds value nodes in another order: the node is found again by its texts. A
        // value that went away leaves its list's node, which shows the whole list anew; otherwise
        // the rows shown are right as they are.
        bool same = false;
        const int node = findShownNode(tree, shown, same);
        const bool reload =
            !same || app_.treeNavigation.lastOpenedListNode == TreeNavigation::kReloadList;
        if (reload)
            app_.treeNavigation.lastOpenedListNode = TreeNavigation::kReloadList;
        else
            app_.suppressTreeSelection = true;
        tree.select(node);
        app_.suppressTreeSelection = false;
    }
}

void ToolbarCommands::selectAllRecords() {
    app_.grid.selectAll();
}

void ToolbarCommands::toggleAutoWidth() {
    const bool on = !view_.toolbarChecked(ToolbarButton::AutoWidth);
    view_.setToolbarChecked(ToolbarButton::AutoWidth, on);
    if (on) app_.listTree->applyColumnWidthMode();
    SettingsStore::failureShownByStore(app_.settings.write(mainWindowKeys().autoWidth, on));
}
