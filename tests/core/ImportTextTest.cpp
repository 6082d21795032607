#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/TextCodec.h"
#include "support/TempDir.h"
#include "transfer/ImportText.h"

namespace {

// The lines of bytes as a file read in chunks of chunkSize, with the encoding decided.
std::vector<std::string> linesOf(const std::string& bytes, size_t chunkSize,
                                 ImportEncoding* encoding = nullptr) {
    std::string copy = bytes;
    FILE* file = bytes.empty() ? tmpfile() : fmemopen(copy.data(), copy.size(), "rb");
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
        Utf8Tally v;
        for (char b : c.bytes) v.feed(std::string_view(&b, 1));  // one byte at a time
        EXPECT_EQ(v.valid(), c.valid) << testing::PrintToString(c.bytes);
    }
}

// A file without a mark is UTF-8 when UTF-8 reads it apart from a few bytes; those are replaced
// (U+FFFD) and counted. Decided from samples of what users have: GBK text, UTF-8 text, UTF-8 cut
// off inside its last character, UTF-8 with a stray byte, and files mixing both.
TEST(ImportText, EncodingOfFilesWithoutAMark) {
    const std::string replacement = utf8ToGbk("\uFFFD");
    ASSERT_EQ(replacement, "\x84\x31\xA4\x37");
    const std::string gbkLine = utf8ToGbk("名字,张三");  // 名 C3 FB, 字 D7 D6
    std::string utf8Lines;
    for (const char* line : {"平台,域名", "北京市朝阳区,中文翻译", "淺東,示例文本", "第四行,值"})
        utf8Lines += std::string(line) + "\n";
    struct Case {
        const char* what;
        std::string bytes;
        ImportEncoding encoding;
        std::string lastLine;  // as GBK
        size_t replaced;       // in the whole file
    };
    const std::vector<Case> cases = {
        {"GBK text", utf8ToGbk(utf8Lines + "北京,上海"), ImportEncoding::Gbk,
         utf8ToGbk("北京,上海"), 0},
        {"GBK, one character", utf8ToGbk("t\n名"), ImportEncoding::Gbk, utf8ToGbk("名"), 0},
        {"UTF-8 text", utf8Lines + "北京,上海", ImportEncoding::Utf8, utf8ToGbk("北京,上海"), 0},
        {"UTF-8, last character cut", utf8Lines + "张三" + std::string("四", 2),
         ImportEncoding::Utf8, utf8ToGbk("张三") + replacement + replacement, 2},
        {"UTF-8, few characters, last one cut", "名字,x\n张三" + std::string("四", 1),
         ImportEncoding::Utf8, utf8ToGbk("张三") + replacement, 1},
        {"UTF-8, a stray byte", utf8Lines + "值\xFF,x", ImportEncoding::Utf8,
         utf8ToGbk("值") + replacement + ",x", 1},
        {"UTF-8 with one GBK line", utf8Lines + utf8Lines + gbkLine, ImportEncoding::Utf8,
         replacement + replacement + replacement + replacement + "," + replacement + replacement +
             replacement + replacement,
         8},
        {"half UTF-8, half GBK", utf8Lines + utf8ToGbk(utf8Lines) + gbkLine, ImportEncoding::Gbk,
         gbkLine, 0},
        {"GBK with a UTF-8 line", utf8ToGbk(utf8Lines + utf8Lines) + "é\n" + gbkLine,
         ImportEncoding::Gbk, gbkLine, 0},
    };
    for (const Case& c : cases) {
        std::string copy = c.bytes;
        ImportLineReader reader(16);
        ASSERT_TRUE(reader.open(fmemopen(copy.data(), copy.size(), "rb"))) << c.what;
        EXPECT_EQ(reader.encoding(), c.encoding) << c.what;
        std::string line, last;
        size_t replaced = 0;
        while (reader.nextLine(line)) {
            last = line;
            replaced += reader.replacedBytes();
        }
        EXPECT_EQ(gbkToUtf8(last), gbkToUtf8(c.lastLine)) << c.what;
        EXPECT_EQ(replaced, c.replaced) << c.what;
    }
}

// A line longer than the limit is cut there, before a character the limit would split, and the
// rest of it skipped; the line breaks are told as written.
TEST(ImportText, LongLinesAreCutAtACharacterAndLineBreaksAreTold) {
    const std::string longAscii(100, 'a');
    const std::string chinese = "a" + std::string(30, 'b') + "名字名字名字";  // 名 at byte 31
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        std::vector<std::string> ends;
        std::vector<bool> cut;
    };
    const std::vector<Case> cases = {
        {"ASCII",
         longAscii + "\r\nx\ny",
         {longAscii.substr(0, 40), "x", "y"},
         {"\r\n", "\n", ""},
         {true, false, false}},
        {"GBK",
         utf8ToGbk(chinese) + "\n",
         {utf8ToGbk("a" + std::string(30, 'b') + "名字名字")},
         {"\n"},
         {true}},
        {"UTF-8",
         chinese + "\n",
         {utf8ToGbk("a" + std::string(30, 'b') + "名字名")},
         {"\n"},
         {true}},
        {"exactly the limit",
         std::string(40, 'c') + "\r\n",
         {std::string(40, 'c')},
         {"\r\n"},
         {false}},
    };
    for (const Case& c : cases) {
        std::string copy = c.bytes;
        ImportLineReader reader(16, 40);
        ASSERT_TRUE(reader.open(fmemopen(copy.data(), copy.size(), "rb"))) << c.what;
        std::vector<std::string> lines, ends;
        std::vector<bool> cut;
        for (std::string line; reader.nextLine(line);) {
            lines.push_back(line);
            ends.emplace_back(reader.lineEnd());
            cut.push_back(reader.lineCut());
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(ends, c.ends) << c.what;
        EXPECT_EQ(cut, c.cut) << c.what;
    }
}

// Only regular files are read: anything else is refused at once, a pipe with no writer too.
TEST(ImportText, OnlyRegularFilesAreOpened) {
    TempDir dir;
    const std::string fifo = dir.file("fifo"), socketPath = dir.file("socket");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    TempDir::write(dir.file("plain.csv"), "a\n");
    struct Case {
        std::string path;
        ImportLineReader::Opened opened;
    };
    const std::vector<Case> cases = {
        {fifo, ImportLineReader::Opened::NotRegular},
        {"/dev/zero", ImportLineReader::Opened::NotRegular},
        {socketPath, ImportLineReader::Opened::NotRegular},
        {dir.path(), ImportLineReader::Opened::NotRegular},
        {dir.file("missing.csv"), ImportLineReader::Opened::Unreadable},
        {dir.file("plain.csv"), ImportLineReader::Opened::Yes},
    };
    for (const Case& c : cases) {
        ImportLineReader reader;
        EXPECT_EQ(reader.open(c.path), c.opened) << c.path;
    }
    ImportLineReader missing;
    ASSERT_EQ(missing.open(dir.file("missing.csv")), ImportLineReader::Opened::Unreadable);
    EXPECT_EQ(missing.error(), utf8ToGbk(std::strerror(ENOENT)));
    close(listening);
}

// Both passes over a file, the one deciding its encoding and the one reading its lines, end when
// asked to stop, however long the file or its lines.
TEST(ImportText, EveryPassEndsWhenAskedToStop) {
    TempDir dir;
    const std::string path = dir.file("long.csv");
    TempDir::write(path, std::string(4000, 'x') + "\n" + std::string(4000, 'y') + "\n");
    // 16-byte chunks: the encoding pass reads about 500, the first line about 250 more.
    for (int stopAt : {5, 600}) {
        ImportLineReader reader(16, 1 << 20);
        int yields = 0;
        const auto opened = reader.open(
            path, [&] { ++yields; }, [&] { return yields >= stopAt; });
        std::string line;
        if (stopAt < 500) {
            EXPECT_EQ(opened, ImportLineReader::Opened::Stopped);
        } else {
            ASSERT_EQ(opened, ImportLineReader::Opened::Yes);
            EXPECT_FALSE(reader.nextLine(line));
            EXPECT_TRUE(reader.stopped());
        }
        EXPECT_EQ(yields, stopAt);
    }
}

}  // namespace
