// Changes of whole lists: create, rename and delete, each step checked and undone when a later
// one fails, and the start-up recovery of a change that a killed process left half done.
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace {

const std::string& noChangeText() {
    return GBK("无法写入程序数据文件夹，列表没有改动！请检查磁盘空间和文件夹权限。");
}

}  // namespace

void ListTreeController::refuseListChange(const std::string& text) {
    dialogs_.showMessage(text, {}, MessageIcon::Exclamation);
}

bool ListTreeController::refuseWhenReadOnly() {
    if (settings_.writable()) return false;
    refuseListChange(GBK("本次运行为只读，不能新建、改名或删除列表！"));
    return true;
}

int ListTreeController::listNode(const std::string& name) const {
    for (int list : tree_.children(-1))
        if (tree_.item(list).text == name) return list;
    return -1;
}

void ListTreeController::addListNode(const std::string& name,
                                     const std::vector<ListField>& fields) {
    const int node = tree_.addItem(-1, {name, TreeImage::List, TreeImage::List, 0});
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].key) continue;
        tree_.addItem(node, {fields[i].name, TreeImage::KeyField, TreeImage::KeyField,
                             static_cast<int32_t>(i + 1)});
    }
}

void ListTreeController::renameListNode(const std::string& oldName, const std::string& newName) {
    if (const int node = listNode(oldName); node >= 0) tree_.setText(node, newName);
}

bool ListTreeController::mayRename(int index) const {
    return !loading_ && tree_.depth(index) == 1;
}

bool ListTreeController::finishRename(const std::string& newText) {
    int selected = tree_.selectedIndex();
    if (tree_.depth(selected) != 1) return false;
    const std::string oldName = tree_.item(selected).text;
    if (newText == oldName || refuseWhenReadOnly()) return false;
    if (std::string refusal = listNameRefusal(newText); !refusal.empty()) {
        refuseListChange(refusal);
        return false;
    }
    if (store_.listFilesExist(newText)) {
        refuseListChange(GBK("已有名为【") + newText + GBK("】的列表，请换一个名称！"));
        return false;
    }
    if (!store_.beginListChange({ListChange::Rename, oldName, newText})) {
        refuseListChange(noChangeText());
        return false;
    }
    // Each failure undoes the steps before it, last first, and leaves the list under its old
    // name, closed until it is selected again. An undo that fails itself leaves the change
    // recorded for the next start to finish.
    bool done = false, settled = true;
    if (!store_.renameListFiles(oldName, newText)) {
        refuseListChange(GBK("列表改名失败：列表的文件无法改名，列表没有改动！"));
    } else if (!store_.renameListDefinition(oldName, newText)) {
        settled = store_.restoreListFiles(newText, oldName);
        refuseListChange(GBK("列表改名失败：无法保存设置文件，列表没有改动！"));
    } else {
        // The settings let events through: insertions may have moved the node, so it is looked
        // up by its name.
        renameListNode(oldName, newText);
        done = saveTreeFile();
        if (!done) {
            renameListNode(newText, oldName);
            settled = store_.renameListDefinition(newText, oldName) &&
                      store_.restoreListFiles(newText, oldName);
            refuseListChange(GBK("列表改名失败：无法保存树型框数据，列表没有改动！"));
        }
    }
    if (settled) store_.endListChange();
    // The node names the list where its table lies, also after an undo that failed.
    const bool renamed = store_.listFilesExist(newText);
    if (renamed && !done) renameListNode(oldName, newText);
    // Another list may be shown now: it stays current.
    if (store_.current().name == oldName) {
        store_.current().name = renamed ? newText : oldName;
        // A table that does not open again says why when the list is next selected.
        static_cast<void>(store_.openList(store_.current().name));
    }
    return renamed;
}

std::optional<std::string> ListTreeController::createList(const FormSpec& form) {
    if (refuseWhenReadOnly()) return std::nullopt;
    const CurrentList shown = store_.current();
    const std::optional<std::string> name = store_.createList(form);
    if (!name) return std::nullopt;
    addListNode(*name, store_.current().fields);
    if (store_.saveListState(ListStateParts::DefinitionAndTree)) {
        store_.endListChange();
        return name;
    }
    // The files, the node and the definition go, as far as they can. Files that stay leave the
    // change recorded: the next start removes them.
    if (const int node = listNode(*name); node >= 0) tree_.deleteItem(node);
    saveTreeFile();
    store_.removeListDefinition(*name);
    if (store_.deleteListFiles(*name)) store_.endListChange();
    store_.current() = shown;
    refuseListChange(GBK("新建列表失败：无法保存列表的定义或树型框数据！请检查磁盘空间。"));
    return std::nullopt;
}

bool ListTreeController::deleteList(const std::string& name) {
    if (refuseWhenReadOnly()) return false;
    if (!store_.beginListChange({ListChange::Delete, name, {}})) {
        refuseListChange(noChangeText());
        return false;
    }
    if (!store_.deleteListFiles(name)) {
        store_.endListChange();
        refuseListChange(GBK("删除列表失败：列表的文件无法删除，列表没有改动！"));
        return false;
    }
    // The selected node when it is this list's, otherwise the node of that name.
    const int selected = tree_.selectedIndex();
    const bool selectedIsList =
        selected >= 0 && tree_.depth(selected) == 1 && tree_.item(selected).text == name;
    if (const int node = selectedIsList ? selected : listNode(name); node >= 0)
        tree_.deleteItem(node);
    // A deleted list keeps no definition in the settings, so that a list made later under its
    // name meets none of its keys.
    if (store_.current().name == name) store_.current().name.clear();
    const bool definitionGone = store_.removeListDefinition(name);
    if (!store_.saveListState(ListStateParts::DefinitionAndTree) || !definitionGone) {
        // The change stays recorded: the next start takes the node out of the tree file and the
        // definition out of the settings.
        refuseListChange(GBK("列表的文件已删除，但无法保存树型框数据；下次启动时会完成删除。"));
        return true;
    }
    store_.endListChange();
    return true;
}

bool ListTreeController::finishListChange(const ListChange& change) {
    const std::string& name = change.name;
    switch (change.kind) {
        case ListChange::Create:
            // Without its node the list was never finished: it goes, as if never begun.
            if (listNode(name) < 0) store_.deleteListFiles(name);
            return false;
        case ListChange::Delete: {
            store_.deleteListFiles(name);
            store_.removeListDefinition(name);
            const int node = listNode(name);
            if (node >= 0) tree_.deleteItem(node);
            return node >= 0;
        }
        case ListChange::Rename:
            break;
    }
    // The files move first and back last: where the table lies tells which way to go.
    const bool forward = store_.listFilesExist(change.newName) && !store_.listFilesExist(name);
    const std::string& from = forward ? name : change.newName;
    const std::string& to = forward ? change.newName : name;
    store_.moveCompanion(from, to);
    if (store_.hasListDefinition(from) && !store_.hasListDefinition(to))
        store_.renameListDefinition(from, to);
    const bool nodeMoves = listNode(from) >= 0 && listNode(to) < 0;
    if (nodeMoves) renameListNode(from, to);
    return nodeMoves;
}

void ListTreeController::recoverListChanges() {
    // A process that may not write the settings leaves the disk to the one that may.
    if (!settings_.writable()) return;
    const std::optional<ListChange> change = store_.unfinishedListChange();
    bool treeChanged = change && finishListChange(*change);
    std::vector<int> lists = tree_.children(-1);
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
        const TreeItem& item = tree_.item(*it);
        if (!store_.listFilesExist(item.text)) {
            tree_.deleteItem(*it);
            treeChanged = true;
        } else if (item.image != TreeImage::List || item.selectedImage != TreeImage::List) {
            // A root item is a list whatever a damaged tree file says: any other image would
            // keep its list from being opened.
            tree_.setImage(*it, TreeImage::List);
            treeChanged = true;
        }
    }
    for (const std::string& name : store_.listNamesOnDisk()) {
        if (listNode(name) >= 0) continue;
        addListNode(name, store_.listDefinition(name));
        treeChanged = true;
    }
    // Until the tree file names the same lists as the files, the change stays recorded.
    if (treeChanged && !saveTreeFile()) return;
    if (change) store_.endListChange();
}
