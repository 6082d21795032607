#pragma once
// What a record table's columns hold: their types and definitions, and a value of one of them.
#include <cstdint>
#include <string>
#include <variant>

#include "platform/DateTimeText.h"

// Column types share their numbers with the field types of a form.
namespace ColumnType {
enum : int32_t {
    Integer = 3,  // 32-bit signed
    Decimal = 5,  // single precision
    Boolean = 7,
    DateTime = 8,
    Text = 10,     // at most maxLength bytes
    LongText = 12  // unlimited, kept in the companion file
};
}  // namespace ColumnType

// A column of an unknown type behaves as a text column of its maximal length.
struct ColumnDefinition {
    std::string name;
    int32_t type = ColumnType::Text;
    int32_t maxLength = 0;
};

// A value in one of the column types: text (Text, LongText), int32_t (Integer), float (Decimal),
// bool (Boolean), DateTime (DateTime; all zero is the empty date).
using RecordValue = std::variant<std::string, int32_t, float, bool, DateTime>;

// What a column of the type holds before anything is written into it.
inline RecordValue emptyColumnValue(int32_t columnType) {
    switch (columnType) {
        case ColumnType::Integer:
            return int32_t{0};
        case ColumnType::Decimal:
            return 0.0f;
        case ColumnType::Boolean:
            return false;
        case ColumnType::DateTime:
            return DateTime{};
        default:
            return std::string();
    }
}
