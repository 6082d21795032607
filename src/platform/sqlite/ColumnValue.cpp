/*
 * Maps column types to storage classes and turns a record value into the form stored for its
 * column. acceptValue checks the value's alternative against the column type and converts between
 * integer and float where the type allows. Date-times are validated, then packed into one integer.
 * Short texts are cut to textLimit bytes through keptTextBytes, and anything refused yields
 * nullopt.
 */
#include "platform/sqlite/ColumnValue.h"

#include <cmath>
#include <limits>

#include "platform/GbkText.h"

namespace {

constexpr int32_t kLargestTextLimit = 512;

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool isValidDateTime(const DateTime& v) {
    // The all-zero DateTime is the empty date; it passes and packs to 0.
    if (v == DateTime{}) return true;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (v.year < 1 || v.year > 9999 || v.month < 1 || v.month > 12) return false;
    // February has 29 days in 2024 and 28 in 1900, which is divisible by 100 but not by 400.
    int days = kDays[v.month - 1] + (v.month == 2 && isLeapYear(v.year) ? 1 : 0);
    return v.day >= 1 && v.day <= days && v.hour >= 0 && v.hour <= 23 && v.minute >= 0 &&
           v.minute <= 59 && v.second >= 0 && v.second <= 59;
}

std::optional<StoredValue> integerValue(int64_t v) {
    StoredValue s;
    s.integer = v;
    return s;
}

std::optional<StoredValue> realValue(double v) {
    StoredValue s;
    s.real = v;
    return s;
}

}  // namespace

StoredKind storedKind(int32_t columnType) {
    switch (columnType) {
        case ColumnType::Integer:
        case ColumnType::Boolean:
        case ColumnType::DateTime:
            return StoredKind::Integer;
        case ColumnType::Decimal:
            return StoredKind::Real;
        default:
            return StoredKind::Text;
    }
}

int32_t textLimit(const ColumnDefinition& column) {
    // A limit below 1 or above kLargestTextLimit means kLargestTextLimit: maxLength 0 gives 512
    // and 40 gives 40.
    if (column.maxLength < 1 || column.maxLength > kLargestTextLimit) return kLargestTextLimit;
    return column.maxLength;
}

size_t keptTextBytes(const ColumnDefinition& column, std::string_view text) {
    if (storedKind(column.type) != StoredKind::Text) return 0;
    // Long texts keep every byte. Other text columns keep at most textLimit bytes, as far as
    // bytesWithin allows.
    if (isLongText(column.type)) return text.size();
    return bytesWithin(text, static_cast<size_t>(textLimit(column)));
}

// Each field takes two decimal digits after the year, so 2024-03-05 14:07:09 packs to
// 20240305140709.
int64_t packDateTime(const DateTime& v) {
    return ((((int64_t{v.year} * 100 + v.month) * 100 + v.day) * 100 + v.hour) * 100 + v.minute) *
               100 +
           v.second;
}

// Two digits are peeled off from the right at each step, undoing packDateTime; 0 unpacks to the
// empty date.
DateTime unpackDateTime(int64_t packed) {
    DateTime v;
    v.second = static_cast<int>(packed % 100);
    packed /= 100;
    v.minute = static_cast<int>(packed % 100);
    packed /= 100;
    v.hour = static_cast<int>(packed % 100);
    packed /= 100;
    v.day = static_cast<int>(packed % 100);
    packed /= 100;
    v.month = static_cast<int>(packed % 100);
    v.year = static_cast<int>(packed / 100);
    return v;
}

std::optional<StoredValue> acceptValue(const ColumnDefinition& column, const RecordValue& value) {
    switch (column.type) {
        case ColumnType::Integer:
            if (auto* i = std::get_if<int32_t>(&value)) return integerValue(*i);
            if (auto* f = std::get_if<float>(&value)) {
                // The negated range check also refuses NaN, since every comparison with NaN is
                // false; infinities fail the range as well.
                double rounded = std::nearbyint(*f);
                if (!(rounded >= std::numeric_limits<int32_t>::min() &&
                      rounded <= std::numeric_limits<int32_t>::max()))
                    return std::nullopt;
                return integerValue(static_cast<int64_t>(rounded));
            }
            return std::nullopt;
        case ColumnType::Decimal:
            if (auto* f = std::get_if<float>(&value)) return realValue(*f);
            // The integer goes through float, like the float case, before it is widened to double.
            if (auto* i = std::get_if<int32_t>(&value)) return realValue(static_cast<float>(*i));
            return std::nullopt;
        case ColumnType::Boolean:
            // True is stored as 1 and false as 0.
            if (auto* b = std::get_if<bool>(&value)) return integerValue(*b ? 1 : 0);
            return std::nullopt;
        case ColumnType::DateTime:
            if (auto* d = std::get_if<DateTime>(&value); d && isValidDateTime(*d))
                return integerValue(packDateTime(*d));
            return std::nullopt;
        case ColumnType::LongText:
            // LongText keeps the whole string with no limit.
            if (auto* t = std::get_if<std::string>(&value)) {
                StoredValue s;
                s.text = *t;
                return s;
            }
            return std::nullopt;
        // Every other type takes a string and stores the prefix keptTextBytes allows.
        default:
            if (auto* t = std::get_if<std::string>(&value)) {
                StoredValue s;
                s.text = t->substr(0, keptTextBytes(column, *t));
                return s;
            }
            return std::nullopt;
    }
}
