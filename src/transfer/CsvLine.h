#pragma once
// The import's line dialect. Values are separated by ","; a value may be enclosed in double or in
// single quotes (closed only by the same quote). A double quote opens a quoted value anywhere
// outside quotes; a single quote only at the start of a value (elsewhere it is an ordinary
// character, as in "it's"). Inside double quotes two double quotes stand for one and a backslash
// is an ordinary character; elsewhere a backslash makes the character after it ordinary and stays
// in the value. Text between a closing quote and the next separator is dropped, so is text before
// a double quote that opens inside a value; a quoted value left open at the end of the text is
// lost. Characters are examined whole: a GBK character's second byte never acts alone.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct CsvLineShape {
    size_t valueCount = 0;  // values in the text, also those beyond the ones kept
    bool unclosed = false;  // a quoted value was still open at the end, and is lost
    // The open value began with a double quote at the start of a value: the text may go on with
    // the next line of the file (see CsvRecordReader).
    bool continues = false;
};

// Replaces values by the text's values, reusing their storage; keeps at most maxValues of them.
CsvLineShape parseCsvLine(std::string_view line, std::vector<std::string>& values,
                          size_t maxValues = std::numeric_limits<size_t>::max());
std::vector<std::string> parseCsvLine(std::string_view line);
