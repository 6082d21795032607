#pragma once
// One line of an export. Values are joined by ","; in a quoted line each value stands in double
// quotes with every double quote inside it doubled, so that the import and spreadsheet programs
// read it back whole. A bare line writes values as they are.
#include <string>
#include <string_view>

enum class ValueQuoting { Bare, Quoted };

// The value alone: the caller puts the "," between values.
void appendExportValue(std::string& line, std::string_view value, ValueQuoting quoting);

// An export to a path whose last four bytes, in small letters, are ".csv" quotes its values.
ValueQuoting exportQuoting(std::string_view path);
