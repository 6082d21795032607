#pragma once
// The import's line dialect. Values are separated by ","; a value may be enclosed in double or in
// single quotes (closed only by the same quote). Inside double quotes two double quotes stand for
// one and a backslash is an ordinary character; elsewhere a backslash makes the character after it
// ordinary and stays in the value. Text between a closing quote and the next separator is dropped,
// so is text before a quote that opens inside a value; a quoted value left open at the end of the
// line is lost. Characters are examined whole: a GBK character's second byte never acts alone.
#include <string>
#include <string_view>
#include <vector>

// Replaces values by the line's values, reusing their storage.
void parseCsvLine(std::string_view line, std::vector<std::string>& values);
std::vector<std::string> parseCsvLine(std::string_view line);
