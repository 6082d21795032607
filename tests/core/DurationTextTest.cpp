/*
 * Tests formatDuration, which writes milliseconds in the largest unit reached, with a 30-day month
 * and a 12-month year, and checkResultText, which adds a status code in parentheses.
 */
#include "checks/DurationText.h"

#include <gtest/gtest.h>

#include "platform/TextCodec.h"

TEST(DurationTextTest, EachUnitFromItsLowerBoundary) {
    // A year here is 12 × 30 = 360 days, matching the units formatDuration uses.
    constexpr int64_t second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour,
                      month = 30 * day, year = 12 * month;
    struct Case {
        int64_t milliseconds;
        const char* text;
    } cases[] = {
        {0, "0 毫秒"},
        {350, "350 毫秒"},
        {999, "999 毫秒"},
        {second, "1 秒"},
        {1234, "1.23 秒"},
        {10 * second, "10 秒"},
        // 59.999 stays in seconds and rounds to 60.
        {minute - 1, "60 秒"},
        {minute, "1 分"},
        {90 * second, "1.5 分"},
        {hour - 1, "60 分"},
        {hour, "1 时"},
        {day - 1, "24 时"},
        {day, "1 天"},
        {month - 10 * second, "30 天"},
        // Within a hair of the limit counts as reaching it.
        {month - 1, "1 月"},
        {month, "1 月"},
        {year - minute, "12 月"},
        {year - 1, "1 年"},
        {year, "1 年"},
        {250 * year, "250 年"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDuration(c.milliseconds), utf8ToGbk(c.text)) << c.milliseconds;
}

// 10003 ms is 10.003 s, which is written as "10 秒", so trailing zeros after rounding are dropped.
TEST(DurationTextTest, ResultTextHoldsTimeAndStatus) {
    EXPECT_EQ(checkResultText(350, 200), GBK("350 毫秒(状态码:200)"));
    EXPECT_EQ(checkResultText(10003, 0), GBK("10 秒(状态码:0)"));
}
