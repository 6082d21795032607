/*
 * Turns imported text into typed values for the number, logical and date-time column types,
 * accepting a text only when all of it parses. columnTakesText is true exactly for the other
 * types, so readImportedValue fails for each of them.
 */
#include "transfer/ImportedValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "fields/FieldText.h"
#include "platform/LogicalText.h"

namespace {

bool readInteger(std::string_view text, RecordValue& value) {
    // from_chars takes no leading '+', so one is dropped first; spaces are not skipped: "+42"
    // gives 42, while " 42" and "42x" fail.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // An integer beyond 32 bits gives result_out_of_range: "2147483648" fails.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    value = number;
    return true;
}

bool readDecimal(std::string_view text, RecordValue& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    // This also bounds the cast to float: "1e39" parses as a double but exceeds the float maximum,
    // and "inf" and "nan" fail here too.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(number);
    return true;
}

bool readLogical(std::string_view text, RecordValue& value) {
    const bool isTrue = text == logicalText(true);
    if (!isTrue && text != logicalText(false)) return false;
    value = isTrue;
    return true;
}

}  // namespace

bool readImportedValue(int32_t columnType, std::string_view text, RecordValue& value) {
    switch (columnType) {
        case ColumnType::Integer:
            return readInteger(text, value);
        case ColumnType::Decimal:
            return readDecimal(text, value);
        case ColumnType::Boolean:
            return readLogical(text, value);
        case ColumnType::DateTime: {
            DateTime date;
            if (!parseDateTime(text, date)) return false;
            value = date;
            return true;
        }
        default:
            return false;
    }
}

bool columnTakesText(int32_t columnType) {
    return columnType != ColumnType::Integer && columnType != ColumnType::Decimal &&
           columnType != ColumnType::Boolean && columnType != ColumnType::DateTime;
}
