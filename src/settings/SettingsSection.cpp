#include "settings/SettingsSection.h"

#include "platform/NumberText.h"
#include "settings/LineBreakMark.h"

std::string_view SettingsSection::storedValue(std::string_view key) const {
    for (const SettingsLine& line : lines_) {
        if (line.key == key) return line.value;
    }
    return {};
}

std::string SettingsSection::text(std::string_view stored) {
    return unescapeLineBreaks(stored);
}

double SettingsSection::number(std::string_view stored, double defaultValue) {
    // An empty value reads as the default, as in the store.
    return stored.empty() ? defaultValue : numberValue(stored);
}
