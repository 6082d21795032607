#include <gtest/gtest.h>

#include <cstdio>

#include "platform/TextCodec.h"
#include "transfer/ImportText.h"

namespace {

// The lines of bytes as a file read in chunks of chunkSize, with the encoding decided.
std::vector<std::string> linesOf(const std::string& bytes, size_t chunkSize,
                                 ImportEncoding* encoding = nullptr) {
    std::string copy = bytes;
    FILE* file =
        bytes.empty() ? fopen("/dev/null", "rb") : fmemopen(copy.data(), copy.size(), "rb");
    ImportLineReader reader(chunkSize);
    EXPECT_TRUE(reader.open(file));
    if (encoding) *encoding = reader.encoding();
    std::vector<std::string> lines;
    for (std::string line; reader.nextLine(line);) lines.push_back(line);
    return lines;
}

std::string utf16(const std::string& utf8, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    std::u16string units;
    for (size_t p = 0; p < utf8.size();) {
        unsigned char c = utf8[p];
        char32_t cp;
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        cp = n == 1 ? c : c & (0x7F >> n);
        for (int i = 1; i < n; ++i) cp = (cp << 6) | (utf8[p + i] & 0x3F);
        p += n;
        if (cp >= 0x10000) {
            units += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += char16_t(cp);
        }
    }
    for (char16_t u : units) {
        char hi = char(u >> 8), lo = char(u & 0xFF);
        out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

TEST(ImportText, EncodingsAndLineEndsInEveryChunking) {
    const std::string text = "平台,域名\r\n淺,東\n\nlast 😀";
    const std::vector<std::string> expected = {utf8ToGbk("平台,域名"), utf8ToGbk("淺,東"), "",
                                               utf8ToGbk("last 😀")};
    struct Case {
        const char* what;
        std::string bytes;
        ImportEncoding encoding;
    };
    const std::string gbk = utf8ToGbk(text);
    const std::vector<Case> cases = {
        {"GBK", gbk, ImportEncoding::Gbk},
        {"UTF-8", text, ImportEncoding::Utf8},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text, ImportEncoding::Utf8},
        {"UTF-16LE", utf16(text, true), ImportEncoding::Utf16Le},
        {"UTF-16BE", utf16(text, false), ImportEncoding::Utf16Be},
    };
    for (const Case& c : cases)
        for (size_t chunk : {16, 17, 19, 1 << 20}) {
            ImportEncoding encoding;
            EXPECT_EQ(linesOf(c.bytes, chunk, &encoding), expected) << c.what << " " << chunk;
            EXPECT_EQ(encoding, c.encoding) << c.what << " " << chunk;
        }
}

TEST(ImportText, WithoutAMarkTheWholeFileDecides) {
    const std::string asciiStart(100, 'a');
    ImportEncoding encoding;
    // Non-ASCII UTF-8 only after the first chunk.
    EXPECT_EQ(linesOf(asciiStart + "\n淺", 16, &encoding).back(), utf8ToGbk("淺"));
    EXPECT_EQ(encoding, ImportEncoding::Utf8);
    // GBK bytes late in a file that starts as valid UTF-8 keep it GBK, bytes unchanged.
    const std::string late = "é\n" + asciiStart + "\n\x9C\x5C";
    EXPECT_EQ(linesOf(late, 16, &encoding).back(), "\x9C\x5C");
    EXPECT_EQ(encoding, ImportEncoding::Gbk);
    EXPECT_EQ(linesOf(asciiStart, 16, &encoding), std::vector<std::string>{asciiStart});
    EXPECT_EQ(encoding, ImportEncoding::Gbk);
}

// The pass over a whole file lets the window's events through after each chunk: a big file
// without a mark must not freeze the window before its first line.
TEST(ImportText, TheWholeFilePassLetsEventsThrough) {
    std::string bytes = std::string(160, 'a') + "\n";
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    ImportLineReader reader(16);
    int yields = 0;
    ASSERT_TRUE(reader.open(file, [&] { ++yields; }));
    EXPECT_GE(yields, 10);
    std::string line;
    ASSERT_TRUE(reader.nextLine(line));
    EXPECT_EQ(line, std::string(160, 'a'));
}

TEST(ImportText, CrIsDroppedOnlyBeforeLf) {
    EXPECT_EQ(linesOf("a\rb\r\nc\r", 16), (std::vector<std::string>{"a\rb", "c\r"}));
    EXPECT_EQ(linesOf("", 16), std::vector<std::string>{});
    EXPECT_EQ(linesOf("\n", 16), std::vector<std::string>{""});
}

TEST(ImportText, Utf8Validation) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"abc", true},
        {"\xC3\xA9", true},
        {"\xC0\xAF", false},  // overlong
        {"\xE0\x80\xAF", false},
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF0\x9F\x98\x80", true},
        {"\xE5\xB9", false},  // cut off
        {"\x9C\x5C", false},
    };
    for (const Case& c : cases) {
        Utf8Validator v;
        for (char b : c.bytes) v.feed(std::string_view(&b, 1));  // one byte at a time
        EXPECT_EQ(v.valid(), c.valid) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
