#pragma once
// What an imported text becomes in a column that does not store text.
#include <cstdint>
#include <string_view>

#include "platform/RecordColumns.h"

// True when text reads, as a whole, as a value of the column's type in the form the program itself
// shows and exports it: a 32-bit integer, a finite number, "真" or "假", a date-time that
// parseDateTime reads. Any other text leaves the column at its empty value.
bool readImportedValue(int32_t columnType, std::string_view text, RecordValue& value);

// False for the column types that hold numbers, logicals and date-times.
bool columnTakesText(int32_t columnType);
