#include "search/TextMatch.h"

#include "platform/GbkText.h"

namespace {

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

char small(char c) {
    return isCapital(c) ? static_cast<char>(c + 32) : c;
}

}  // namespace

TextMatcher::TextMatcher(std::string_view pattern)
    : pattern_(pattern), foldable_(pattern.size(), 0) {
    for (size_t p = 0; p < pattern_.size();) {
        const size_t length = charLengthAt(pattern_, p);
        if (length == 1 && small(pattern_[p]) >= 'a' && small(pattern_[p]) <= 'z') {
            pattern_[p] = small(pattern_[p]);
            foldable_[p] = 1;
        }
        p += length;
    }
    if (pattern_.empty()) return;
    const unsigned char first = static_cast<unsigned char>(pattern_[0]);
    first_[first] = true;
    if (foldable_[0]) first_[static_cast<unsigned char>(first - 32)] = true;
}

bool TextMatcher::matches(std::string_view text) const {
    const size_t n = pattern_.size();
    if (n == 0) return true;  // as a substring test: the empty text is in every text
    if (text.size() < n) return false;
    const size_t last = text.size() - n;
    size_t boundary = 0;  // a character boundary at or before the candidate
    for (size_t i = 0; i <= last; ++i) {
        if (!first_[static_cast<unsigned char>(text[i])]) continue;
        while (boundary < i) boundary += charLengthAt(text, boundary);
        if (boundary != i) continue;  // inside a character
        size_t k = 1;
        for (; k < n; ++k) {
            const char c = text[i + k];
            if (c != pattern_[k] && !(foldable_[k] && small(c) == pattern_[k])) break;
        }
        if (k == n) return true;
    }
    return false;
}
