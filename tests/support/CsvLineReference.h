#pragma once
// A plain reference of the import's line dialect for randomized and fuzz tests, written from the
// byte rules step by step (1-based positions over characters, as the rules number them), not from
// the parser: the two are compared on any input.
#include <string>
#include <string_view>
#include <vector>

#include "platform/GbkText.h"
#include "transfer/CsvLine.h"

// shape, when given, receives how the line ended (its valueCount is left alone).
inline std::vector<std::string> referenceCsvValues(std::string_view line,
                                                   CsvLineShape* shape = nullptr) {
    std::vector<std::string_view> ch{{}};  // ch[1..m]
    for (size_t p = 0; p < line.size();) {
        size_t length = charLengthAt(line, p);
        ch.push_back(line.substr(p, length));
        p += length;
    }
    const size_t m = ch.size() - 1;
    auto is = [&](size_t i, char c) { return ch[i].size() == 1 && ch[i][0] == c; };
    // Characters from..to joined; inside double quotes each pair of double quotes gives one.
    auto join = [&](size_t from, size_t to, bool collapsePairs) {
        std::string value;
        for (size_t k = from; k <= to && k <= m; ++k) {
            value.append(ch[k]);
            if (collapsePairs && is(k, '"')) ++k;
        }
        return value;
    };
    std::vector<std::string> result;
    size_t start = 0;
    bool inQuotes = false;
    char quote = 0, lastQuote = 0;
    bool escaped = false, lastSkipped = false;
    bool openedAtValueStart = false;
    for (size_t i = 1; i <= m; ++i) {
        lastSkipped = false;
        if (escaped) {
            escaped = false;
            lastSkipped = true;
            continue;
        }
        // The value begins here: right after the line's start or a separator.
        const bool atValueStart =
            i == start + 1 && !(start > 0 && lastQuote && is(start, lastQuote));
        if (!inQuotes) {
            if (is(i, '"'))
                quote = '"';
            else if (is(i, '\'') && atValueStart)
                quote = '\'';
        }
        if (quote && is(i, quote)) {
            if (!inQuotes) {
                inQuotes = true;
                openedAtValueStart = atValueStart;
                start = i;
            } else if (quote == '"' && i < m && is(i + 1, '"')) {
                ++i;
            } else {
                result.push_back(join(start + 1, i - 1, quote == '"'));
                inQuotes = false;
                lastQuote = quote;
                quote = 0;
            }
            continue;
        }
        if (!quote && !inQuotes && (is(i, ',') || i == m)) {
            size_t end = (i == m && !is(m, ',')) ? m + 1 : i;
            if (start > 0 && lastQuote && is(start, lastQuote)) {
                start = end;
                continue;
            }
            result.push_back(join(start + 1, end - 1, false));
            start = i;
            continue;
        }
        escaped = is(i, '\\') && !(inQuotes && quote == '"');
    }
    // A last character made ordinary by a backslash still ends the line's last value.
    if (shape) {
        shape->unclosed = inQuotes;
        shape->continues = inQuotes && quote == '"' && openedAtValueStart;
    }
    if (lastSkipped && !inQuotes && !(start > 0 && lastQuote && is(start, lastQuote)))
        result.push_back(join(start + 1, m, false));
    return result;
}

// A line of a file and the line break after it.
struct ReferenceLine {
    std::string text;
    std::string end;
};

// The records of lines, plainly: a line whose value opened by a double quote at a value's start
// is still open takes the next lines, joined with their line breaks, until the whole text leaves
// no such value open; if that never happens before the last line or within limit bytes, the line
// alone is the record. Each record is parsed whole again, however often.
inline std::vector<std::vector<std::string>> referenceCsvRecords(
    const std::vector<ReferenceLine>& lines, size_t limit) {
    std::vector<std::vector<std::string>> records;
    for (size_t i = 0; i < lines.size();) {
        CsvLineShape shape;
        std::vector<std::string> values = referenceCsvValues(lines[i].text, &shape);
        size_t next = i + 1;
        std::string text = lines[i].text;
        for (size_t j = i + 1; shape.continues && j < lines.size(); ++j) {
            text += lines[j - 1].end + lines[j].text;
            if (text.size() > limit) break;
            CsvLineShape joined;
            std::vector<std::string> joinedValues = referenceCsvValues(text, &joined);
            if (!joined.continues) {
                values = joinedValues;
                next = j + 1;
                break;
            }
        }
        records.push_back(values);
        i = next;
    }
    return records;
}
