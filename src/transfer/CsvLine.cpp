#include "transfer/CsvLine.h"

#include <algorithm>

#include "platform/GbkText.h"

namespace {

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

// Where the run of characters inside double quotes from p ends: at the next double quote, found
// by bytes, as no GBK or GB18030 character holds its byte.
size_t doubleQuotedRunEnd(std::string_view line, size_t p) {
    return std::min(line.find('"', p), line.size());
}

// The values of one text: those beyond the limit are counted, not kept.
class Values {
  public:
    Values(std::vector<std::string>& values, size_t limit) : values_(values), limit_(limit) {}
    ~Values() { values_.resize(std::min(count_, limit_)); }

    // The next value, empty; null when it is not kept. Reuses the storage of an earlier text's.
    std::string* next() {
        if (count_++ >= limit_) return nullptr;
        if (count_ > values_.size()) values_.emplace_back();
        std::string& value = values_[count_ - 1];
        value.clear();
        return &value;
    }
    void add(std::string_view value) {
        if (std::string* kept = next()) kept->assign(value);
    }
    // Forgets the value begun last.
    void dropLast() { --count_; }
    size_t count() const { return count_; }

  private:
    std::vector<std::string>& values_;
    size_t limit_;
    size_t count_ = 0;
};

}  // namespace

CsvLineShape parseCsvLine(std::string_view line, std::vector<std::string>& kept, size_t maxValues) {
    Values values(kept, maxValues);
    CsvLineShape shape;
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
            const size_t end = quote == '"' ? doubleQuotedRunEnd(line, p) : ordinaryRunEnd(line, p);
            if (end > p) {
                if (quoted) quoted->append(line.substr(p, end - p));
                endsWithSeparator = false;
                p = end;
                continue;
            }
        }
        const size_t length = charLengthAt(line, p);
        const char c = length == 1 ? line[p] : 0;
        endsWithSeparator = false;
        const bool valueStarts = p == valueStart && !valueTaken;
        if (escaped) {
            escaped = false;
            if (quoted) quoted->append(line.substr(p, length));
        } else if (quote) {
            if (c == quote && quote == '"' && p + 1 < n && line[p + 1] == '"') {
                if (quoted) quoted->push_back('"');
                p += 2;
                continue;
            }
            if (c == quote) {
                quote = 0;
                quoted = nullptr;
                valueTaken = true;
            } else {
                if (quoted) quoted->append(line.substr(p, length));
                escaped = c == '\\' && quote == '\'';
            }
        } else if (c == '"' || (c == '\'' && valueStarts)) {
            quote = c;
            quoted = values.next();
            shape.continues = c == '"' && valueStarts;
        } else if (c == ',') {
            if (!valueTaken) values.add(line.substr(valueStart, p - valueStart));
            valueTaken = false;
            valueStart = p + 1;
            endsWithSeparator = true;
        } else {
            escaped = c == '\\';
        }
        p += length;
    }
    if (quote) {
        values.dropLast();  // a value still open at the end of the line is lost
        shape.unclosed = true;
    } else {
        shape.continues = false;
        if (n > 0 && !endsWithSeparator && !valueTaken) values.add(line.substr(valueStart));
    }
    shape.valueCount = values.count();
    return shape;
}

std::vector<std::string> parseCsvLine(std::string_view line) {
    std::vector<std::string> values;
    parseCsvLine(line, values);
    return values;
}
