#pragma once
// Finding an item of the list tree by its text.
#include <string_view>

class ListTree;

// The first item after index `after` (-1: from the first) whose text contains pattern, Latin
// letters compared without regard to case; -1 when none.
int findTreeItem(const ListTree& tree, int after, std::string_view pattern);
