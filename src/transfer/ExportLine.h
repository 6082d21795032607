#pragma once
// One line of an export. Values are joined by ","; in a quoted line each value stands in double
// quotes with every double quote inside it doubled, so that the import and spreadsheet programs
// read it back whole. A bare line writes values as they are.
#include <string>
#include <string_view>

void appendExportValue(std::string& line, bool first, std::string_view value, bool quoted);

// Whether an export to this path quotes its values: its last four bytes, in small letters, are
// ".csv".
bool exportQuotes(std::string_view path);
