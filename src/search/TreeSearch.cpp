/*
 * Counts items from 0 in forEachItem's order and returns the first index past after whose text
 * matches, or -1.
 */
#include "search/TreeSearch.h"

#include "lists/ListTree.h"
#include "search/TextMatch.h"

int findTreeItem(const ListTree& tree, int after, std::string_view pattern) {
    const TextMatcher matcher(pattern);
    int index = -1;
    int found = -1;
    tree.forEachItem([&](const TreeItem& item, int32_t) {
        if (++index > after && matcher.matches(item.text)) found = index;
        return found == -1;
    });
    return found;
}
