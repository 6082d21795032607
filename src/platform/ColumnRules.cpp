/*
 * Checks column definitions before a record table is made, returning the first problem found as
 * GBK text and an empty string when none is found.
 */
#include "platform/ColumnRules.h"

#include <set>

#include "platform/GbkText.h"
#include "platform/TextCodec.h"

std::string columnsProblem(const std::vector<ColumnDefinition>& columns) {
    if (columns.empty()) return GBK("没有字段");
    std::set<std::string> names;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnDefinition& c = columns[i];
        if (c.name.empty()) return GBK("第") + std::to_string(i + 1) + GBK("个字段没有名称");
        // The settings keep a list's fields as one "|"-separated line per field.
        if (holdsControlByte(c.name) || holdsCharacter(c.name, '|'))
            return GBK("字段名含有不允许的字符：") + c.name;
        // A failed insert means the name came earlier.
        if (!names.insert(c.name).second) return GBK("字段名重复：") + c.name;
    }
    return {};
}
