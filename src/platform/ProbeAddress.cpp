#include "platform/ProbeAddress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}
}  // namespace

std::string normaliseProbeAddress(const std::string& address) {
    std::string url = address;
    if (!url.empty() && !startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
        url.insert(0, "http://");
    if (auto hash = url.find('#'); hash != std::string::npos) url.resize(hash);
    return url;
}
