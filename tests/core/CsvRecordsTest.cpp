#include <gtest/gtest.h>

#include <cstdio>

#include "platform/TextCodec.h"
#include "transfer/CsvRecords.h"
#include "transfer/ImportText.h"

namespace {

using Values = std::vector<std::string>;

struct Record {
    Values values;
    int line;
    bool unclosed = false;
    bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* out) {
    *out << "line " << r.line << (r.unclosed ? " unclosed" : "") << " "
         << testing::PrintToString(r.values);
}

std::vector<Record> recordsOf(std::string bytes, size_t recordLimit = size_t{1} << 20) {
    FILE* file = bytes.empty() ? tmpfile() : fmemopen(bytes.data(), bytes.size(), "rb");
    ImportLineReader lines(64);
    EXPECT_TRUE(lines.open(file));
    CsvRecordReader reader(lines, recordLimit);
    std::vector<Record> records;
    Values values;
    CsvRecord record;
    while (reader.next(values, 100, record))
        records.push_back({values, record.line, record.shape.unclosed});
    return records;
}

std::string withBreak(std::string text, const std::string& lineBreak) {
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += lineBreak.size())
        text.replace(at, 1, lineBreak);
    return text;
}

// The files are written with LF; each runs again with CR LF, which the values then hold too.
TEST(CsvRecords, QuotedValuesGoOnOverLinesWithTheirLineBreaks) {
    struct Case {
        std::string file;
        std::vector<Record> records;
    };
    const std::vector<Case> cases = {
        {"a,\"x\ny\",b\nc,d\n", {{{"a", "x\ny", "b"}, 1}, {{"c", "d"}, 3}}},
        {"\"1\n2\n3\"\nz\n", {{{"1\n2\n3"}, 1}, {{"z"}, 4}}},
        {"\"a\n\nb\"\n", {{{"a\n\nb"}, 1}}},
        // As Python's csv module writes them: doubled quotes, commas and breaks inside.
        {"id,text\n1,\"He said \"\"hi\"\"\nthen, left\"\n2,plain\n",
         {{{"id", "text"}, 1}, {{"1", "He said \"hi\"\nthen, left"}, 2}, {{"2", "plain"}, 4}}},
        {"\"a\",\"b\nc\",\"d\ne\"\nf\n", {{{"a", "b\nc", "d\ne"}, 1}, {{"f"}, 4}}},
        // A stray quote near the end: its line alone, the rest as lines of their own.
        {"a,b\nc,\"d\ne,f\n", {{{"a", "b"}, 1}, {{"c"}, 2, true}, {{"e", "f"}, 3}}},
        {"a\n\"b", {{{"a"}, 1}, {{}, 2, true}}},
        // A stray quote in the middle is closed by the next quote, which may be far: the lines
        // between are the value, and the quote after it is left open.
        {"x,\"oops\ny\nz,\"w\"\n", {{{"x", "oops\ny\nz,"}, 1, true}}},
        // Only a double quote at the start of a value goes on: inside a value, or single, it
        // ends with the line as before.
        {"a,5\" tall\nb\n", {{{"a"}, 1, true}, {{"b"}, 2}}},
        {"'x\ny'\nit's,ok\n", {{{}, 1, true}, {{"y'"}, 2}, {{"it's", "ok"}, 3}}},
        {"\"\"\n\"\"\"\"\n", {{{""}, 1}, {{"\""}, 2}}},
    };
    for (const std::string lineBreak : {"\n", "\r\n"})
        for (const Case& c : cases) {
            std::vector<Record> expected = c.records;
            for (Record& r : expected)
                for (std::string& v : r.values) v = withBreak(v, lineBreak);
            EXPECT_EQ(recordsOf(withBreak(c.file, lineBreak)), expected)
                << testing::PrintToString(withBreak(c.file, lineBreak));
        }
}

// A quote that does not close within the limit of text leaves its line alone, whatever comes
// after; one that closes within it takes the lines between.
TEST(CsvRecords, AQuoteOpenBeyondTheLimitTakesItsLineAlone) {
    std::string rows;
    int count = 0;
    while (rows.size() <= (size_t{1} << 20)) rows += "r" + std::to_string(++count) + ",v\n";
    const std::vector<Record> far = recordsOf("a,\"stray\n" + rows + "\"end\"\n");
    ASSERT_EQ(far.size(), static_cast<size_t>(count) + 2);
    EXPECT_EQ(far[0], (Record{{"a"}, 1, true}));
    EXPECT_EQ(far[1], (Record{{"r1", "v"}, 2}));
    EXPECT_EQ(far.back(), (Record{{"end"}, count + 2}));

    // The record's text, line breaks between its lines included, is 13 bytes.
    const std::vector<Record> near = recordsOf("a,\"x\nr,v\ny\",b\nc\n", 13);
    EXPECT_EQ(near, (std::vector<Record>{{{"a", "x\nr,v\ny", "b"}, 1}, {{"c"}, 4}}));
    const std::vector<Record> beyond = recordsOf("a,\"x\nr,v\ny\",b\nc\n", 12);
    EXPECT_EQ(beyond,
              (std::vector<Record>{{{"a"}, 1, true}, {{"r", "v"}, 2}, {{}, 3, true}, {{"c"}, 4}}));
}

// Lines that each keep an open value open, with no quote to close it: every line is read alone,
// each of its values where it stands.
TEST(CsvRecords, ManyLinesThatNeverCloseEachStandAlone) {
    std::string file;
    // \"," : outside quotes an escaped quote, a value, then a quote opening the next; inside
    // them the first quote closes and the last opens again.
    for (int i = 0; i < 3000; ++i) file += "\\\",\"\n";
    const std::vector<Record> records = recordsOf(file, 4096);
    ASSERT_EQ(records.size(), 3000u);
    for (const Record& r : records) ASSERT_EQ(r.values, Values{"\\\""}) << r.line;
}

}  // namespace
