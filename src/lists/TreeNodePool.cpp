#include "lists/TreeNodePool.h"

#include <new>

namespace {

// About 24 KB a block: small enough that a short list wastes little, large enough that a block is
// taken rarely.
constexpr size_t kSlotsPerBlock = 256;

}  // namespace

TreeNode* TreeNodePool::make() {
    Slot* slot = free_;
    if (slot) {
        free_ = slot->nextFree;
    } else {
        if (blocks_.empty() || usedInNewestBlock_ == kSlotsPerBlock) {
            blocks_.push_back(std::make_unique<Slot[]>(kSlotsPerBlock));
            usedInNewestBlock_ = 0;
        }
        slot = &blocks_.back()[usedInNewestBlock_++];
    }
    return new (&slot->node) TreeNode;
}

void TreeNodePool::release(TreeNode* node) {
    // A walk with a stack of its own: a deep tree must not exhaust the call stack.
    std::vector<TreeNode*> pending{node};
    while (!pending.empty()) {
        TreeNode* next = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), next->children.begin(), next->children.end());
        next->~TreeNode();
        // The node is the slot's only member, at its start.
        auto* slot = reinterpret_cast<Slot*>(next);
        slot->nextFree = free_;
        free_ = slot;
    }
}
