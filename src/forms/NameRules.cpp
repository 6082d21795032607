#include "forms/NameRules.h"

#include "platform/GbkText.h"
#include "platform/TextCodec.h"

namespace {

bool holdsByteOf(std::string_view text, std::string_view set) {
    return text.find_first_of(set) != std::string_view::npos;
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
