/*
 * Checks the text form of field lists. Records are separated by "||" and their pieces by "|": five
 * pieces (name, type, length, link, key) for a form field, and a sixth piece, the width, for a
 * list copy. The splitting keeps a double-byte character whole even when its second byte is "|".
 * parseFieldText takes the piece count, and formatFieldText writes either record kind back.
 * splitValue, displayText, displayView and the logical, integer and decimal texts cover how stored
 * values are cut and shown.
 */
#include <gtest/gtest.h>

#include "fields/FieldText.h"
#include "platform/TextCodec.h"

namespace {

const std::string kGuangDong = "\x8F\x56\x96\x7C";  // 廣東: 東's second byte is "|"

TEST(FieldText, EmptyTextAndNoFieldsMeetEachOther) {
    // Empty text yields no fields at either piece count, and an empty vector of either kind
    // formats to "".
    EXPECT_TRUE(parseFieldText("", 5).empty());
    EXPECT_TRUE(parseFieldText("", 6).empty());
    EXPECT_EQ(formatFieldText(std::vector<FieldSpec>{}), "");
    EXPECT_EQ(formatFieldText(std::vector<ListField>{}), "");
}

TEST(FieldText, SampleFormParsesAndFormatsBackByteForByte) {
    std::vector<FieldSpec> fields = parseFormFieldText(sampleFieldText());
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_EQ(fields[0], (FieldSpec{GBK("平台"), FieldType::Text, 10, 0, true}));
    EXPECT_EQ(fields[3], (FieldSpec{"FTP", FieldType::FtpLink, 30, 0, false}));
    EXPECT_EQ(fields[8], (FieldSpec{GBK("账号"), FieldType::Text, 30, 12, false}));
    EXPECT_EQ(fields[10], (FieldSpec{"PING", FieldType::Ping, 30, 3, false}));
    EXPECT_EQ(fields[11], (FieldSpec{GBK("备注"), FieldType::Text, 100, 0, false}));
    // Of the sample's fields, only the first is a key.
    for (size_t i = 1; i < fields.size(); ++i) EXPECT_FALSE(fields[i].key) << i;
    // Parsing and formatting the sample must give back the exact bytes it started from.
    EXPECT_EQ(formatFieldText(fields), sampleFieldText());
}

TEST(FieldText, ListCopyCarriesTheColumnWidth) {
    struct Case {
        std::string sixth;
        int32_t width;
    } cases[] = {
        {"|0", 100}, {"|-5", 100}, {"|", 100}, {"", 100}, {"|77", 77}, {"|77px", 77},
    };
    for (const auto& c : cases) {
        // The width is the sixth piece. Zero, negative, empty or missing falls back to 100, and
        // "77px" gives 77 from its leading digits.
        auto fields = parseFieldText("a|10|20|0|" + GBK("假") + c.sixth, 6);
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0].width, c.width) << c.sixth;
    }
    auto list = parseFieldText("a|3|4|0|" + GBK("真") + "|55||b|5|6|-1|" + GBK("假") + "|120", 6);
    EXPECT_EQ(formatFieldText(list),
              "a|3|4|0|" + GBK("真") + "|55||b|5|6|-1|" + GBK("假") + "|120");
    // Copying ListFields into FieldSpecs drops the width, so each record is written with five
    // pieces and the "|55" is gone.
    EXPECT_EQ(formatFieldText(std::vector<FieldSpec>(list.begin(), list.end())),
              "a|3|4|0|" + GBK("真") + "||b|5|6|-1|" + GBK("假"));
    // A form's text read as a list copy: every width falls back.
    for (const ListField& f : parseFieldText(sampleFieldText(), 6)) EXPECT_EQ(f.width, 100);
}

TEST(FieldText, KeyIsTrueOnlyForExactlyTrueText) {
    struct Case {
        std::string part;
        bool key;
    } cases[] = {
        {GBK("真"), true}, {"", false},     {GBK("假"), false},
        {"1", false},      {"true", false}, {GBK("真") + " ", false},
    };
    for (const auto& c : cases) {
        // Only the exact text GBK("真") sets key. "true", "1", GBK("假") and GBK("真") with a
        // trailing space all give false.
        auto fields = parseFormFieldText("n|10|5|0|" + c.part);
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0].key, c.key) << gbkToUtf8(c.part);
    }
}

TEST(FieldText, MalformedPiecesTakeDefaults) {
    // Records split on "||" into "abc", "x|1a| -7|+3", an empty record and GBK("真"). Numbers come
    // from their leading characters, so "1a" gives 1, " -7" gives -7 and "+3" gives 3. Missing
    // pieces become 0 or false, and GBK("真") standing alone is a name, not a key.
    auto fields = parseFormFieldText("abc||x|1a| -7|+3||||" + GBK("真"));
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0], (FieldSpec{"abc", 0, 0, 0, false}));
    EXPECT_EQ(fields[1], (FieldSpec{"x", 1, -7, 3, false}));
    EXPECT_EQ(fields[2], (FieldSpec{"", 0, 0, 0, false}));
    EXPECT_EQ(fields[3], (FieldSpec{GBK("真"), 0, 0, 0, false}));
}

TEST(FieldText, NamesWhoseBytesHoldTheSeparatorReadBackWhole) {
    std::vector<FieldSpec> fields = {{kGuangDong, FieldType::Text, 10, 0, true},
                                     {GBK("東"), FieldType::Link, 30, 0, false}};
    std::string text = formatFieldText(fields);
    // The round trip must hand back both records unchanged.
    EXPECT_EQ(parseFormFieldText(text), fields);
    // A name that really contains "|" still cuts there: the stored format has no escaping.
    auto cut =
        parseFormFieldText(formatFieldText(std::vector<FieldSpec>{{"a|b", 10, 5, 0, false}}));
    // Only the part before the "|" remains as the name.
    EXPECT_EQ(cut[0].name, "a");
}

TEST(SplitValue, GivesExactlyNParts) {
    using V = std::vector<std::string>;
    // splitValue always returns exactly n parts: missing ones are empty, extra ones are dropped,
    // and a single "|" is no separator.
    EXPECT_EQ(splitValue("", 2), (V{"", ""}));
    EXPECT_EQ(splitValue("t", 2), (V{"t", ""}));
    EXPECT_EQ(splitValue("t||u", 2), (V{"t", "u"}));
    EXPECT_EQ(splitValue("t||u||v", 2), (V{"t", "u"}));
    EXPECT_EQ(splitValue("u||p||s||x", 3), (V{"u", "p", "s"}));
    EXPECT_EQ(splitValue("a|b", 2), (V{"a|b", ""}));
    EXPECT_EQ(splitValue(GBK("東") + "||" + GBK("東"), 2), (V{GBK("東"), GBK("東")}));
    // GBK("東") followed by "|x" holds two "|" bytes in a row, yet no cut is made there, because
    // the first belongs to the double-byte character.
    EXPECT_EQ(splitValue(GBK("東") + "|x", 2), (V{GBK("東") + "|x", ""}));
}

// Link and QqLink values show the title before "||", or the whole value when there is none.
// FtpLink values are cut as user||pass||server and show the server, adding "(user)" when a user is
// given, or nothing when the server is empty. Text, Ping and type 0 values are shown unchanged.
TEST(DisplayText, ShowsTitlesAndServers) {
    struct Case {
        int32_t type;
        std::string value;
        std::string shown;
    } cases[] = {
        {FieldType::Link, GBK("主页") + "||http://a.cn", GBK("主页")},
        {FieldType::Link, "http://a.cn", "http://a.cn"},
        {FieldType::QqLink, "Bob||12345", "Bob"},
        {FieldType::Link, kGuangDong + "||http://g.cn", kGuangDong},
        {FieldType::FtpLink, "user||pass||", ""},
        {FieldType::FtpLink, "||pass||ftp.a.cn", "ftp.a.cn"},
        {FieldType::FtpLink, "user||pass||ftp.a.cn", "ftp.a.cn(user)"},
        {FieldType::FtpLink, "user", ""},
        {FieldType::Text, "a||b", "a||b"},
        {FieldType::Ping, "35|200", "35|200"},
        {0, "x||y", "x||y"},
    };
    // One scratch string serves every case, so displayView must match displayText whatever an
    // earlier case left in it.
    std::string scratch;
    for (const auto& c : cases) {
        EXPECT_EQ(displayText(c.type, c.value), c.shown) << c.value;
        EXPECT_EQ(displayView(c.type, c.value, scratch), c.shown) << c.value;
    }
}

TEST(ValueTexts, LogicalIntegerAndDecimal) {
    EXPECT_EQ(logicalText(true), "\xD5\xE6");
    EXPECT_EQ(logicalText(false), "\xBC\xD9");
    // Only the true logical text passes isTrueText; "1" does not.
    EXPECT_TRUE(isTrueText(logicalText(true)));
    EXPECT_FALSE(isTrueText(logicalText(false)));
    EXPECT_FALSE(isTrueText("1"));
    EXPECT_EQ(integerText(-42), "-42");
    // The expected strings follow printf's %g with six significant digits, so 3.14159274f becomes
    // "3.14159" and 100000000 becomes "1e+08".
    EXPECT_EQ(decimalText(3.14159274f), "3.14159");
    EXPECT_EQ(decimalText(100000000.f), "1e+08");
    EXPECT_EQ(decimalText(0.5f), "0.5");
}

}  // namespace
