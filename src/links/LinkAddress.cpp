#include "links/LinkAddress.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/Files.h"

namespace {

bool isAsciiLetter(unsigned char c) {
    // isalpha alone may accept bytes of 0x80 and up in some locales; the range check keeps GBK
    // bytes out.
    return std::isalpha(c) != 0 && c < 0x80;
}

bool isAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower((unsigned char)c));
    return text;
}

// The scheme of an address written as scheme "://" rest (letters, then letters, digits, "+", "-"
// or "."), in lower case; empty when it has none.
std::string schemeOf(const std::string& address) {
    size_t end = address.find("://");
    if (end == std::string::npos || end == 0 || !isAsciiLetter(address[0])) return {};
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = (unsigned char)address[i];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return lowerCase(address.substr(0, end));
}

// Generic top-level domains in common use; every two-letter one is a country's.
bool isGenericTopLevel(const std::string& label) {
    static const std::array<std::string_view, 34> names = {
        "com",   "net",   "org",    "edu",  "gov",    "mil",  "int",   "info", "biz",
        "name",  "pro",   "mobi",   "asia", "tel",    "io",   "app",   "dev",  "top",
        "xyz",   "site",  "online", "shop", "club",   "vip",  "wang",  "ltd",  "tech",
        "store", "cloud", "live",   "work", "museum", "aero", "travel"};
    return std::find(names.begin(), names.end(), label) != names.end();
}

bool isIpv4(std::string_view host) {
    int parts = 0;
    for (size_t p = 0; p <= host.size(); ++parts) {
        size_t end = host.find('.', p);
        if (end == std::string_view::npos) end = host.size();
        std::string_view part = host.substr(p, end - p);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return isAsciiDigit(c); }) ||
            std::stoi(std::string(part)) > 255)
            return false;
        p = end + 1;
    }
    return parts == 4;
}

// Labels of letters, digits and "-" (not at either end) joined by ".", the last one a top-level
// domain; bytes of a double-byte character count as letters, for domains in Chinese.
bool isDomainName(std::string_view host) {
    std::string last;
    for (size_t p = 0; p <= host.size();) {
        size_t end = host.find('.', p);
        if (end == std::string_view::npos) end = host.size();
        std::string_view label = host.substr(p, end - p);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (unsigned char c : label) {
            if (!(c >= 0x80 || std::isalnum(c) || c == '-')) return false;
        }
        last = lowerCase(std::string(label));
        // Breaking at the last label keeps p from passing the end.
        if (end == host.size()) break;
        p = end + 1;
    }
    if (host.find('.') == std::string_view::npos) return false;
    // A top level starting with a double-byte character is taken as a Chinese one without further
    // checks.
    if (static_cast<unsigned char>(last[0]) >= 0x80) return true;
    if (!std::all_of(last.begin(), last.end(), [](char c) { return isAsciiLetter(c); }))
        return false;
    // "example.com" and "a.cn" pass. "notes.txt" fails, because "txt" is neither two letters nor
    // in the list.
    return last.size() == 2 || isGenericTopLevel(last);
}

// host [":" port] [path, query or fragment]: a name that reads as a host, never a file name
// ("notes.txt") or a sentence. A single label needs a port ("intranet:8080/x") or is localhost.
bool readsAsHostAddress(const std::string& address) {
    if (address.find_first_of(" \t\r\n\\") != std::string::npos) return false;
    const size_t hostEnd = std::min(address.find_first_of(":/?#"), address.size());
    const std::string_view host = std::string_view(address).substr(0, hostEnd);
    bool hasPort = false;
    if (hostEnd < address.size() && address[hostEnd] == ':') {
        const size_t portEnd = std::min(address.find_first_of("/?#", hostEnd), address.size());
        const std::string port = address.substr(hostEnd + 1, portEnd - hostEnd - 1);
        // At most 5 digits keeps stoi within int. A drive path "C:/x" fails here with an empty
        // port.
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return isAsciiDigit(c); }) ||
            std::stoi(port) > 65535)
            return false;
        hasPort = true;
    }
    if (host.empty()) return false;
    if (lowerCase(std::string(host)) == "localhost" || isIpv4(host) || isDomainName(host))
        return true;
    const bool singleLabel = std::all_of(
        host.begin(), host.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
    // "intranet:8080/x" passes: a single label with a port. "intranet" alone does not.
    return hasPort && singleLabel;
}

// The path of a file: address ("file:///a/b" or "file:/a/b", with %XX escapes), else empty.
std::string fileUrlPath(const std::string& address) {
    if (lowerCase(address.substr(0, 5)) != "file:") return {};
    std::string rest = address.substr(5);
    if (rest.starts_with("//")) {
        rest = rest.substr(2);
        // Only this machine's files: "file:///p" or "file://localhost/p".
        if (lowerCase(rest).starts_with("localhost/")) rest = rest.substr(9);
        if (!rest.starts_with("/")) return {};
    }
    if (!rest.starts_with("/")) return {};
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit((unsigned char)rest[i + 1]) &&
            std::isxdigit((unsigned char)rest[i + 2])) {
            path += char(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

}  // namespace

std::string withoutBlanks(const std::string& text) {
    static const char blanks[] = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

LinkOpening linkOpening(const std::string& stored) {
    const std::string address = withoutBlanks(stored);
    if (address.empty()) return {};
    const std::string scheme = schemeOf(address);
    // file: addresses fall through to the path checks below. mailto: has no "://", so its scheme
    // reads as empty.
    if (!scheme.empty() && scheme != "file") {
        static const std::array<std::string_view, 4> network = {"http", "https", "ftp", "ftps"};
        if (std::find(network.begin(), network.end(), scheme) == network.end()) return {};
        return {LinkOpening::Address, address};
    }
    if (lowerCase(address.substr(0, 7)) == "mailto:") return {LinkOpening::Address, address};
    const std::string path = address[0] == '/' ? address : fileUrlPath(address);
    if (!path.empty()) {
        if (!isOpenableFile(path)) return {};
        return {LinkOpening::File, path};
    }
    if (readsAsHostAddress(address)) return {LinkOpening::Address, "http://" + address};
    return {};
}
