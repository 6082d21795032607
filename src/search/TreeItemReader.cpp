/*
 * Reads tree items in their stored order from itemData_, an item's index being its place in that
 * order. findNextItem looks only forward of an index, without wrapping; childrenAtLevel gathers
 * one parent's items.
 */
#include "search/TreeItemReader.h"

#include "lists/TreeItem.h"
#include "search/TextMatch.h"

int TreeItemReader::findNextItem(int after, std::string_view pattern) const {
    const TextMatcher matcher(pattern);
    TreeItemRecord record;
    size_t pos = 0;
    for (int index = 0; readTreeItemRecord(itemData_, pos, record); ++index) {
        if (index <= after) continue;
        if (matcher.matches(record.text)) return index;
    }
    return -1;
}

std::vector<int> TreeItemReader::childrenAtLevel(int level, int parent,
                                                 std::vector<std::string>* texts,
                                                 std::vector<int32_t>* values) const {
    std::vector<int> indexes;
    if (texts) texts->clear();
    if (values) values->clear();
    bool inside = false;
    TreeItemRecord record;
    size_t pos = 0;
    for (int index = 0; readTreeItemRecord(itemData_, pos, record); ++index) {
        if (inside && record.depth == level) {
            indexes.push_back(index);
            if (texts) texts->emplace_back(record.text);
            if (values) values->push_back(record.value);
        }
        // Collecting starts at the parent, of depth level - 1, and ends at the next item of that
        // depth; texts and values run parallel to the indexes.
        if (record.depth == level - 1) {
            if (index == parent)
                inside = true;
            else if (inside)
                break;
        }
    }
    return indexes;
}
