#include "platform/ProbeAddress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {
// prefix must be written in lower case, since only the byte of text is lowered before the
// comparison.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// A letter, then letters, digits, "+", "-" or ".", then "://".
bool beginsWithScheme(std::string_view text) {
    const size_t end = text.find("://");
    if (end == std::string_view::npos || end == 0 ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.begin() + end, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}
}  // namespace

std::string normaliseProbeAddress(const std::string& address) {
    const bool http = startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
    if (!http && beginsWithScheme(address)) return {};
    std::string url = address;
    if (!http && !url.empty()) url.insert(0, "http://");
    if (auto hash = url.find('#'); hash != std::string::npos) url.resize(hash);
    return url;
}
