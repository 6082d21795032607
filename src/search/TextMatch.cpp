#include "search/TextMatch.h"

#include <algorithm>
#include <cstring>

#include "platform/GbkText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

char small(char c) {
    return isCapital(c) ? static_cast<char>(c + 32) : c;
}

// How common a byte is in the texts people keep in lists (names, addresses, numbers, Chinese),
// roughly per thousand: the rarest byte of a pattern gives the fewest candidates to check.
int commonness(unsigned char c, bool letter) {
    if (letter) {
        static const int kLetters[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8, 40, 24,
                                         67, 75, 19, 1,  60,  63, 91, 28, 10, 24, 2, 20, 1};
        return kLetters[c - 'a'];
    }
    if (c == ' ') return 100;
    if (c >= '0' && c <= '9') return 40;
    if (c == '.') return 40;
    if (c >= 0x80) return 30;  // a Chinese character's bytes
    if (c == '/' || c == ':' || c == '-' || c == '_') return 15;
    return 5;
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
    for (size_t p = 1; p < pattern_.size(); ++p) {
        const auto at = [&](size_t i) {
            return commonness(static_cast<unsigned char>(pattern_[i]), foldable_[i]);
        };
        if (at(p) < at(key_)) key_ = p;
    }
}

size_t TextMatcher::findKey(const char* bytes, size_t from, size_t end) const {
    const char key = pattern_[key_];
    if (!foldable_[key_]) {
        const void* at = std::memchr(bytes + from, key, end - from);
        return at ? static_cast<size_t>(static_cast<const char*>(at) - bytes) : end;
    }
    // A small letter and its capital differ only in the 0x20 bit, and no other byte becomes the
    // small letter when that bit is set.
    size_t i = from;
#if defined(__SSE2__)
    const __m128i bit = _mm_set1_epi8(0x20);
    const __m128i wanted = _mm_set1_epi8(key);
    for (; i + 16 <= end; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(chunk, bit), wanted));
        if (hits) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    }
#endif
    for (; i < end; ++i)
        if ((bytes[i] | 0x20) == key) return i;
    return end;
}

bool TextMatcher::equalsAt(const char* at) const {
    for (size_t k = 0; k < pattern_.size(); ++k)
        if (at[k] != pattern_[k] && !(foldable_[k] && (at[k] | 0x20) == pattern_[k])) return false;
    return true;
}

template <class NextLength>
bool TextMatcher::matchesIn(std::string_view bytes, size_t cells, NextLength nextLength) const {
    const size_t n = pattern_.size();
    if (n == 0) return cells > 0;  // as a substring test: the empty text is in every text
    if (bytes.size() < n) return false;
    const char* data = bytes.data();
    const size_t end = bytes.size() - (n - 1 - key_);  // key bytes of a match lie before it
    size_t cellStart = 0, cellEnd = 0;                 // the cell holding the candidate's start
    size_t boundary = 0;  // a character boundary in that cell, at or before it
    for (size_t from = key_; from < end;) {
        const size_t at = findKey(data, from, end);
        if (at == end) return false;
        const size_t start = at - key_;
        from = at + 1;
        while (start >= cellEnd) {
            size_t length;
            if (!nextLength(length)) return false;
            cellStart = cellEnd;
            cellEnd += length;
            boundary = cellStart;
        }
        if (start + n > cellEnd) {
            // No match starting in this cell fits into it.
            from = std::max(from, cellEnd + key_);
            continue;
        }
        if (!equalsAt(data + start)) continue;
        const std::string_view cell(data + cellStart, cellEnd - cellStart);
        while (boundary < start) boundary += charLengthAt(cell, boundary - cellStart);
        if (boundary == start) return true;
    }
    return false;
}

bool TextMatcher::matches(std::string_view text) const {
    bool given = false;
    return matchesIn(text, 1, [&](size_t& length) {
        if (given) return false;
        given = true;
        length = text.size();
        return true;
    });
}

bool TextMatcher::matchesAnyCell(const RowBytes& row) const {
    RowBytes::Lengths lengths = row.lengths();
    return matchesIn(row.bytes(), row.cellCount(),
                     [&](size_t& length) { return lengths.next(length); });
}
