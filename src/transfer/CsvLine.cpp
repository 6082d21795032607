#include "transfer/CsvLine.h"

#include <algorithm>

#include "platform/GbkText.h"

namespace {

// Appends a value, reusing the storage of a value left from an earlier line.
std::string& nextValue(std::vector<std::string>& values, size_t& count) {
    if (count == values.size()) values.emplace_back();
    std::string& value = values[count++];
    value.clear();
    return value;
}

// The bytes that may change the state: anything else is copied or skipped as it is.
constexpr bool isSpecial(unsigned char b) {
    return b == '"' || b == '\'' || b == ',' || b == '\\';
}

// Where the run of ordinary characters from p ends: ASCII bytes that change nothing, and whole
// double-byte characters (whose second byte may look like an ASCII quote or backslash).
size_t ordinaryRunEnd(std::string_view line, size_t p) {
    const size_t n = line.size();
    while (p < n) {
        const unsigned char b = static_cast<unsigned char>(line[p]);
        if (b < 0x80) {
            if (isSpecial(b)) break;
            ++p;
        } else {
            p += charLengthAt(line, p);
        }
    }
    return std::min(p, n);
}

}  // namespace

void parseCsvLine(std::string_view line, std::vector<std::string>& values) {
    size_t count = 0;
    char quote = 0;  // the quote of the value open now, 0 outside quotes
    std::string* quoted = nullptr;
    size_t valueStart = 0;    // where the unquoted value before the next separator begins
    bool valueTaken = false;  // that value was quoted and is appended already
    bool escaped = false;
    bool endsWithSeparator = false;
    const size_t n = line.size();
    for (size_t p = 0; p < n;) {
        if (!escaped) {
            // Most of a line is ordinary characters: taken a run at a time.
            const size_t end = ordinaryRunEnd(line, p);
            if (end > p) {
                if (quote) quoted->append(line.substr(p, end - p));
                endsWithSeparator = false;
                p = end;
                continue;
            }
        }
        const size_t length = charLengthAt(line, p);
        const char c = length == 1 ? line[p] : 0;
        endsWithSeparator = false;
        if (escaped) {
            escaped = false;
            if (quote) quoted->append(line.substr(p, length));
        } else if (quote) {
            if (c == quote && quote == '"' && p + 1 < n && line[p + 1] == '"') {
                quoted->push_back('"');
                p += 2;
                continue;
            }
            if (c == quote) {
                quote = 0;
                valueTaken = true;
            } else {
                quoted->append(line.substr(p, length));
                escaped = c == '\\' && quote == '\'';
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            quoted = &nextValue(values, count);
        } else if (c == ',') {
            if (!valueTaken)
                nextValue(values, count).assign(line.substr(valueStart, p - valueStart));
            valueTaken = false;
            valueStart = p + 1;
            endsWithSeparator = true;
        } else {
            escaped = c == '\\';
        }
        p += length;
    }
    if (quote) {
        --count;  // a value still open at the end of the line is lost
    } else if (n > 0 && !endsWithSeparator && !valueTaken) {
        nextValue(values, count).assign(line.substr(valueStart));
    }
    values.resize(count);
}

std::vector<std::string> parseCsvLine(std::string_view line) {
    std::vector<std::string> values;
    parseCsvLine(line, values);
    return values;
}
