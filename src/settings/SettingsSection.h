#pragma once
// One section of the settings as read in one pass, for readers of many keys: they walk its key
// lines once instead of searching the file per key. It views the store's content, so it is valid
// until the store's next change or yield; its values decode as the store's own reads do.
#include <string>
#include <string_view>
#include <vector>

struct SettingsLine {
    std::string_view key;
    std::string_view value;  // as stored: line breaks escaped
};

class SettingsSection {
  public:
    explicit SettingsSection(std::vector<SettingsLine> lines = {}) : lines_(std::move(lines)) {}

    // The key lines in file order. A key may repeat; the store's reads see its first line only.
    const std::vector<SettingsLine>& lines() const { return lines_; }

    // The stored value of the key's first line, empty when missing: a walk of the lines, for a
    // few keys.
    std::string_view storedValue(std::string_view key) const;
    std::string readText(std::string_view key) const { return text(storedValue(key)); }

    // A stored value as readText and readNumber of the store give it.
    static std::string text(std::string_view stored);
    static double number(std::string_view stored, double defaultValue);

  private:
    std::vector<SettingsLine> lines_;
};
