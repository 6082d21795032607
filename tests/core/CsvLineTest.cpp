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
        {"a,it's,b", {"a"}},  // the apostrophe opens a value that is never closed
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
        {R"('a''b',c)", {"a", "b", "c"}},               // single quotes keep no doubling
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
