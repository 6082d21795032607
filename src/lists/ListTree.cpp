/*
 * Keeps the list tree as pooled nodes, each storing its subtree size (itself included) and, in
 * parentsOfChildren, how many of its children have children of their own. With these, an item's
 * depth-first index and the node at an index come from summing sizes instead of walking every
 * item. Every structural change goes through appendChild or deleteItem, which keep sizes, rows and
 * those counts right along the ancestor chain. Listeners hear a begin call before the change and
 * an end call after it. The root node is no item, which is why count subtracts one and indexOf
 * gives it -1.
 */
#include "lists/ListTree.h"

#include <algorithm>

#include "lists/TreeNode.h"

namespace {

// Returned by reference for indexes out of range, so it must outlive every caller's use.
const TreeItem kNoItem;

// Walks from node up to and including the root, so every ancestor's size counts the added or
// removed nodes.
void growAncestors(TreeNode* node, int delta) {
    for (; node; node = node->parent) node->subtreeSize += delta;
}

// Offset of a child's subtree from the first child's: its row when all children are leaves.
int offsetAmongSiblings(const TreeNode* node) {
    const TreeNode* parent = node->parent;
    // When every sibling is a leaf, each subtree has size 1, so the row is the offset; this is
    // what keeps look-ups among value items from summing.
    if (parent->parentsOfChildren == 0) return node->row;
    int offset = 0;
    for (int r = 0; r < node->row; ++r) offset += parent->children[r]->subtreeSize;
    return offset;
}

// After an erase at fromRow the later siblings move down one place; rows must match vector
// positions for offsetAmongSiblings and for the rows listeners are given.
void renumber(TreeNode* parent, int fromRow) {
    for (size_t r = fromRow; r < parent->children.size(); ++r)
        parent->children[r]->row = static_cast<int>(r);
}

}  // namespace

ListTree::ListTree() : root_(pool_.make()) {}

ListTree::~ListTree() {
    pool_.release(root_);
}

int ListTree::count() const {
    // The root counts itself in subtreeSize.
    return root_->subtreeSize - 1;
}

// Example: root items A (with children a1, a2; size 3) and B (size 1). Index 2: offset 2 < 3 and
// is not 0, so it descends into A with offset 1; A's children are all leaves, so the result is a2.
// The order is A=0, a1=1, a2=2, B=3.
TreeNode* ListTree::mutableNodeAt(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    TreeNode* node = root_;
    int offset = index;  // within the subtrees of node's children
    for (;;) {
        if (node->parentsOfChildren == 0) return node->children[offset];
        for (TreeNode* child : node->children) {
            if (offset < child->subtreeSize) {
                if (offset == 0) return child;
                node = child;
                // Subtracting one steps past the child itself, leaving an offset within its
                // children's subtrees.
                offset -= 1;
                break;
            }
            offset -= child->subtreeSize;
        }
    }
}

const TreeNode* ListTree::nodeAt(int index) const {
    return mutableNodeAt(index);
}

int ListTree::indexOf(const TreeNode* node) const {
    if (!node || node == root_) return -1;
    // Recursing to the root, which gives -1, makes a root item's index just its offset among the
    // root items; for a2 above: indexOf(A)=0, plus 1, plus row 1, gives 2.
    return indexOf(node->parent) + 1 + offsetAmongSiblings(node);
}

TreeNode* ListTree::appendChild(TreeNode* parent, TreeItem item) {
    TreeNode* child = pool_.make();
    child->item = std::move(item);
    child->parent = parent;
    child->row = static_cast<int>(parent->children.size());
    // A node that gains its first child now has children of its own, so its parent's count rises;
    // the root has no parent and is counted nowhere.
    if (parent->children.empty() && parent->parent) ++parent->parent->parentsOfChildren;
    parent->children.push_back(child);
    growAncestors(parent, 1);
    return child;
}

int ListTree::addItem(int parent, TreeItem item) {
    TreeNode* parentNode = parent == -1 ? root_ : mutableNodeAt(parent);
    if (!parentNode) return -1;
    int row = static_cast<int>(parentNode->children.size());
    // The row is taken before appending, so listeners hear beginInsert before the node exists.
    notify([&](ListTreeListener& l) { l.beginInsert(parentNode, row); });
    TreeNode* added = appendChild(parentNode, std::move(item));
    notify([](ListTreeListener& l) { l.endInsert(); });
    return indexOf(added);
}

bool ListTree::contains(const TreeNode* ancestor, const TreeNode* node) const {
    for (; node; node = node->parent)
        if (node == ancestor) return true;
    return false;
}

void ListTree::deleteItem(int index) {
    TreeNode* node = mutableNodeAt(index);
    if (!node) return;
    TreeNode* parent = node->parent;
    int row = node->row;
    notify([&](ListTreeListener& l) { l.beginRemove(parent, row); });
    // A selection inside the removed subtree is cleared without a selectionChanged call.
    if (contains(node, selected_)) selected_ = nullptr;
    // Sizes shrink by the whole subtree before the erase, while parent's ancestor chain is still
    // the same.
    growAncestors(parent, -node->subtreeSize);
    parent->children.erase(parent->children.begin() + row);
    pool_.release(node);
    renumber(parent, row);
    // The parent that lost its last child is a leaf again, which undoes the count raised in
    // appendChild.
    if (parent->children.empty() && parent->parent) --parent->parent->parentsOfChildren;
    notify([](ListTreeListener& l) { l.endRemove(); });
}

const TreeItem& ListTree::item(int index) const {
    const TreeNode* node = nodeAt(index);
    return node ? node->item : kNoItem;
}

int ListTree::parent(int index) const {
    const TreeNode* node = nodeAt(index);
    return node ? indexOf(node->parent) : -1;
}

int ListTree::depth(int index) const {
    int depth = 0;
    // A root item gets depth 1; an index out of range gives a null node and depth 0.
    for (const TreeNode* node = nodeAt(index); node && node != root_; node = node->parent) ++depth;
    return depth;
}

std::vector<int> ListTree::children(int index) const {
    std::vector<int> result;
    children(index, result);
    return result;
}

int ListTree::childWithText(int index, std::string_view text) const {
    const TreeNode* node = index == -1 ? root_ : nodeAt(index);
    if (!node) return -1;
    for (size_t row = 0; row < node->children.size(); ++row) {
        if (itemOf(node->children[row]).text == text) return indexOf(node->children[row]);
    }
    return -1;
}

void ListTree::children(int index, std::vector<int>& out) const {
    out.clear();
    const TreeNode* node = index == -1 ? root_ : nodeAt(index);
    if (!node) return;
    // The first child's index follows its parent's, and each later one skips the subtree before
    // it: children of A above are 0+1=1 and 1+1=2.
    int next = indexOf(node) + 1;
    for (const TreeNode* child : node->children) {
        out.push_back(next);
        next += child->subtreeSize;
    }
}

void ListTree::setText(int index, std::string text) {
    TreeNode* node = mutableNodeAt(index);
    if (!node) return;
    node->item.text = std::move(text);
    notify([&](ListTreeListener& l) { l.itemChanged(node); });
}

void ListTree::setExpanded(int index, bool expanded) {
    TreeNode* node = mutableNodeAt(index);
    if (!node || node->item.expanded == expanded) return;
    node->item.expanded = expanded;
    notify([&](ListTreeListener& l) { l.itemChanged(node); });
}

void ListTree::setImage(int index, int32_t image) {
    TreeNode* node = mutableNodeAt(index);
    if (!node || (node->item.image == image && node->item.selectedImage == image)) return;
    node->item.image = node->item.selectedImage = image;
    notify([&](ListTreeListener& l) { l.itemChanged(node); });
}

int ListTree::selectedIndex() const {
    return indexOf(selected_);
}

void ListTree::select(int index) {
    TreeNode* node = mutableNodeAt(index);
    // An index out of range gives null, so a current selection is dropped and the drop is
    // announced.
    if (node == selected_) return;
    selected_ = node;
    notify([&](ListTreeListener& l) { l.selectionChanged(node); });
    if (selectionHandler_) selectionHandler_();
}

void ListTree::forEachItem(
    const std::function<bool(const TreeItem& item, int32_t depth)>& visit) const {
    // Depth-first, each item before its children.
    std::vector<std::pair<const TreeNode*, int32_t>> stack;
    // Children are pushed last first so that the first child pops first, giving index order.
    for (auto it = root_->children.rbegin(); it != root_->children.rend(); ++it)
        stack.emplace_back(*it, 1);
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (!visit(node->item, depth)) return;
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
}

std::string ListTree::itemData() const {
    std::string bytes;
    forEachItem([&](const TreeItem& item, int32_t depth) {
        appendTreeItemRecord(bytes, item, depth);
        return true;
    });
    return bytes;
}

void ListTree::replaceItems(const std::vector<FlatTreeItem>& items) {
    notify([](ListTreeListener& l) { l.beginReset(); });
    // Listeners are already inside beginReset, so the old nodes can go without per-item removals.
    pool_.release(root_);
    root_ = pool_.make();
    selected_ = nullptr;
    // The open levels: each item's depth as written, with its node.
    std::vector<std::pair<int32_t, TreeNode*>> open;
    for (const FlatTreeItem& flat : items) {
        while (!open.empty() && open.back().first >= flat.depth) open.pop_back();
        TreeNode* parent = open.empty() ? root_ : open.back().second;
        open.emplace_back(flat.depth, appendChild(parent, flat.item));
    }
    notify([](ListTreeListener& l) { l.endReset(); });
    // The listeners hear of the cleared selection after the reset, but the selection handler does
    // not run.
    notify([](ListTreeListener& l) { l.selectionChanged(nullptr); });
}

void ListTree::addListener(ListTreeListener* listener) {
    listeners_.push_back(listener);
}

void ListTree::removeListener(ListTreeListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

const TreeNode* ListTree::rootNode() const {
    return root_;
}

int ListTree::childCount(const TreeNode* node) const {
    return node ? static_cast<int>(node->children.size()) : 0;
}

const TreeNode* ListTree::childNode(const TreeNode* node, int row) const {
    if (!node || row < 0 || row >= childCount(node)) return nullptr;
    return node->children[row];
}

const TreeNode* ListTree::parentNode(const TreeNode* node) const {
    return node ? node->parent : nullptr;
}

int ListTree::rowOf(const TreeNode* node) const {
    return node ? node->row : 0;
}

const TreeItem& ListTree::itemOf(const TreeNode* node) const {
    // The root node reads as an empty item, as an out-of-range index does.
    return node && node != root_ ? node->item : kNoItem;
}
