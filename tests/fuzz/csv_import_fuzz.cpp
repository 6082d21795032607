// libFuzzer target: any bytes as a file to import. Every line is split by the parser and by the
// reference written from the dialect's rules, which must agree, and so must the records the
// import reads and those the reference makes of the same lines; nothing may crash or read out of
// bounds (the target is built with the address and undefined-behaviour sanitizers).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/CsvLineReference.h"
#include "transfer/CsvLine.h"
#include "transfer/CsvRecords.h"
#include "transfer/ImportText.h"

namespace {

// The same bytes as a file, read in small chunks so that lines and characters are cut, and lines
// cut at a small limit.
bool openReader(ImportLineReader& reader, std::string& bytes) {
    FILE* file = bytes.empty() ? tmpfile() : fmemopen(bytes.data(), bytes.size(), "rb");
    return file && reader.open(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> values;
    CsvLineShape shape = parseCsvLine(bytes, values);
    CsvLineShape expectedShape;
    if (values != referenceCsvValues(bytes, &expectedShape)) std::abort();
    if (shape.unclosed != expectedShape.unclosed || shape.continues != expectedShape.continues)
        std::abort();
    // Only the first values are kept, all are counted.
    std::vector<std::string> firstTwo;
    if (parseCsvLine(bytes, firstTwo, 2).valueCount != shape.valueCount) std::abort();
    values.resize(std::min<size_t>(values.size(), 2));
    if (firstTwo != values) std::abort();

    const size_t chunk = 16 + size % 7, lineLimit = 40 + size % 11, recordLimit = 64;
    ImportLineReader lineReader(chunk, lineLimit);
    if (!openReader(lineReader, bytes)) return 0;
    std::vector<ReferenceLine> lines;
    std::string line;
    while (lineReader.nextLine(line)) {
        parseCsvLine(line, values);
        if (values != referenceCsvValues(line)) std::abort();
        lines.push_back({line, std::string(lineReader.lineEnd())});
    }

    ImportLineReader recordLines(chunk, lineLimit);
    if (!openReader(recordLines, bytes)) return 0;
    CsvRecordReader records(recordLines, recordLimit);
    CsvRecord record;
    std::vector<std::vector<std::string>> read;
    while (records.next(values, 1000, record)) read.push_back(values);
    if (read != referenceCsvRecords(lines, recordLimit)) std::abort();
    return 0;
}
