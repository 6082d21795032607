#pragma once
// Where a tree's nodes live: blocks of node slots that never move, so that hundreds of thousands
// of value nodes cost no heap block each, and a slot freed by a deletion serves the next node.
// The blocks go with the pool; the nodes still in use must be released before it goes.
#include <cstddef>
#include <memory>
#include <vector>

#include "lists/TreeNode.h"

class TreeNodePool {
  public:
    TreeNodePool() = default;
    TreeNodePool(const TreeNodePool&) = delete;
    TreeNodePool& operator=(const TreeNodePool&) = delete;

    // A new node with default contents.
    TreeNode* make();
    // Ends the node and everything under it, and keeps their slots for later nodes.
    void release(TreeNode* node);

  private:
    union Slot {
        Slot() {}
        ~Slot() {}
        TreeNode node;
        Slot* nextFree;
    };
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    size_t usedInNewestBlock_ = 0;
    Slot* free_ = nullptr;
};
