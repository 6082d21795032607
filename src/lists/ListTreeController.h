#pragma once
// What the list tree does: selecting a node opens its list and loads its records into the grid
// (a value node only those with its value), records become grid rows and value nodes, lists are
// renamed in place, and the tree is kept in its file.
//
// Loading yields to the user interface now and then. Whatever arrives meanwhile and changes what
// is shown (another selection, the removal of tree items, a reset, a close) supersedes the load:
// it stops before it touches the grid or the tree again.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/ListGrid.h"
#include "lists/ListStore.h"
#include "lists/ListTree.h"
#include "lists/TreeNavigation.h"
#include "platform/UiYield.h"

class Dialogs;
class SettingsStore;

// What the tree needs of the toolbar and the entry panel; unset hooks mean off and closed.
struct ListTreeHooks {
    std::function<bool()> autoColumnWidth{};       // the toolbar's 自动列宽 is checked
    std::function<void(bool)> enableDeleteList{};  // the toolbar's 删除列表
    std::function<bool()> entryPanelOpen{};
    std::function<void()> rebuildEntryPanel{};  // for the fields of the list now shown
    std::function<void()> closeEntryPanel{};
};

// Where showRecord puts a record.
struct RecordPlacement {
    int replaceRow = 0;        // the row it replaces; 0 for a new row at the end
    bool addKeyValues = true;  // the tree's value nodes take its key fields' values
};

class ListTreeController : private ListTreeListener {
  public:
    // Becomes the tree's selection handler and the store's tree saver.
    ListTreeController(ListTree& tree, ListStore& store, ListGrid& grid, SettingsStore& settings,
                       Dialogs& dialogs, TreeNavigation& navigation, bool& suppressTreeSelection,
                       UiYield yieldToUi = {},
                       std::chrono::milliseconds yieldInterval = std::chrono::milliseconds(10));
    ~ListTreeController() override;
    ListTreeController(const ListTreeController&) = delete;
    ListTreeController& operator=(const ListTreeController&) = delete;

    void setHooks(ListTreeHooks hooks) { hooks_ = std::move(hooks); }

    std::string treeFilePath() const;
    // Replaces all items by the file's; a missing, empty or damaged file gives what it holds
    // complete before the damage.
    void loadTreeFile();
    // Replaces the file as a whole unless it holds the same bytes; false (no message) when it
    // cannot be written.
    bool saveTreeFile();
    void restoreTreeSelection();
    void saveTreeSelection();

    // The selection handler.
    void showSelectedNode();
    // Puts the record with the bookmark into the grid, as placement says.
    void showRecord(int32_t bookmark, std::vector<std::string>& rowTexts,
                    RecordPlacement placement = {});
    // Puts a record just appended into the grid and the tree from the display texts of its fields
    // (views[i] for field i + 1), without reading it back: as showRecord of a new row would.
    void showAppendedRecord(int32_t bookmark, std::vector<std::string_view>& views);
    void addKeyValues(const ScannedRecord& record);
    void refreshKeyFieldNodes();
    // Rebuilds the key-field and value nodes of the shown list from its records.
    void rebuildValueNodes();
    // firstChangedRow to lastChangedRow (or the first alone): the rows added or rewritten since
    // the columns last fitted (0: all may have changed), so that automatic widths need look at
    // those rows only.
    void applyColumnWidthMode(int firstChangedRow = 0, int lastChangedRow = 0);

    // Label editing: only list nodes, and not while a list loads. finishRename renames the
    // selected list's files and definition, gives its node the new text and writes the tree file;
    // false, with a message saying why, keeps the old name everywhere.
    bool mayRename(int index) const;
    bool finishRename(const std::string& newText);

    // Changes of whole lists (see ListChange.h): each step is checked, and a failed one undoes
    // the steps before it with a message, so that a list is always found under one name with
    // its records and definition.
    //
    // A new list from the form, its node (with one per key field) appended, its definition and
    // the tree file written. Its name, or nothing (with a message) when nothing was made.
    std::optional<std::string> createList(const FormSpec& form);
    // Removes the list's files and its node and writes the tree file; false (with a message)
    // when the files could not be removed, which leaves the list as it was.
    bool deleteList(const std::string& name);
    // Run at start-up after loadTreeFile: completes or undoes a change a killed process left,
    // then gives each table file a node and drops the nodes of lists without one, so that tree
    // and files name the same lists. Changes nothing when the settings are read-only.
    void recoverListChanges();

    // Stops a running load, as when the window closes.
    void supersede() { ++generation_; }
    bool loading() const { return loading_; }

  private:
    void beginInsert(const TreeNode*, int) override {}
    void endInsert() override {}
    void beginRemove(const TreeNode* parent, int row) override;
    void endRemove() override {}
    void itemChanged(const TreeNode*) override {}
    void beginReset() override { supersede(); }
    void endReset() override {}
    void selectionChanged(const TreeNode*) override {}

    void takeKnownValues();
    // The root item of that text, or -1.
    int listNode(const std::string& name) const;
    void addListNode(const std::string& name, const std::vector<ListField>& fields);
    // Gives the node of the list from its old name the new one.
    void renameListNode(const std::string& oldName, const std::string& newName);
    // Brings the files, definition and node of a change left unfinished to its end or its
    // start; true when the tree changed.
    bool finishListChange(const ListChange& change);
    void refuseListChange(const std::string& text);
    // Refuses, with a message, a change of lists while the settings are read-only.
    bool refuseWhenReadOnly();
    // showRecord for a record met by a scan, without regard to a running load.
    void showScannedRecord(const ScannedRecord& record, std::vector<std::string>& rowTexts,
                           RecordPlacement placement);
    // Adds the value nodes of the key fields of the record with that bookmark, whose display
    // texts keyText(n) gives for field n (from 1).
    template <class KeyText>
    void addKeyValuesOf(int32_t bookmark, KeyText keyText);
    // Adds the row when the tree's value filter lets it through: a new row, or row replaceRow.
    void showRowViews(int32_t bookmark, std::vector<std::string>& rowTexts, int replaceRow);
    bool entryPanelOpen() const { return hooks_.entryPanelOpen && hooks_.entryPanelOpen(); }
    // Runs the records loop; false when superseded.
  public:
    // Changes whenever what is shown is superseded: a long operation that let events through
    // compares it with the value it started with.
    unsigned generation() const { return generation_; }

  private:
    bool forEachRecord(unsigned generation, const std::function<void(const ScannedRecord&)>& step);

    ListTree& tree_;
    ListStore& store_;
    ListGrid& grid_;
    SettingsStore& settings_;
    Dialogs& dialogs_;
    TreeNavigation& navigation_;
    bool& suppressTreeSelection_;
    UiYield yieldToUi_;
    std::chrono::milliseconds yieldInterval_;
    ListTreeHooks hooks_;

    unsigned generation_ = 0;
    bool loading_ = false;
    // The records loop stops before this bookmark: the records from it on were shown by others.
    int32_t loadEnd_ = 0;
    bool ownRemoval_ = false;
    // A load that was to add value nodes stopped early: the next showing of its list adds them.
    bool valueNodesIncomplete_ = false;
    std::string keyText_;
    // The tree file's bytes as last read or written; nothing while unknown.
    std::optional<std::string> savedTree_;
    std::vector<std::string_view> rowViews_;  // the row being added, read without copies
};
