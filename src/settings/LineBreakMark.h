#pragma once
// A line break inside a value is stored as "┊*┊" (GBK), so that every value stays on its line.
#include <string>
#include <string_view>

#include "platform/GbkText.h"

inline const std::string& lineBreakMark() {
    static const std::string mark = "\xA9\xAE*\xA9\xAE";
    return mark;
}

inline std::string escapeLineBreaks(std::string_view text) {
    return replaceText(text, "\r\n", lineBreakMark());
}

inline std::string unescapeLineBreaks(std::string_view text) {
    return replaceText(text, lineBreakMark(), "\r\n");
}
