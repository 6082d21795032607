#pragma once
// What the entry panel's boxes may hold: a typed box whose text its field's type cannot store is
// marked and refused, and a text box takes no more than its column keeps. Texts are GBK.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Why the text of an integer, decimal or date-time box cannot be stored as its type, or empty
// when it can; an empty box always can, and a box of any other type too.
std::string enteredTextProblem(int32_t type, std::string_view text);

// Why a text of this many bytes does not fit a text column of limit bytes, or empty when it does.
std::string enteredLengthProblem(size_t bytes, size_t limit);

// What an edit leaves in a box that keeps at most maxBytes: of what was typed or pasted into
// before to give after, as much as fits, cut at a character boundary, with the rest of the text
// as it was; an edit that fits stays whole. cursor receives the byte position after the part
// that went in.
std::string limitedEdit(std::string_view before, std::string_view after, size_t maxBytes,
                        size_t& cursor);
