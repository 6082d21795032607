#include "forms/NameRules.h"

#include <algorithm>
#include <set>

#include "platform/GbkText.h"
#include "platform/TextCodec.h"

namespace {

// A byte below 0x40 is never the second byte of a GBK character, so these are looked for byte by
// byte: no malformed sequence can hide them.
bool holdsControlByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool holdsByteOf(std::string_view text, std::string_view set) {
    return text.find_first_of(set) != std::string_view::npos;
}

// "]" and "|" may be the second byte of a GBK character, which does not hold them.
bool holdsCharacter(std::string_view text, char wanted) {
    for (size_t pos = 0; pos < text.size(); pos += charLengthAt(text, pos))
        if (text[pos] == wanted) return true;
    return false;
}

}  // namespace

std::string listNameRefusal(std::string_view name) {
    if (name.empty()) return GBK("名称不能为空！");
    if (name == "." || name == "..") return GBK("名称不能是“.”或“..”！");
    if (name.front() == '[') return GBK("名称不能以“[”开头！");
    if (holdsControlByte(name)) return GBK("名称不能含有换行、制表符等控制字符！");
    if (holdsByteOf(name, "=/") || holdsCharacter(name, ']'))
        return GBK("名称不能含有“]”、“=”或“/”！");
    if (gbkToUtf8(name).size() > kMaxListNameFileBytes)
        return GBK("名称太长，最多 ") + std::to_string(kMaxListNameFileBytes / 3) +
               GBK(" 个汉字或 ") + std::to_string(kMaxListNameFileBytes) + GBK(" 个英文字母！");
    return {};
}

bool isSafeListName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           !holdsByteOf(name, std::string_view("/\0", 2));
}

std::string fieldNameRefusal(std::string_view name) {
    if (holdsControlByte(name)) return GBK("字段名不能含有换行、制表符等控制字符！");
    if (holdsCharacter(name, '|')) return GBK("字段名不能含有“|”！");
    return {};
}

std::string columnsProblem(const std::vector<ColumnDefinition>& columns) {
    if (columns.empty()) return GBK("没有字段");
    std::set<std::string> names;
    for (const auto& c : columns) {
        if (c.name.empty() || !fieldNameRefusal(c.name).empty())
            return GBK("字段名含有不允许的字符：") + c.name;
        if (!names.insert(c.name).second) return GBK("字段名重复：") + c.name;
    }
    return {};
}
