/*
 * Tests layoutEntryControls, which turns a list of ListField into pixel rectangles for labels,
 * input boxes and key buttons, plus the enter and modify buttons and the window height. It also
 * tests enteredValue, which turns box texts into the RecordValue of a field type; boxTexts, which
 * splits a stored value back into box texts; and hostPart, which takes the host out of an address.
 */
#include "entry/EntryLayout.h"

#include <gtest/gtest.h>

#include "entry/EntryValues.h"
#include "platform/TextCodec.h"

namespace {

// Every layout uses the designed width, so boxes cut to the right edge have widths of kWidth minus
// their left edge and a margin.
constexpr int kWidth = EntryMetrics::kDesignedWidth;

// The name is stored as GBK because the label width follows its byte length.
ListField field(const char* name, int32_t type, int32_t length = 0, bool key = false) {
    ListField f;
    f.name = utf8ToGbk(name);
    f.type = type;
    f.length = length;
    f.key = key;
    return f;
}

std::vector<EntryRect> inputRects(const EntryLayout& layout) {
    std::vector<EntryRect> rects;
    for (const EntryInput& in : layout.inputs) rects.push_back(in.rect);
    return rects;
}

}  // namespace

// A Ping field gets neither a label nor a box, yet it keeps its place in the field numbering, so
// 备注 is field 3. Labels are 8 pixels per byte: "平台：" is 6 bytes, 48 wide, and the box starts at 10
// + 48 = 58. Boxes are 9 pixels per byte of length, and each box sits 4 pixels below its label.
// The key button starts 2 pixels after the box (58 + 90 + 2 = 150). The window height is the enter
// button's top plus its height plus 50.
TEST(EntryLayoutTest, KeyTextPingAndTextFieldsGiveTwoRowsCutToTheWindow) {
    EntryLayout layout =
        layoutEntryControls({field("平台", FieldType::Text, 10, true),
                             field("PING", FieldType::Ping), field("备注", FieldType::Text, 100)},
                            kWidth);
    ASSERT_EQ(layout.labels.size(), 2u);
    EXPECT_EQ(layout.labels[0].rect, (EntryRect{10, 10, 48, 32}));
    EXPECT_EQ(layout.labels[1].rect, (EntryRect{10, 40, 48, 32}));
    EXPECT_EQ(layout.labels[1].field, 3);
    EXPECT_TRUE(layout.labels[0].key);
    EXPECT_FALSE(layout.labels[1].key);
    EXPECT_EQ(layout.labels[0].text, GBK("平台："));
    // 10 bytes of 9 pixels; 备注 asks for 900 and ends 10 pixels before the right edge.
    EXPECT_EQ(inputRects(layout),
              (std::vector<EntryRect>{{58, 14, 90, 24}, {58, 44, kWidth - 10 - 58, 24}}));
    ASSERT_EQ(layout.keyButtons.size(), 1u);
    EXPECT_EQ(layout.keyButtons[0].rect, (EntryRect{150, 14, 16, 24}));
    EXPECT_EQ(layout.keyButtons[0].keyOrdinal, 1);
    EXPECT_EQ(layout.enterButton, (EntryRect{10, 80, 477, 48}));
    EXPECT_EQ(layout.modifyButton, (EntryRect{507, 80, 238, 48}));
    EXPECT_EQ(layout.windowHeight, 80 + 48 + 50);
}

// Each type's box width: Integer 90, Decimal 180, DateTime 270, a 64 × 32 check box for Logical,
// and LongText cut to the right edge. A Link puts a 360-wide title box first and then the address
// box 5 pixels after it (42 + 360 + 5 = 407). FtpLink uses three boxes 135 wide with 5-pixel gaps,
// and the QQ number box takes integers only.
TEST(EntryLayoutTest, EachTypeGetsItsBoxesModesAndHints) {
    // Names of 2 bytes: labels 32 wide, so every box starts at 42.
    EntryLayout layout =
        layoutEntryControls({field("aa", FieldType::Integer), field("bb", FieldType::Decimal),
                             field("cc", FieldType::DateTime), field("dd", FieldType::Logical),
                             field("ee", FieldType::LongText), field("ff", FieldType::Link),
                             field("gg", FieldType::FtpLink), field("hh", FieldType::QqLink),
                             field("ii", FieldType::FreeDateTime)},
                            kWidth);
    struct Expected {
        int field, part;
        EntryRect rect;
        EntryInputMode mode;
        bool check, multiLine;
        const char* hint;
    };
    const auto any = EntryInputMode::AnyText;
    const Expected expected[] = {
        {1, 1, {42, 14, 90, 24}, EntryInputMode::IntegerOnly, false, false, "输入整数.."},
        {2, 1, {42, 44, 180, 24}, EntryInputMode::DecimalOnly, false, false, "输入小数.."},
        {3, 1, {42, 74, 270, 24}, any, false, false, "输入日期时间.."},
        {4, 1, {42, 100, 64, 32}, any, true, false, "输入.."},
        {5, 1, {42, 134, kWidth - 42 - 10, 24}, any, false, true, "输入任意长度文本，可换行.."},
        {6, 1, {42, 164, 360, 24}, any, false, false, "输入链接的标题.."},
        {6, 2, {407, 164, kWidth - 402 - 15, 24}, any, false, false, "输入链接的网址.."},
        {7, 1, {42, 194, 135, 24}, any, false, false, "输入FTP用户名.."},
        {7, 2, {182, 194, 135, 24}, any, false, false, "输入FTP密码.."},
        {7, 3, {322, 194, kWidth - 317 - 15, 24}, any, false, false, "输入服务器地址.."},
        {8, 1, {42, 224, 360, 24}, any, false, false, "输入QQ链接的标题（可以留空）.."},
        {8, 2, {407, 224, 135, 24}, EntryInputMode::IntegerOnly, false, false, "输入QQ号.."},
        {9, 1, {42, 254, 270, 24}, any, false, false, "输入自由的日期时间，可排序.."},
    };
    ASSERT_EQ(layout.inputs.size(), std::size(expected));
    for (size_t i = 0; i < layout.inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const EntryInput& in = layout.inputs[i];
        EXPECT_EQ(in.field, expected[i].field);
        EXPECT_EQ(in.part, expected[i].part);
        EXPECT_EQ(in.rect, expected[i].rect);
        EXPECT_EQ(in.mode, expected[i].mode);
        EXPECT_EQ(in.checkBox, expected[i].check);
        EXPECT_EQ(in.multiLine, expected[i].multiLine);
        // A check box has no hint text, so hints are compared only for text boxes.
        if (!in.checkBox) {
            EXPECT_EQ(in.hint, utf8ToGbk(expected[i].hint));
        }
    }
    EXPECT_TRUE(layout.keyButtons.empty());
}

// The Ping key has no box but still counts, so the Link key is key 2. The Link's button sits 2
// pixels after its title box, and the address box moves 17 pixels right and loses 17 pixels of
// width to make room. The Logical key gets no button, so the Text key's button is the second one,
// with ordinal 4.
TEST(EntryLayoutTest, KeyLinkKeepsRoomForItsButtonAndPingKeysCountInTheOrdinal) {
    EntryLayout layout = layoutEntryControls(
        {field("p", FieldType::Ping, 0, true), field("ab", FieldType::Link, 0, true),
         field("cd", FieldType::Logical, 0, true), field("ef", FieldType::Text, 5, true)},
        kWidth);
    ASSERT_EQ(layout.inputs.size(), 4u);
    // Box 1 at 42, 360 wide; the button after it, and box 2 after the button.
    EXPECT_EQ(layout.inputs[1].rect,
              (EntryRect{42 + 360 + 5 + 17, 14, kWidth - 402 - 15 - 17, 24}));
    ASSERT_EQ(layout.keyButtons.size(), 2u);  // a Logical key field has no button
    EXPECT_EQ(layout.keyButtons[0].rect.left, 42 + 360 + 2);
    EXPECT_EQ(layout.keyButtons[0].keyOrdinal, 2);
    EXPECT_EQ(layout.keyButtons[1].field, 4);
    EXPECT_EQ(layout.keyButtons[1].keyOrdinal, 4);
}

// Link and QqLink parts are joined with "||". An empty Link title becomes the address's host, and
// an empty QQ title becomes the number. Integer keeps leading digits ("12abc" gives 12) and falls
// to 0, Decimal falls to 0, and DateTime falls to a default DateTime. Text and LongText are stored
// as typed, "||" included.
TEST(EntryValuesTest, BoxTextsBecomeTheStoredValueOfTheirType) {
    struct Case {
        int32_t type;
        std::vector<std::string> parts;
        RecordValue expected;
    };
    const Case cases[] = {
        {FieldType::Link,
         {"", "http://www.example.com/a/b.html"},
         std::string("www.example.com||http://www.example.com/a/b.html")},
        {FieldType::Link, {"", "example.com/path"}, std::string("example.com||example.com/path")},
        {FieldType::Link, {"T", "x"}, std::string("T||x")},
        {FieldType::Link, {"", ""}, std::string("||")},
        {FieldType::QqLink, {"", "10001"}, std::string("10001||10001")},
        {FieldType::QqLink, {"me", "10001"}, std::string("me||10001")},
        {FieldType::FtpLink, {"u", "p", "127.0.0.1"}, std::string("u||p||127.0.0.1")},
        {FieldType::FtpLink, {"", "", ""}, std::string("||||")},
        {FieldType::Integer, {"12abc"}, int32_t{12}},
        {FieldType::Integer, {"abc"}, int32_t{0}},
        {FieldType::Integer, {""}, int32_t{0}},
        {FieldType::Decimal, {"2.5"}, 2.5f},
        {FieldType::Decimal, {"x"}, 0.0f},
        {FieldType::Logical, {"真"}, true},
        {FieldType::Logical, {"假"}, false},
        {FieldType::DateTime, {"2018-3-13 10:05"}, DateTime{2018, 3, 13, 10, 5, 0}},
        {FieldType::DateTime, {"not a date"}, DateTime{}},
        {FieldType::Text, {"a||b"}, std::string("a||b")},
        {FieldType::LongText, {"x\r\ny"}, std::string("x\r\ny")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> parts;
        for (const std::string& p : c.parts) parts.push_back(utf8ToGbk(p));
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.parts.back());
        RecordValue expected = c.expected;
        // Only text expectations are converted to GBK; the other kinds in the variant are compared
        // as they are.
        if (auto* text = std::get_if<std::string>(&expected)) *text = utf8ToGbk(*text);
        EXPECT_EQ(enteredValue(c.type, parts), expected);
    }
}

// boxTexts pads with empty texts when a stored value has fewer parts than boxes (FtpLink "u||p"
// gives three). Text is never split, and Ping has no boxes. hostPart drops a leading scheme and
// "//" and stops at the next "/".
TEST(EntryValuesTest, StoredValuesSplitIntoTheirBoxesAndHostPartsStopAtTheFirstSlash) {
    EXPECT_EQ(boxTexts(FieldType::Link, "t||http://a/b"),
              (std::vector<std::string>{"t", "http://a/b"}));
    EXPECT_EQ(boxTexts(FieldType::FtpLink, "u||p"), (std::vector<std::string>{"u", "p", ""}));
    EXPECT_EQ(boxTexts(FieldType::Text, "a||b"), (std::vector<std::string>{"a||b"}));
    EXPECT_TRUE(boxTexts(FieldType::Ping, "x").empty());
    EXPECT_EQ(hostPart("ftp://host"), "host");
    EXPECT_EQ(hostPart("host"), "host");
    EXPECT_EQ(hostPart("//h/x//y"), "h");
    // A GBK character whose second byte is "/" (0x2F is not a trail byte, so none is) and a
    // Chinese host are kept whole.
    EXPECT_EQ(hostPart(GBK("http://例子.中国/页")), GBK("例子.中国"));
}
