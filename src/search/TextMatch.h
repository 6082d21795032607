#pragma once
// The find bar's matching: a text matches when it contains the pattern, Latin letters compared
// without regard to case and every other character exactly. A match starts only on a character
// boundary, so "A" does not match 丄 (GBK 81 41), whose second byte is a letter.
#include <array>
#include <string>
#include <string_view>

class TextMatcher {
  public:
    explicit TextMatcher(std::string_view pattern);
    bool matches(std::string_view text) const;

  private:
    std::string pattern_;            // with capitals made small inside single-byte characters
    std::string foldable_;           // 1 where the pattern's byte is a single-byte Latin letter
    std::array<bool, 256> first_{};  // bytes a match may begin with
};
