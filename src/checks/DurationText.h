#pragma once
// The texts a field check writes into a Ping field. Texts are GBK.
#include <cstdint>
#include <string>

// The time in the largest unit that keeps the value below that unit's limit (1000 ms, 60 s, 60
// min, 24 h, 30 days, 12 months, then years), rounded to two decimals without trailing zeros,
// followed by the unit's name after a space: 350 gives "350 毫秒", 1234 "1.23 秒".
std::string formatDuration(int64_t milliseconds);

// formatDuration(milliseconds) + "(状态码:" + status + ")"; status 0 means no answer.
std::string checkResultText(int64_t milliseconds, int status);
