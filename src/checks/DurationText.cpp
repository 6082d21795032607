/*
 * Turns milliseconds into text by dividing through a unit table until the value is below a unit's
 * limit, then prints it with at most two decimals and the unit's GBK name.
 */
#include "checks/DurationText.h"

#include <cmath>
#include <cstdio>

#include "platform/TextCodec.h"

std::string formatDuration(int64_t milliseconds) {
    struct Unit {
        double limit;  // 0: none
        const char* name;
    };
    static const Unit units[] = {{1000, " 毫秒"}, {60, " 秒"}, {60, " 分"}, {24, " 时"},
                                 {30, " 天"},     {12, " 月"}, {0, " 年"}};
    double value = static_cast<double>(milliseconds);
    const Unit* unit = units;
    // A value a hair below a limit counts as reaching it.
    while (unit->limit != 0 && !(value < unit->limit - 0.0000001)) {
        value /= unit->limit;
        ++unit;
    }
    char number[64];
    // 1.234 rounds to 1.23, and %g drops trailing zeros, so 2.50 prints as 2.5.
    std::snprintf(number, sizeof number, "%.13g", std::round(value * 100) / 100);
    return number + utf8ToGbk(unit->name);
}

std::string checkResultText(int64_t milliseconds, int status) {
    return formatDuration(milliseconds) + GBK("(状态码:") + std::to_string(status) + ")";
}
