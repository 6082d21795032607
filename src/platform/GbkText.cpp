#include "platform/GbkText.h"

#include <algorithm>

namespace {

// Like charLengthAt, but a CR LF pair is one character and a trailing lead byte has length 0
// (it is not a character).
size_t countedCharLength(std::string_view t, size_t p) {
    unsigned char c = static_cast<unsigned char>(t[p]);
    if (c == '\r' && p + 1 < t.size() && t[p + 1] == '\n') return 2;
    if (c >= 0x80 && p + 1 >= t.size()) return 0;
    return charLengthAt(t, p);
}

}  // namespace

int characterCount(std::string_view text) {
    int count = 0;
    for (size_t p = 0; p < text.size();) {
        size_t len = countedCharLength(text, p);
        if (len == 0) break;
        ++count;
        p += len;
    }
    return count;
}

size_t bytesWithin(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + charLengthAt(text, end);
        if (next > limit) break;
        end = next;
    }
    return end;
}

std::string leftCharacters(std::string_view text, int n) {
    if (n < 0) n += characterCount(text);
    size_t p = 0;
    for (int i = 0; i < n && p < text.size(); ++i) {
        const size_t len = countedCharLength(text, p);
        if (len == 0) break;
        p += len;
    }
    // A lead byte alone at the end is no character: once n reaches the count, it is kept, so that
    // n at or above the count always gives the whole text.
    if (p < text.size() && countedCharLength(text, p) == 0) p = text.size();
    return std::string(text.substr(0, p));
}

size_t findText(std::string_view text, std::string_view needle, size_t from) {
    if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
    // The bytes are searched first; characters are walked only up to a match, to see whether it
    // starts at a character or inside one.
    for (size_t p = from;;) {
        size_t hit = text.find(needle, p);
        if (hit == std::string_view::npos) return hit;
        while (p < hit) p += charLengthAt(text, p);
        if (p == hit) return hit;
    }
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = findText(text, separator, start);
        if (at == std::string_view::npos || separator.empty()) break;
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string replaceText(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t at = from.empty() ? std::string_view::npos : findText(text, from, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

bool holdsControlByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool holdsCharacter(std::string_view text, char wanted) {
    for (size_t pos = 0; pos < text.size(); pos += charLengthAt(text, pos))
        if (text[pos] == wanted) return true;
    return false;
}
