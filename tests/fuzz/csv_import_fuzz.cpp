// libFuzzer target: any bytes as a file to import. Every line is split by the parser and by the
// reference written from the dialect's rules, which must agree; nothing may crash or read out of
// bounds (the target is built with the address and undefined-behaviour sanitizers).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/CsvLineReference.h"
#include "transfer/CsvLine.h"
#include "transfer/ImportText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> values;
    parseCsvLine(bytes, values);
    if (values != referenceCsvValues(bytes)) std::abort();

    // The same bytes as a file, read in small chunks so that lines and characters are cut.
    FILE* file =
        bytes.empty() ? std::fopen("/dev/null", "rb") : fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file) return 0;
    ImportLineReader reader(16 + size % 7);
    if (!reader.open(file)) return 0;
    std::string line;
    while (reader.nextLine(line)) {
        parseCsvLine(line, values);
        if (values != referenceCsvValues(line)) std::abort();
    }
    return 0;
}
