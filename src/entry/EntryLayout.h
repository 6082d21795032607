#pragma once
// Where the entry panel's controls go: one row per field of the open list (a PING field has
// none), the labels as wide as the longest field name, each input box cut so that the row ends
// 10 pixels before the window's right edge, and the two buttons under the rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fields/FieldModel.h"

struct EntryRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    bool operator==(const EntryRect&) const = default;
};

enum class EntryInputMode { AnyText, IntegerOnly, DecimalOnly };

struct EntryLabel {
    int field = 0;  // position in the list's fields, from 1
    std::string text;
    bool key = false;  // shown red
    EntryRect rect;
};

// A text box or, for a Logical field, a check box: part 1, 2 or 3 of field `field`'s value.
struct EntryInput {
    int field = 0;
    int32_t type = 0;
    int part = 1;
    bool checkBox = false;
    bool multiLine = false;
    EntryInputMode mode = EntryInputMode::AnyText;
    size_t maxBytes = 0;  // the most GBK bytes a one-box text field's column keeps; 0: no limit
    std::string hint;     // shown grey while the box is empty
    EntryRect rect;
};

// The "▼" button of a key field: keyOrdinal counts the key fields from 1, in form order.
struct EntryKeyButton {
    int field = 0;
    int keyOrdinal = 0;
    EntryRect rect;
};

struct EntryLayout {
    std::vector<EntryLabel> labels;
    std::vector<EntryInput> inputs;  // in creation order: by field, then by part
    std::vector<EntryKeyButton> keyButtons;
    EntryRect enterButton, modifyButton;
    int windowHeight = 0;
};

// The designed sizes of the controls the rows are made of.
namespace EntryMetrics {
constexpr int kLabelHeight = 32;
constexpr int kBoxHeight = 24;
constexpr int kCheckWidth = 64, kCheckHeight = 32;
constexpr int kKeyButtonWidth = 16, kKeyButtonHeight = 24;
constexpr int kButtonHeight = 48;
constexpr int kFirstRowTop = 10, kRowStep = 30;
constexpr int kDesignedWidth = 756, kDesignedHeight = 410;
}  // namespace EntryMetrics

EntryLayout layoutEntryControls(const std::vector<ListField>& fields, int clientWidth);

// "输入" + what to type + "..", by type code and part.
std::string entryHint(int32_t type, int part);
