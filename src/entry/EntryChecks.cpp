#include "entry/EntryChecks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "fields/FieldModel.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from pos on; how many.
size_t digitsAt(std::string_view text, size_t& pos) {
    const size_t from = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos - from;
}

std::string integerProblem(std::string_view text) {
    size_t pos = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (digitsAt(text, pos) == 0 || pos != text.size()) return GBK("不是整数");
    const double value = numberValue(text);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return GBK("超出整数的范围（-2147483648 到 2147483647）");
    return {};
}

// The digits a number is written with, from its first non-zero digit on, the exponent aside; a
// zero has one.
int significantDigits(std::string_view number) {
    const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return 1;
    return static_cast<int>(
        std::count_if(mantissa.begin() + static_cast<ptrdiff_t>(first), mantissa.end(), isDigit));
}

// A decimal is stored as a single-precision float, about seven significant digits: what is
// written must come back from it at the precision it was written with.
std::string precisionProblem(double written, int digits) {
    char stored[64];
    std::snprintf(stored, sizeof stored, "%.*g", digits,
                  static_cast<double>(static_cast<float>(written)));
    if (numberValue(stored) == written) return {};
    return GBK("小数只能存约 7 位有效数字，存入的将是 ") + stored;
}

// A sign, digits with at most one decimal point (at least one digit), an optional exponent: the
// forms a decimal box shows and takes.
std::string decimalProblem(std::string_view text) {
    size_t pos = text[0] == '-' || text[0] == '+' ? 1 : 0;
    size_t digits = digitsAt(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += digitsAt(text, pos);
    }
    bool valid = digits > 0;
    if (valid && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
        valid = digitsAt(text, pos) > 0;
    }
    if (!valid || pos != text.size()) return GBK("不是数字");
    const double written = numberValue(text);
    if (std::fabs(written) > FLT_MAX) return GBK("超出小数的范围");
    return precisionProblem(written, significantDigits(text));
}

// Positions of the character boundaries of text, 0 and its end included.
std::vector<size_t> boundaries(std::string_view text) {
    std::vector<size_t> at{0};
    for (size_t p = 0; p < text.size(); p += charLengthAt(text, p)) at.push_back(p);
    if (at.back() != text.size()) at.push_back(text.size());
    return at;
}

}  // namespace

std::string enteredTextProblem(int32_t type, std::string_view text) {
    if (text.empty()) return {};
    switch (type) {
        case FieldType::Integer:
            return integerProblem(text);
        case FieldType::Decimal:
            return decimalProblem(text);
        case FieldType::DateTime: {
            DateTime value;
            if (parseDateTime(text, value)) return {};
            return GBK("不是有效的日期时间（例如 2024-3-13 或 2024-3-13 10:05）");
        }
        default:
            return {};
    }
}

std::string enteredLengthProblem(size_t bytes, size_t limit) {
    if (bytes <= limit) return {};
    return GBK("太长：最多 ") + std::to_string(limit) + GBK(" 字节（一个汉字占 2 字节）");
}

std::string limitedEdit(std::string_view before, std::string_view after, size_t maxBytes,
                        size_t& cursor) {
    cursor = after.size();
    if (after.size() <= maxBytes || after.size() <= before.size()) return std::string(after);
    // The text both share at the start, and at the end, in whole characters: what lies between
    // them in after is what went in.
    size_t head = 0;
    while (head < before.size() && head < after.size()) {
        const size_t length = charLengthAt(after, head);
        if (charLengthAt(before, head) != length ||
            before.substr(head, length) != after.substr(head, length))
            break;
        head += length;
    }
    size_t tail = 0;
    const std::vector<size_t> afterBoundaries = boundaries(after);
    for (size_t from : boundaries(before)) {
        if (from < head) continue;
        const size_t length = before.size() - from;
        const size_t at = after.size() - length;
        if (length > after.size() - head || after.substr(at) != before.substr(from)) continue;
        if (!std::binary_search(afterBoundaries.begin(), afterBoundaries.end(), at)) continue;
        tail = length;
        break;
    }
    const std::string_view inserted = after.substr(head, after.size() - head - tail);
    const size_t room = maxBytes > head + tail ? maxBytes - head - tail : 0;
    const size_t kept = bytesWithin(inserted, room);
    cursor = head + kept;
    std::string text(after.substr(0, head));
    text.append(inserted.substr(0, kept)).append(after.substr(after.size() - tail));
    return text;
}
