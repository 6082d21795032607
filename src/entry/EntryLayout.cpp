/*
 * Turns the open list's fields into the entry panel's geometry. Each field except a PING one gets
 * a label and a row of boxes from RowBuilder, which places box 1 after the label and each further
 * box after the one before, narrowing a box that would overrun. One label width, taken from the
 * longest name, serves every row, so all boxes of the form start in one column. Key buttons go
 * beside box 1 of key fields, and the two buttons and the window height follow the last row.
 */
#include "entry/EntryLayout.h"

#include <algorithm>

#include "entry/EntryValues.h"
#include "lists/FieldColumn.h"
#include "platform/TextCodec.h"

using namespace EntryMetrics;

namespace {

// Box widths are multiples of this: an Integer box is 90 pixels, a Decimal one 180, a DateTime one
// 270.
constexpr int kUnit = 9;

// Lays out one field's row; the boxes of a row share its key flag's room for the "▼" button.
class RowBuilder {
  public:
    RowBuilder(EntryLayout& layout, int clientWidth, int top, int field, const ListField& listField,
               const EntryLabel& label)
        : layout_(layout),
          clientWidth_(clientWidth),
          top_(top),
          field_(field),
          listField_(listField),
          label_(label) {}

    // Box 1 follows the label: cut so that it ends 10 pixels before the edge, with room for the
    // key button after it.
    EntryInput& firstBox(int width, EntryInputMode mode = EntryInputMode::AnyText) {
        // Example at client width 756 with the label ending at 90: a box of 360 ends at 450 and
        // keeps its width. One of 700 would end at 790, so it becomes 656, or 639 in a key row.
        if (label_.rect.right() + width > clientWidth_ - 10)
            width = clientWidth_ - label_.rect.right() - 10 - keyRoom();
        return add(1, {label_.rect.right(), top_ + 4, width, kBoxHeight}, mode);
    }

    // Box n follows box n - 1, 5 pixels apart, after the key button where there is one.
    EntryInput& nextBox(int width, EntryInputMode mode = EntryInputMode::AnyText) {
        // Example, a Link row at width 756 whose box 1 ends at 450: 450 + 4248 + 5 passes 746, so
        // box 2 gets 291 pixels from 455, or 274 from 472 in a key row, and ends at 746 either
        // way. The previous box and its part are read from the last input pushed, so firstBox must
        // come first in the row.
        const EntryRect previous = layout_.inputs.back().rect;
        if (previous.right() + width + 5 > clientWidth_ - 10)
            width = clientWidth_ - previous.right() - 15 - keyRoom();
        const int part = layout_.inputs.back().part + 1;
        return add(part, {previous.right() + 5 + keyRoom(), top_ + 4, width, kBoxHeight}, mode);
    }

  private:
    int keyRoom() const { return listField_.key ? kKeyButtonWidth + 1 : 0; }

    EntryInput& add(int part, EntryRect rect, EntryInputMode mode) {
        EntryInput input;
        input.field = field_;
        input.type = listField_.type;
        input.part = part;
        input.mode = mode;
        input.hint = entryHint(listField_.type, part);
        input.rect = rect;
        // The reference returned points into layout_.inputs and holds only until the next push.
        layout_.inputs.push_back(std::move(input));
        return layout_.inputs.back();
    }

    EntryLayout& layout_;
    int clientWidth_, top_, field_;
    const ListField& listField_;
    const EntryLabel& label_;
};

int labelWidth(const std::vector<ListField>& fields) {
    size_t longest = 0;
    for (const ListField& f : fields) longest = std::max(longest, f.name.size());
    // Name lengths are GBK bytes, and two more make room for the "：" added to each label. At 8
    // pixels a byte, a longest name of 8 bytes gives labels 80 pixels wide.
    return (static_cast<int>(longest) + 2) * 8;
}

}  // namespace

std::string entryHint(int32_t type, int part) {
    static const struct {
        int32_t type;
        int part;
        const char* what;
    } kHints[] = {
        {FieldType::Integer, 1, "整数"},
        {FieldType::Decimal, 1, "小数"},
        {FieldType::DateTime, 1, "日期时间"},
        {FieldType::LongText, 1, "任意长度文本，可换行"},
        {FieldType::FreeDateTime, 1, "自由的日期时间，可排序"},
        {FieldType::Link, 1, "链接的标题"},
        {FieldType::Link, 2, "链接的网址"},
        {FieldType::FtpLink, 1, "FTP用户名"},
        {FieldType::FtpLink, 2, "FTP密码"},
        {FieldType::FtpLink, 3, "服务器地址"},
        {FieldType::QqLink, 1, "QQ链接的标题（可以留空）"},
        {FieldType::QqLink, 2, "QQ号"},
    };
    std::string what;
    // A type and part not in the table leave what empty, which gives just "输入..".
    for (const auto& h : kHints)
        if (h.type == type && h.part == part) what = utf8ToGbk(h.what);
    return GBK("输入") + what + "..";
}

EntryLayout layoutEntryControls(const std::vector<ListField>& fields, int clientWidth) {
    EntryLayout layout;
    const int labelPixels = labelWidth(fields);
    int top = kFirstRowTop;
    // Counts key fields from 1 in form order; EntryPanel::keyValues uses it to index the tree's
    // key-field nodes.
    int keyOrdinal = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const ListField& f = fields[i];
        const int field = static_cast<int>(i + 1);
        // A PING field is written by the check, never typed; its key flag still counts.
        if (f.key) ++keyOrdinal;
        if (f.type == FieldType::Ping) continue;
        layout.labels.push_back(
            {field, f.name + GBK("："), f.key, {10, top, labelPixels, kLabelHeight}});
        // This reference is read only while its row is built, when no label is pushed, so it stays
        // valid.
        const EntryLabel& label = layout.labels.back();
        RowBuilder row(layout, clientWidth, top, field, f, label);
        switch (f.type) {
            case FieldType::DateTime:
            case FieldType::FreeDateTime:
                row.firstBox(kUnit * 30);
                break;
            case FieldType::Integer:
                row.firstBox(kUnit * 10, EntryInputMode::IntegerOnly);
                break;
            case FieldType::Decimal:
                row.firstBox(kUnit * 20, EntryInputMode::DecimalOnly);
                break;
            // A check box sits at the row's top, not 4 pixels down, and gets no hint and no key
            // button.
            case FieldType::Logical: {
                EntryInput check;
                check.field = field;
                check.type = f.type;
                check.checkBox = true;
                check.rect = {label.rect.right(), top, kCheckWidth, kCheckHeight};
                layout.inputs.push_back(check);
                break;
            }
            case FieldType::LongText:
                row.firstBox(clientWidth - label.rect.right() - 10).multiLine = true;
                break;
            case FieldType::Link:
                row.firstBox(kUnit * 40);
                row.nextBox(kUnit * 472);
                break;
            case FieldType::FtpLink:
                row.firstBox(kUnit * 15);
                row.nextBox(kUnit * 15);
                row.nextBox(kUnit * 50);
                break;
            case FieldType::QqLink:
                row.firstBox(kUnit * 40);
                row.nextBox(kUnit * 15, EntryInputMode::IntegerOnly);
                break;
            default:
                row.firstBox(f.length * kUnit);
                break;
        }
        // A box of a text column takes no more than the column keeps.
        if (const ColumnDefinition column = columnOf(f);
            column.type == ColumnType::Text && partCount(f.type) == 1)
            layout.inputs.back().maxBytes = static_cast<size_t>(std::max(column.maxLength, 0));
        if (f.key && f.type != FieldType::Logical) {
            // The button stands after box 1, whatever boxes follow it.
            const EntryRect* box1 = nullptr;
            // Every non-Logical field called firstBox above, so box1 is always found.
            for (const EntryInput& in : layout.inputs)
                if (in.field == field && in.part == 1) box1 = &in.rect;
            layout.keyButtons.push_back(
                {field,
                 keyOrdinal,
                 {box1->right() + 2, box1->top, kKeyButtonWidth, kKeyButtonHeight}});
        }
        top += kRowStep;
    }
    // Two thirds and one third of the width left between the margins and the gap.
    const int spare = clientWidth - 40;
    // Example at width 756: spare is 716, 录入 is 477 wide from 10, and 修改 is 238 wide from 507,
    // ending at 745.
    layout.enterButton = {10, top + 10, spare * 2 / 3, kButtonHeight};
    layout.modifyButton = {layout.enterButton.right() + 20, top + 10, spare / 3, kButtonHeight};
    // With three rows the buttons stand at 110 and the window is 208 high.
    layout.windowHeight = layout.enterButton.top + kButtonHeight + 50;
    return layout;
}
