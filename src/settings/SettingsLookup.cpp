#include "settings/SettingsLookup.h"

#include <string>

#include "platform/GbkText.h"

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kLineEnd = "\r\n";

bool followsLineEnd(std::string_view content, size_t pos) {
    return pos == 0 || (pos >= 2 && content.substr(pos - 2, 2) == kLineEnd);
}

bool endsLine(std::string_view content, size_t pos) {
    return pos == content.size() || content.substr(pos, 2) == kLineEnd;
}

// A line "[...]" whose "]" is a character of its own, not the second byte of one: the header lines
// that findHeaderBetween finds.
bool isHeaderLine(std::string_view line) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    size_t at = 0;
    while (at < line.size() - 1) at += charLengthAt(line, at);
    return at == line.size() - 1;
}

}  // namespace

std::optional<SectionPlace> locateSection(std::string_view content, std::string_view section) {
    std::string header = "[";
    header.append(section);
    header += ']';
    for (size_t at = findText(content, header); at != npos;
         at = findText(content, header, at + 1)) {
        // Only a whole line is a header: earlier versions wrote keys such as "[主界面]=..." into
        // other sections.
        if (followsLineEnd(content, at) && endsLine(content, at + header.size()))
            return SectionPlace{at, at + header.size() - 1};
    }
    return std::nullopt;
}

bool findHeaderBetween(std::string_view content, size_t from, size_t to) {
    for (size_t at = findText(content, "\r\n[", from); at != npos && at < to;
         at = findText(content, "\r\n[", at + 2)) {
        size_t open = at + 2;
        size_t close = findText(content, "]\r\n", open);
        if (close == npos || close > to) return false;
        if (findText(content.substr(0, close), kLineEnd, open) == npos) return true;
    }
    return false;
}

std::optional<KeyPlace> locateKey(std::string_view content, const SectionPlace& section,
                                  std::string_view key) {
    std::string line = "\r\n";
    line.append(key);
    line += '=';
    size_t at = findText(content, line, section.closing);
    if (at == npos) return std::nullopt;
    size_t keyStart = at + 2;
    if (findHeaderBetween(content, section.closing + 1, keyStart - 1)) return std::nullopt;
    size_t valueBegin = keyStart + key.size() + 1;
    size_t valueEnd = findText(content, kLineEnd, valueBegin);
    return KeyPlace{keyStart, valueBegin, valueEnd == npos ? content.size() : valueEnd};
}

std::vector<std::pair<std::string_view, KeyPlace>> locateKeyLines(std::string_view content,
                                                                  const SectionPlace& section) {
    std::vector<std::pair<std::string_view, KeyPlace>> lines;
    // No character holds CR or LF (see charLengthAt), so every CR LF ends a line.
    for (size_t at = content.find(kLineEnd, section.closing + 1); at != npos;) {
        const size_t begin = at + kLineEnd.size();
        at = content.find(kLineEnd, begin);
        const size_t end = at == npos ? content.size() : at;
        const std::string_view line = content.substr(begin, end - begin);
        // A header line such as "[a=b]" is still the line of key "[a" before it ends the section.
        const size_t equals = findText(line, "=");
        if (equals != npos)
            lines.emplace_back(line.substr(0, equals), KeyPlace{begin, begin + equals + 1, end});
        if (isHeaderLine(line)) break;
    }
    return lines;
}
