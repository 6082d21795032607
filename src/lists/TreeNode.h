#pragma once
// A node of the list tree, as the tree and its node pool see it; others hold it as an opaque
// handle.
#include <vector>

#include "lists/TreeItem.h"

struct TreeNode {
    // The item's tail padding holds the row, which keeps a node at 96 bytes on 64-bit systems.
    [[no_unique_address]] TreeItem item;
    int row = 0;  // position among the parent's children
    TreeNode* parent = nullptr;
    std::vector<TreeNode*> children;  // owned through the tree's pool
    int subtreeSize = 1;              // this node and everything under it
    int parentsOfChildren = 0;        // children that have children themselves
};
