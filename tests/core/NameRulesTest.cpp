/*
 * Pins down the name rules for lists and fields. A list name must survive in the settings file and
 * as a file name, so the refused table holds brackets, "=", path pieces, control bytes and names
 * one byte past the limit, while the accepted table sits just inside each rule. listNameRefusal
 * gives an empty text for a name it accepts and a different reason for each kind of refusal.
 * isSafeListName is the looser check for names already stored, and fieldNameRefusal guards the "|"
 * between fields. Names print through gbkToUtf8 so that GBK text stays readable in failures.
 */
#include <gtest/gtest.h>

#include "forms/NameRules.h"
#include "platform/TextCodec.h"

namespace {

// Joins times copies of piece. With a two-byte GBK piece this builds a name of an exact byte
// length, and times 0 gives the empty name.
std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace

TEST(ListNameRule, RefusesNamesThatBreakTheSettingsFileOrTheFileNames) {
    const std::string refused[] = {
        "",
        ".",
        "..",
        GBK("[主界面]"),
        "[a",
        "a]b",
        "a]",
        "a=b",
        "=",
        "a/b",
        "../x",
        "a\r\nb",  // a paste of two lines
        "a\nb",
        "\tb",
        std::string("a\0b", 3),
        std::string(1, '\x1f'),
        "a\x7f",
        std::string(kMaxListNameFileBytes + 1, 'x'),
        repeated(GBK("表"), kMaxListNameFileBytes / 3 + 1),
        // A lead byte cannot hide what no GBK character holds as its second byte.
        "\x81=",
        "\x81/",
        "\x81\n",
    };
    // Each name asks for both the yes/no check and the reason, so the two cannot disagree on any
    // refused case.
    for (const std::string& name : refused) {
        EXPECT_FALSE(isStorableListName(name)) << gbkToUtf8(name);
        EXPECT_FALSE(listNameRefusal(name).empty()) << gbkToUtf8(name);
    }
}

// The length cases show each GBK character counting three bytes against the limit:
// kMaxListNameFileBytes / 3 of them pass here, and one more is refused above.
TEST(ListNameRule, AcceptsEveryOtherNameUpToTheLongestFileName) {
    const std::string accepted[] = {
        "a",
        GBK("示例表单"),
        "a[b",
        "a b",
        "...",
        GBK("列表（一）"),
        // Characters whose second byte is "]", "[" or "|" hold none of them.
        GBK("乚乕東"),
        std::string(kMaxListNameFileBytes, 'x'),
        repeated(GBK("表"), kMaxListNameFileBytes / 3),
    };
    for (const std::string& name : accepted)
        EXPECT_EQ(gbkToUtf8(listNameRefusal(name)), "") << gbkToUtf8(name);
}

// There is one name for each refusal kind: empty, a leading "[", a trailing "]", a control byte,
// too long, and "..". Every pair must get different reasons.
TEST(ListNameRule, SaysWhyForEachKindOfRefusal) {
    const std::string names[] = {"", "[a", "a]", "a\nb", std::string(300, 'x'), ".."};
    for (const std::string& a : names)
        for (const std::string& b : names)
            if (&a != &b) {
                EXPECT_NE(listNameRefusal(a), listNameRefusal(b)) << a << " / " << b;
            }
}

// A stored name only has to stay inside the folder. "=", brackets and line breaks pass, while the
// empty name, "." and "..", "/" and an embedded NUL do not.
TEST(ListNameRule, NamesOfEarlierListsAreSafeAsLongAsTheyStayInTheDataFolder) {
    for (const std::string name : {"a=b", "[a]", "a\nb"}) EXPECT_TRUE(isSafeListName(name)) << name;
    for (const std::string& name : {std::string(), std::string("."), std::string(".."),
                                    std::string("a/b"), std::string("a\0b", 3)})
        EXPECT_FALSE(isSafeListName(name)) << name;
}

TEST(FieldNameRule, RefusesTheFieldSeparatorAndControlCharacters) {
    for (const std::string& name : {std::string("a|b"), std::string("|"), std::string("a\nb"),
                                    std::string("\r"), std::string("a\tb"), std::string("a\0", 2)})
        EXPECT_FALSE(fieldNameRefusal(name).empty()) << name;
    // The separator and a control character must get different reasons.
    EXPECT_NE(fieldNameRefusal("|"), fieldNameRefusal("\n"));
    for (const std::string& name : {std::string(), std::string("a=b"), std::string("[x]"),
                                    std::string("a/b"), GBK("東方"), GBK("平台")})
        EXPECT_EQ(fieldNameRefusal(name), "") << gbkToUtf8(name);
}
