/*
 * Shows a ListTree through Qt's item model. Each model index carries its TreeNode pointer, and
 * rows, parents and item contents are asked of the tree for that node. The tree calls the listener
 * methods around each insertion, removal, change, reset and selection. These become Qt's begin/end
 * calls or the model's own signals. bindListTreeView connects a QTreeView both ways: the tree's
 * selection and expansion show in the view, and the user's go back to the tree. Each direction
 * checks for agreement first, so no change echoes back.
 */
#include "lists/qt/ListTreeModel.h"

#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeView>

#include "platform/qt/QtText.h"

namespace {

// By image number: TreeImage::List, KeyField, Value.
const char* const kTreeImageNames[] = {":/icons/tree-list.svg", ":/icons/tree-key.svg",
                                       ":/icons/tree-value.svg"};

}  // namespace

// Icons load in kTreeImageNames order, so an item's image number indexes images_ directly. From
// here on the tree reports its changes to this model.
ListTreeModel::ListTreeModel(ListTree& tree, Renaming renaming, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), renaming_(std::move(renaming)) {
    for (const char* name : kTreeImageNames) images_.push_back(QIcon(QString::fromLatin1(name)));
    tree_.addListener(this);
}

// Unregisters, so the tree never calls a model that is gone.
ListTreeModel::~ListTreeModel() {
    tree_.removeListener(this);
}

QModelIndex ListTreeModel::indexOfNode(const TreeNode* node) const {
    // The root has no index of its own. Qt's invalid index stands for it, and parent() must return
    // that for top-level rows.
    if (!node || node == tree_.rootNode()) return {};
    return createIndex(tree_.rowOf(node), 0, const_cast<TreeNode*>(node));
}

// Converts between the tree's item index and a model index; treeIndex gives -1 for the invalid
// index.
QModelIndex ListTreeModel::modelIndex(int treeIndex) const {
    return indexOfNode(tree_.nodeAt(treeIndex));
}

int ListTreeModel::treeIndex(const QModelIndex& index) const {
    if (!index.isValid()) return -1;
    return tree_.indexOf(static_cast<const TreeNode*>(index.internalPointer()));
}

QModelIndex ListTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 exists. Negative rows and rows past the node's child count give an invalid
    // index.
    if (column != 0 || row < 0) return {};
    const TreeNode* node = parent.isValid() ? static_cast<const TreeNode*>(parent.internalPointer())
                                            : tree_.rootNode();
    if (row >= tree_.childCount(node)) return {};
    return createIndex(row, 0, const_cast<TreeNode*>(tree_.childNode(node, row)));
}

QModelIndex ListTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return indexOfNode(tree_.parentNode(static_cast<const TreeNode*>(child.internalPointer())));
}

int ListTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as Qt expects of rowCount.
    if (parent.column() > 0) return 0;
    const TreeNode* node = parent.isValid() ? static_cast<const TreeNode*>(parent.internalPointer())
                                            : tree_.rootNode();
    return tree_.childCount(node);
}

int ListTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant ListTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const TreeItem& item = tree_.itemOf(static_cast<const TreeNode*>(index.internalPointer()));
    switch (role) {
        case Qt::DisplayRole:
        // The editor starts from the same text the view shows.
        case Qt::EditRole:
            return toQString(item.text);
        case Qt::DecorationRole:
            // An image number outside images_ shows no icon instead of indexing past the vector.
            if (item.image >= 0 && item.image < static_cast<int>(images_.size()))
                return images_[item.image];
            return {};
        case Qt::FontRole:
            if (item.bold) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags ListTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editable only when a rename check is set and allows this item.
    if (renaming_.mayRename && renaming_.mayRename(treeIndex(index))) flags |= Qt::ItemIsEditable;
    return flags;
}

bool ListTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    // The rename works on the selected item; an editor left open on another one changes nothing.
    if (treeIndex(index) != tree_.selectedIndex() || !renaming_.finishRename) return false;
    // finishRename gives the node its new text itself: the node may have moved or gone while the
    // rename let events through, so index is not used again.
    return renaming_.finishRename(toGbk(value.toString()));
}

void ListTreeModel::beginInsert(const TreeNode* parent, int row) {
    // The tree reports one row at a time, so first and last are the same row.
    beginInsertRows(indexOfNode(parent), row, row);
}
void ListTreeModel::endInsert() {
    endInsertRows();
}
void ListTreeModel::beginRemove(const TreeNode* parent, int row) {
    // Set before beginRemoveRows, so the current-item change the view makes during the removal is
    // not taken for a user selection in bindListTreeView. It is cleared only after endRemoveRows.
    removingItem_ = true;
    beginRemoveRows(indexOfNode(parent), row, row);
}
void ListTreeModel::endRemove() {
    endRemoveRows();
    removingItem_ = false;
}
void ListTreeModel::itemChanged(const TreeNode* node) {
    const QModelIndex index = indexOfNode(node);
    emit dataChanged(index, index);
    // The same call covers text, image and expansion changes; the view handler ignores the
    // expansion part when the view already agrees.
    emit treeExpansionChanged(index, tree_.itemOf(node).expanded);
}
void ListTreeModel::beginReset() {
    beginResetModel();
}
void ListTreeModel::endReset() {
    // endResetModel leaves every row collapsed. treeReset comes after it, so expandStored works on
    // the new rows.
    endResetModel();
    emit treeReset();
}
void ListTreeModel::selectionChanged(const TreeNode* node) {
    emit treeSelectionChanged(indexOfNode(node));
}

void bindListTreeView(QTreeView* view, ListTreeModel* model, ListTree& tree) {
    view->setModel(model);
    // An editor opens on a click on the already selected item or the edit key, not on a double
    // click.
    view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* selection = view->selectionModel();

    // The program's selections show in the view without running the handler a second time.
    auto showTreeSelection = [view, selection](const QModelIndex& index) {
        // With currentChanged blocked, the handler that calls tree.select does not run for a
        // selection the tree made itself.
        const QSignalBlocker block(selection);
        if (index.isValid()) {
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            view->scrollTo(index);
        } else {
            selection->clear();
        }
        // The view gets no selection signals while they are blocked, so it is repainted here.
        view->viewport()->update();
    };
    QObject::connect(model, &ListTreeModel::treeSelectionChanged, view, showTreeSelection);
    // The user's selections go to the tree, which shows the node. When the current item is
    // removed, the view moves to a neighbour by itself: that is no selection of the user's, and a
    // list shown from inside the removal would change the tree in the middle of it.
    QObject::connect(selection, &QItemSelectionModel::currentChanged, view,
                     [model, &tree](const QModelIndex& current) {
                         if (model->removingItem()) return;
                         const int index = model->treeIndex(current);
                         // Selecting only on a difference keeps the tree from selecting the same
                         // item again.
                         if (index != tree.selectedIndex()) tree.select(index);
                     });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view,
                     [view, model, &tree, showTreeSelection] {
                         // After a removal the view may have moved to a neighbour while
                         // removingItem() held; the tree's selection is shown again in its place.
                         const QModelIndex selected = model->modelIndex(tree.selectedIndex());
                         if (view->currentIndex() != selected) showTreeSelection(selected);
                     });
    QObject::connect(model, &ListTreeModel::treeExpansionChanged, view,
                     [view](const QModelIndex& index, bool expanded) {
                         // Only a differing state is applied, so the expanded or collapsed signal
                         // it raises finds the tree already agreeing.
                         if (index.isValid() && view->isExpanded(index) != expanded)
                             view->setExpanded(index, expanded);
                     });
    QObject::connect(view, &QTreeView::expanded, view, [model, &tree](const QModelIndex& index) {
        const int i = model->treeIndex(index);
        // Checked first, so an expansion the tree itself caused does not call setExpanded again.
        if (!tree.item(i).expanded) tree.setExpanded(i, true);
    });
    QObject::connect(view, &QTreeView::collapsed, view, [model, &tree](const QModelIndex& index) {
        const int i = model->treeIndex(index);
        if (tree.item(i).expanded) tree.setExpanded(i, false);
    });
    // Applies each item's stored expansion: once now for the current rows, and again after every
    // reset.
    auto expandStored = [view, model, &tree] {
        for (int i = 0; i < tree.count(); ++i)
            if (tree.item(i).expanded) view->setExpanded(model->modelIndex(i), true);
    };
    QObject::connect(model, &ListTreeModel::treeReset, view, expandStored);
    expandStored();
}
