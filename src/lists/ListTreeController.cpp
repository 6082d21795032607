/*
 * Ties the tree, the list store and the grid together. Selecting a node decides which list is open
 * and which key-field value filters it; the list's table is then opened and its records are
 * scanned into grid rows, with each new key value added as a value node under its key-field node.
 * Scans run in slices and yield to the UI between them. Each entry point that changes what is
 * shown bumps generation_, and a scan that finds it changed after a yield stops. Navigation state
 * (listNode, keyFieldNodes, valueSets) lives in the shared TreeNavigation, and savedTree_ caches
 * the tree file's bytes so that an unchanged tree is not written again.
 */
#include "lists/ListTreeController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "lists/TreeFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace {

// A record's row has a cell for every field; the caller repaints once after a run of them.
constexpr RowChange kShownRow{.fitToColumns = true, .repaint = Repaint::Later};

}  // namespace

ListTreeController::ListTreeController(ListTree& tree, ListStore& store, ListGrid& grid,
                                       SettingsStore& settings, Dialogs& dialogs,
                                       TreeNavigation& navigation, bool& suppressTreeSelection,
                                       UiYield yieldToUi, std::chrono::milliseconds yieldInterval)
    : tree_(tree),
      store_(store),
      grid_(grid),
      settings_(settings),
      dialogs_(dialogs),
      navigation_(navigation),
      suppressTreeSelection_(suppressTreeSelection),
      yieldToUi_(std::move(yieldToUi)),
      yieldInterval_(yieldInterval) {
    // These three registrations are undone in the destructor, so the tree and the store are left
    // holding no callback into a destroyed controller.
    tree_.setSelectionHandler([this] { showSelectedNode(); });
    tree_.addListener(this);
    store_.setTreeSaver([this] { return saveTreeFile(); });
}

ListTreeController::~ListTreeController() {
    tree_.removeListener(this);
    tree_.setSelectionHandler({});
    store_.setTreeSaver({});
}

std::string ListTreeController::treeFilePath() const {
    // Built again on every call, so it follows the store's current data folder.
    return store_.dataFolder() + "/" + GBK("树型框数据.AI");
}

void ListTreeController::loadTreeFile() {
    TreeFileContent file = readTreeFile(treeFilePath());
    // The lists are not lost with it: recoverListChanges lists every table again.
    if (!file.refusal.empty())
        dialogs_.showMessage(GBK("树型框数据文件") + file.refusal + GBK("，没有读取。"), {},
                             MessageIcon::Exclamation);
    // Items are replaced even when the file was refused; file.items then holds whatever was read.
    tree_.replaceItems(file.items);
    // The cached bytes let the next save skip the write while the tree still serializes to the
    // same bytes.
    savedTree_ = std::move(file.bytes);
}

bool ListTreeController::saveTreeFile() {
    // A process that may not write the settings writes nothing else either.
    if (!settings_.writable()) return false;
    // A record whose key values have their nodes already leaves the file as it is, as long as
    // the file is still there.
    std::string bytes = treeFileBytes(tree_);
    // The error_code overload of file_size does not throw. For a missing file it sets the code and
    // returns static_cast<uintmax_t>(-1), so both the size test and !missing fail and the file is
    // written again.
    std::error_code missing;
    // The write is skipped only when the cache matches and the file on disk has the same size.
    if (savedTree_ && bytes == *savedTree_ &&
        std::filesystem::file_size(diskPath(treeFilePath()), missing) == bytes.size() && !missing)
        return true;
    // savedTree_ changes only after a successful replace, so after a failure the cache still
    // describes what was last written.
    if (!replaceFileAtomically(treeFilePath(), bytes)) return false;
    savedTree_ = std::move(bytes);
    return true;
}

void ListTreeController::restoreTreeSelection() {
    const double stored = settings_.read(mainWindowKeys().treeSelection);
    // The setting is a double. NaN, infinities and magnitudes of 1e9 or more become -1 before the
    // cast, since casting an out-of-range double to int is undefined. For example, 3.0 selects
    // item 3.
    int index = std::isfinite(stored) && std::fabs(stored) < 1e9 ? static_cast<int>(stored) : -1;
    tree_.select(index);
    // With nothing selected, the handler is run directly so that the grid is emptied and the
    // delete-list action disabled.
    if (tree_.selectedIndex() == -1) showSelectedNode();
}

void ListTreeController::saveTreeSelection() {
    SettingsStore::failureShownByStore(
        settings_.write(mainWindowKeys().treeSelection, tree_.selectedIndex()));
}

// A removal made elsewhere may take away the shown list or move its index.
void ListTreeController::beginRemove(const TreeNode* parent, int row) {
    // rebuildValueNodes deletes its own key-field nodes after bumping the generation. Without this
    // flag, those removals would supersede the scan it is about to start.
    if (ownRemoval_) return;
    supersede();
    // Another list could come to stand at the index of the one shown and be taken for it.
    if (tree_.indexOf(tree_.childNode(parent, row)) <= navigation_.lastOpenedListNode)
        navigation_.lastOpenedListNode = TreeNavigation::kReloadList;
}

void ListTreeController::takeKnownValues() {
    // The value sets are seeded from the value nodes already in the tree, so that a scan adds
    // nodes only for values not yet there.
    refreshKeyFieldNodes();
    navigation_.valueSets.clear();
    // One set per key-field node: valueSets[j] belongs to keyFieldNodes[j].
    navigation_.valueSets.resize(navigation_.keyFieldNodes.size());
    for (size_t j = 0; j < navigation_.keyFieldNodes.size(); ++j) {
        const TreeNode* keyField = tree_.nodeAt(navigation_.keyFieldNodes[j]);
        navigation_.valueSets[j].reserve(tree_.childCount(keyField));
        for (int row = 0; row < tree_.childCount(keyField); ++row)
            navigation_.valueSets[j].addValue(tree_.itemOf(tree_.childNode(keyField, row)).text);
    }
}

void ListTreeController::showSelectedNode() {
    // The flag is one-shot: it swallows a single selection change and is then reset.
    if (suppressTreeSelection_) {
        suppressTreeSelection_ = false;
        return;
    }
    // A later supersede (another selection, a removal, a reset) changes generation_ and makes the
    // checks against this copy fail.
    unsigned generation = ++generation_;
    int selected = tree_.selectedIndex();
    // Only a list node can be deleted.
    bool listSelected = selected != -1 && tree_.item(selected).image == TreeImage::List;
    if (hooks_.enableDeleteList) hooks_.enableDeleteList(listSelected);
    if (selected == -1) {
        grid_.clearRows();
        grid_.clearColumns();
        store_.current().name.clear();
        // No list is open any more: the panel would have nothing to write into.
        if (entryPanelOpen() && hooks_.closeEntryPanel) hooks_.closeEntryPanel();
        return;
    }
    const TreeItem& item = tree_.item(selected);
    TreeNavigation& nav = navigation_;
    // For a value node, the list is its grandparent and the filter is its text in the field its
    // parent names. For example, value "A" under a key field whose value is 2, under a list at
    // index 5, gives filterField 2 and listNode 5. A key-field node sets the field without
    // filtering.
    nav.filtering = item.image == TreeImage::Value;
    if (item.image == TreeImage::Value) {
        nav.filterValue = item.text;
        nav.filterField = tree_.item(tree_.parent(selected)).value;
        nav.listNode = tree_.parent(tree_.parent(selected));
    } else if (item.image == TreeImage::KeyField) {
        nav.filterValue.clear();
        nav.filterField = item.value;
        nav.listNode = tree_.parent(selected);
    } else {
        nav.filterValue.clear();
        nav.listNode = selected;
    }
    std::string name = tree_.item(nav.listNode).text;
    // beginRemove may have set lastOpenedListNode to kReloadList, which counts as another list
    // here.
    bool otherList = nav.listNode != nav.lastOpenedListNode;
    // The same list also gets value nodes again when its previous load stopped before it had added
    // them all.
    bool updateTree = otherList || valueNodesIncomplete_;
    if (otherList) takeKnownValues();
    store_.loadListDefinition(name);
    if (otherList && entryPanelOpen() && hooks_.rebuildEntryPanel) hooks_.rebuildEntryPanel();
    // If a newer call has started since this one began, that call owns the grid, and this one
    // leaves it alone.
    if (generation != generation_) return;
    // Both are cleared without a repaint, so the old rows and the new columns never show together.
    grid_.clearRows(Repaint::Later);
    grid_.clearColumns(Repaint::Later);
    nav.lastOpenedListNode = nav.listNode;

    if (Result<void> opened = store_.openList(name); !opened) {
        // The grid was emptied without a repaint: it would go on showing the previous list.
        grid_.clearRows();
        grid_.clearColumns();
        dialogs_.showMessage(GBK("打开列表页失败，请重开软件再试，还是不行请删除然后新建。"),
                             opened.error(), MessageIcon::Exclamation);
        // The panel is closed only when no newer call superseded this one while the message was
        // up.
        if (generation == generation_ && entryPanelOpen() && hooks_.closeEntryPanel)
            hooks_.closeEntryPanel();
        return;
    }
    const std::vector<ListField>& fields = store_.current().fields;
    const std::vector<ColumnDefinition>& columns = store_.table()->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        std::optional<int> width;
        // Columns beyond the definition's fields get no stored width.
        if (i < fields.size()) width = fields[i].width;
        grid_.addColumn(columns[i].name, width,
                        {.repaint = Repaint::Later, .reshapeRows = Repaint::Later});
    }
    // Applied once for the bare columns and again at the end, after all rows are in.
    applyColumnWidthMode();
    // A single buffer sized to the columns is reused for every row.
    std::vector<std::string> rowTexts(static_cast<size_t>(grid_.columnCount()));
    // Cleared only after a complete scan. A superseded load leaves the flag set, so the next
    // showing of this list adds the value nodes it missed.
    valueNodesIncomplete_ = updateTree;
    loading_ = true;
    bool finished = forEachRecord(generation, [&](const ScannedRecord& record) {
        showScannedRecord(record, rowTexts, {.addKeyValues = updateTree});
    });
    loading_ = false;
    // The load was superseded: the grid and tree now belong to a newer call.
    if (!finished) return;
    valueNodesIncomplete_ = false;
    applyColumnWidthMode();
}

bool ListTreeController::forEachRecord(unsigned generation,
                                       const std::function<void(const ScannedRecord&)>& step) {
    ThrottledYield yield(yieldToUi_, yieldInterval_);
    // No record is excluded until showRecord lowers this during the load.
    loadEnd_ = std::numeric_limits<int32_t>::max();
    // The first pass starts before every bookmark. Later passes start at the record where the
    // previous pass stopped.
    int32_t from = std::numeric_limits<int32_t>::min();
    bool yieldDue = false;
    for (;;) {
        // Looked up again after every yield, which may have closed the list.
        TableFile* table = store_.table();
        // A table closed during a yield ends the loop as finished rather than superseded.
        if (!table) return true;
        // The record that triggered a yield was not stepped. The next pass starts at its bookmark
        // and steps it before asking yield.due() again, so every pass makes progress even when a
        // yield is already due.
        bool justYielded = yieldDue;
        yieldDue = false;
        // The table is held while it is scanned: events go through between scans only.
        static_cast<void>(table->scan(from, [&](const ScannedRecord& record) {
            // Records from loadEnd_ on already have rows from showRecord.
            if (record.bookmark >= loadEnd_) return false;
            if (!justYielded && yield.due()) {
                yieldDue = true;
                from = record.bookmark;
                return false;
            }
            justYielded = false;
            step(record);
            return true;
        }));
        if (!yieldDue) return true;
        yield();
        // False tells the caller not to touch the grid or the tree again.
        if (generation != generation_) return false;
    }
}

void ListTreeController::showRecord(int32_t bookmark, std::vector<std::string>& rowTexts,
                                    RecordPlacement placement) {
    TableFile* table = store_.table();
    if (!table) return;
    // A record added while a load runs comes after those the load is to show, and has its row
    // now: the load must not add it again.
    if (loading_ && placement.replaceRow == 0) loadEnd_ = std::min(loadEnd_, bookmark);
    // Every call starts from one empty string per column, so no text from the previous row
    // remains.
    rowTexts.assign(static_cast<size_t>(grid_.columnCount()), std::string());
    static_cast<void>(table->scanBookmarks({bookmark}, [&](const ScannedRecord& record) {
        showScannedRecord(record, rowTexts, placement);
        return true;
    }));
}

void ListTreeController::showScannedRecord(const ScannedRecord& record,
                                           std::vector<std::string>& rowTexts,
                                           RecordPlacement placement) {
    size_t columns = static_cast<size_t>(grid_.columnCount());
    // The buffer only grows here; a longer one is kept.
    if (rowTexts.size() < columns) rowTexts.assign(columns, std::string());
    store_.recordDisplayViews(record, rowViews_, rowTexts);
    // Columns the table lacks show empty.
    rowViews_.resize(columns);
    // Maps 1-based field numbers to views: field 3 reads rowViews_[2], and 0 or numbers past the
    // last column give an empty view.
    auto shown = [&](int fieldNumber) {
        return fieldNumber >= 1 && static_cast<size_t>(fieldNumber) <= columns
                   ? rowViews_[fieldNumber - 1]
                   : std::string_view();
    };
    if (placement.addKeyValues) addKeyValuesOf(record.bookmark, shown);
    showRowViews(record.bookmark, rowTexts, placement.replaceRow);
}

void ListTreeController::showRowViews(int32_t bookmark, std::vector<std::string>& rowTexts,
                                      int replaceRow) {
    const TreeNavigation& nav = navigation_;
    // A filterField of 0 fails the range test below; a negative one becomes a huge size_t and
    // fails it too, so both read as an empty cell.
    size_t filterColumn = static_cast<size_t>(nav.filterField);
    std::string_view filtered = filterColumn >= 1 && filterColumn <= rowViews_.size()
                                    ? rowViews_[filterColumn - 1]
                                    : std::string_view();
    // The cell goes through keptTreeText, as value-node texts do in addKeyValuesOf, so a row
    // matches the node it was filed under.
    if (nav.filtering && keptTreeText(filtered) != nav.filterValue) return;
    if (replaceRow != 0) {
        // A replaced row needs owned strings for setRow; a new row is added straight from the
        // views.
        for (size_t c = 0; c < rowViews_.size(); ++c) rowTexts[c].assign(rowViews_[c]);
        grid_.setRow(replaceRow, rowTexts, std::nullopt, kShownRow);
    } else {
        grid_.addRowViews(rowViews_, bookmark, kShownRow);
    }
}

void ListTreeController::showAppendedRecord(int32_t bookmark,
                                            std::vector<std::string_view>& views) {
    // Padded to the column count so that every field number up to it has a view.
    views.resize(static_cast<size_t>(grid_.columnCount()));
    // The caller's views are swapped in so the shared helpers read them as rowViews_, then swapped
    // back at the end, leaving both vectors as they were.
    rowViews_.swap(views);
    addKeyValuesOf(bookmark, [this](int fieldNumber) {
        return fieldNumber >= 1 && static_cast<size_t>(fieldNumber) <= rowViews_.size()
                   ? rowViews_[fieldNumber - 1]
                   : std::string_view();
    });
    // With replaceRow 0, showRowViews adds the row from the views and never touches rowTexts.
    std::vector<std::string> unused;
    showRowViews(bookmark, unused, 0);
    rowViews_.swap(views);
}

void ListTreeController::addKeyValues(const ScannedRecord& record) {
    addKeyValuesOf(record.bookmark, [&](int fieldNumber) {
        // keyText_ is a member buffer, reused for every field and record instead of a new string
        // each time.
        return store_.scannedDisplayView(record, fieldNumber, keyText_);
    });
}

template <class KeyText>
void ListTreeController::addKeyValuesOf(int32_t bookmark, KeyText keyText) {
    TreeNavigation& nav = navigation_;
    const std::vector<ListField>& fields = store_.current().fields;
    // j counts only key fields, in field order, which is the order rebuildValueNodes creates their
    // nodes in.
    size_t j = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].key) continue;
        refreshKeyFieldNodes();
        // A tree that lost key-field nodes gets no values for the key fields beyond them.
        if (j >= nav.keyFieldNodes.size() || j >= nav.valueSets.size()) return;
        std::string_view key = keptTreeText(keyText(static_cast<int>(i + 1)));
        // addValue is true only for a value not yet in the set. The node keeps the bookmark of the
        // first record with that value, and later duplicates add nothing.
        if (nav.valueSets[j].addValue(key)) {
            TreeItem value{std::string(key), TreeImage::Value, TreeImage::Value, bookmark};
            tree_.addItem(nav.keyFieldNodes[j], std::move(value));
            tree_.setExpanded(nav.keyFieldNodes[j], true);
        }
        ++j;
    }
}

void ListTreeController::refreshKeyFieldNodes() {
    int listNode = navigation_.listNode;
    // listNode may be stale or kReloadList; an index outside the tree leaves no key-field nodes.
    if (listNode >= 0 && listNode < tree_.count())
        tree_.children(listNode, navigation_.keyFieldNodes);
    else
        navigation_.keyFieldNodes.clear();
}

void ListTreeController::rebuildValueNodes() {
    // Bumping the generation supersedes any running load before the nodes it fills are deleted.
    unsigned generation = ++generation_;
    TreeNavigation& nav = navigation_;
    refreshKeyFieldNodes();
    size_t keyFieldCount = nav.keyFieldNodes.size();
    // As many values as the nodes being replaced had, most likely.
    std::vector<int> knownValues;
    for (int keyField : nav.keyFieldNodes)
        knownValues.push_back(tree_.childCount(tree_.nodeAt(keyField)));
    ownRemoval_ = true;
    // Deleted from the last one, so removing a node does not move the indices of those still to
    // go.
    for (auto it = nav.keyFieldNodes.rbegin(); it != nav.keyFieldNodes.rend(); ++it)
        tree_.deleteItem(*it);
    ownRemoval_ = false;
    const std::vector<ListField>& fields = store_.current().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].key) continue;
        // The node's value is the 1-based field number, which showSelectedNode reads as
        // filterField.
        tree_.addItem(nav.listNode, TreeItem{fields[i].name, TreeImage::KeyField,
                                             TreeImage::KeyField, static_cast<int32_t>(i + 1)});
    }
    nav.valueSets.clear();
    nav.valueSets.resize(keyFieldCount);
    for (size_t j = 0; j < keyFieldCount; ++j) nav.valueSets[j].reserve(knownValues[j]);
    valueNodesIncomplete_ = true;
    // Left incomplete if superseded, so the next showing of the list fills the value nodes again.
    if (forEachRecord(generation, [&](const ScannedRecord& record) { addKeyValues(record); }))
        valueNodesIncomplete_ = false;
}

void ListTreeController::applyColumnWidthMode(int firstChangedRow, int lastChangedRow) {
    // An unset hook counts as off.
    const bool automatic = hooks_.autoColumnWidth && hooks_.autoColumnWidth();
    // Only the changed rows are measured; lastChangedRow is raised to the first, so (7, 5) looks
    // at row 7 alone.
    if (automatic && firstChangedRow > 0)
        grid_.growColumnsToRows(firstChangedRow, std::max(firstChangedRow, lastChangedRow));
    else if (automatic)
        grid_.autoFitColumns();
    else
        grid_.relayoutColumns();
}
