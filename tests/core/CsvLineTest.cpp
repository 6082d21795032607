#include <gtest/gtest.h>

#include <random>

#include "platform/TextCodec.h"
#include "support/CsvLineReference.h"
#include "transfer/CsvLine.h"

namespace {

using Values = std::vector<std::string>;

struct LineCase {
    std::string line;
    Values values;
};

void expectCases(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        EXPECT_EQ(parseCsvLine(c.line), c.values) << "line: " << gbkToUtf8(c.line);
        EXPECT_EQ(referenceCsvValues(c.line), c.values) << "reference, line: " << gbkToUtf8(c.line);
    }
}

TEST(CsvLine, DialectExamples) {
    expectCases({
        {"x,y", {"x", "y"}},
        {R"(a,"b,c",d)", {"a", "b,c", "d"}},
        {"a,it's,b", {"a", "it's", "b"}},  // an apostrophe inside a value is a character
        {R"(a\,b,c)", {R"(a\,b)", "c"}},
        {"a,", {"a"}},
        {",a", {"", "a"}},
        {",", {""}},
        {"", {}},
        {"'x,y',z", {"x,y", "z"}},
        {R"('it\'s',b)", {R"(it\'s)", "b"}},
        {R"("a"tail,b)", {"a", "b"}},  // text after a closing quote is dropped
        {R"(lead"a",b)", {"a", "b"}},  // text before an opening quote is dropped
        {R"(a,"open,b)", {"a"}},       // an open quote loses the rest of the line
        {R"("x","y")", {"x", "y"}},
        {"\"x\",", {"x"}},
        {R"('a"b',c)", {"a\"b", "c"}},
        {R"("a'b",c)", {"a'b", "c"}},
        {"a b , c", {"a b ", " c"}},  // values are not trimmed
    });
}

TEST(CsvLine, DoubledQuotesInsideDoubleQuotesStandForOne) {
    expectCases({
        {R"(1,"ha ""ha"" ha")", {"1", R"(ha "ha" ha)"}},
        {R"("""start",x)", {"\"start", "x"}},
        {R"("mid""dle",x)", {"mid\"dle", "x"}},
        {R"("end""",x)", {"end\"", "x"}},
        {R"("",x)", {"", "x"}},
        {R"("""")", {"\""}},
        {R"("""",""""",)", {"\""}},        // the second value is left open and lost
        {R"(""",""",z)", {"\",\"", "z"}},  // doubled quotes next to a comma
        {R"("a,""",b)", {"a,\"", "b"}},
        {R"('a''b',c)", {"a", "c"}},  // single quotes keep no doubling; the second is a character
        {R"("C:\dir\",next)", {R"(C:\dir\)", "next"}},  // a backslash is ordinary in double quotes
        {R"(C:\dir\,next)", {R"(C:\dir\,next)"}},       // but not outside them
    });
}

TEST(CsvLine, GbkCharactersAreExaminedWhole) {
    const std::string qian = GBK("淺");  // 9C 5C
    const std::string dong = GBK("東");  // 96 7C
    ASSERT_EQ(qian, "\x9C\x5C");
    expectCases({
        {qian + "," + dong, {qian, dong}},
        {"\"" + qian + "\",x", {qian, "x"}},
        {"'" + qian + "',x", {qian, "x"}},
        {"\"a" + qian + "\"\"" + dong + "\"\"\",x", {"a" + qian + "\"" + dong + "\"", "x"}},
        {"\"" + dong + "\"\"" + qian + "\",y", {dong + "\"" + qian, "y"}},
        {GBK("平台,域名"), {GBK("平台"), GBK("域名")}},
        {"\x94\x39\xFC\x36,x", {"\x94\x39\xFC\x36", "x"}},  // a four-byte character
        {"\x81,x", {"\x81", "x"}},  // a lead byte before a comma stands alone
    });
}

// An apostrophe opens a quoted value only where a value begins; a double quote still opens one
// anywhere, dropping what came before it in the value.
TEST(CsvLine, ApostrophesQuoteOnlyAtTheStartOfAValue) {
    expectCases({
        {"it's ok,y", {"it's ok", "y"}},
        {"mid'dle,t", {"mid'dle", "t"}},
        {"a',b", {"a'", "b"}},
        {"x,'a,b',c", {"x", "a,b", "c"}},
        {"'a,b'", {"a,b"}},
        {"x,'open", {"x"}},                  // still lost when it starts a value, never closed
        {"don't,'it''s'", {"don't", "it"}},  // no second quoted value right after the first
        {R"("q"'s,t)", {"q", "t"}},          // text after a closing quote is still dropped
        {R"(a\'b,c)", {R"(a\'b)", "c"}},     // the backslash keeps its rule
        {R"(5'1",x)", {}},                   // a double quote inside a value still opens one
        {GBK("淺") + "'s,x", {GBK("淺") + "'s", "x"}},
    });
}

// How a line ends: values counted beyond those kept, and whether a value was left open, and
// whether it is one the next line may go on with (a double-quoted value begun where a value
// begins).
TEST(CsvLine, ShapeOfTheLine) {
    struct Case {
        std::string line;
        size_t kept;
        Values values;
        size_t count;
        bool unclosed;
        bool continues;
    };
    const std::vector<Case> cases = {
        {"a,b,c,d", 2, {"a", "b"}, 4, false, false},
        {R"(a,"b,c",d)", 1, {"a"}, 3, false, false},
        {"a,\"b\nc", 5, {"a"}, 1, true, true},  // the open value is lost, not counted
        {R"(")", 5, {}, 0, true, true},
        {R"(a,x"b)", 5, {"a"}, 1, true, false},  // opened inside a value
        {"a,'b", 5, {"a"}, 1, true, false},      // single quotes end with the line
        {R"("a"")", 5, {}, 0, true, true},       // a doubled quote keeps it open
        {R"("a","b)", 0, {}, 1, true, true},
        {",,,,", 0, {}, 4, false, false},
        {"", 3, {}, 0, false, false},
    };
    for (const Case& c : cases) {
        Values values = {"left", "over", "from", "before", "x", "y"};
        const CsvLineShape shape = parseCsvLine(c.line, values, c.kept);
        EXPECT_EQ(values, c.values) << c.line;
        EXPECT_EQ(shape.valueCount, c.count) << c.line;
        EXPECT_EQ(shape.unclosed, c.unclosed) << c.line;
        EXPECT_EQ(shape.continues, c.continues) << c.line;
        CsvLineShape reference;
        referenceCsvValues(c.line, &reference);
        EXPECT_EQ(reference.unclosed, c.unclosed) << "reference " << c.line;
        EXPECT_EQ(reference.continues, c.continues) << "reference " << c.line;
    }
}

// A value whose last character is made ordinary by a backslash is kept, not lost with the line end.
TEST(CsvLine, EscapedLastCharacterKeepsTheValue) {
    expectCases({
        {R"(x,a\b)", {"x", R"(a\b)"}},
        {R"(a\,)", {R"(a\,)"}},
        {R"(\)", {R"(\)"}},
        {R"('a\')", {}},
    });
}

TEST(CsvLine, RandomizedAgainstReference) {
    const char alphabet[] = {',',    '"',    '\'',   '\\',   'a',    'b',    ' ',
                             '\r',   '\x9C', '\x5C', '\x96', '\x7C', '\x81', '\x41',
                             '\x94', '\x39', '\xFC', '\x36', '\x00'};
    std::mt19937 random(20261212);
    std::vector<std::string> values;
    for (int round = 0; round < 200000; ++round) {
        std::string line(random() % 24, ' ');
        for (char& c : line) c = alphabet[random() % sizeof alphabet];
        parseCsvLine(line, values);  // reused storage must not leak values between lines
        ASSERT_EQ(values, referenceCsvValues(line)) << "round " << round;
    }
}

}  // namespace
