#pragma once
// The find bar's matching: a text matches when it contains the pattern, Latin letters compared
// without regard to case and every other character exactly. A match starts only on a character
// boundary, so "A" does not match 丄 (GBK 81 41), whose second byte is a letter.
#include <string>
#include <string_view>

#include "grid/PackedRows.h"

class TextMatcher {
  public:
    explicit TextMatcher(std::string_view pattern);
    bool matches(std::string_view text) const;
    // Whether any of the row's cells matches; a match never runs from one cell into the next.
    bool matchesAnyCell(const RowBytes& row) const;

  private:
    // Candidates are found by the pattern's rarest byte with a fast scan over a whole row, then
    // checked in full. nextLength gives the cells' lengths in order (false after the last).
    template <class NextLength>
    bool matchesIn(std::string_view bytes, size_t cells, NextLength nextLength) const;
    size_t findKey(const char* bytes, size_t from, size_t end) const;
    bool equalsAt(const char* at) const;

    std::string pattern_;   // with capitals made small inside single-byte characters
    std::string foldable_;  // 1 where the pattern's byte is a single-byte Latin letter
    size_t key_ = 0;        // where in the pattern the byte that candidates are found by lies
};
