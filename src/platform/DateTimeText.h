#pragma once
// Date-time values and their text form: written as "2018年3月13日10时5分", read back from that
// form and from the usual numeric forms. Texts are GBK.
#include <string>
#include <string_view>

struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const DateTime&) const = default;
};

// "2018年3月13日", then "10时", "10时5分" or "10时5分7秒" as far as the time is not zero.
std::string dateTimeText(const DateTime& value);

// Reads the form dateTimeText writes, and "2018-3-13", "2018-03-13" or "2018/3/13", each
// optionally followed by " 10:05" or " 10:05:00". False for any other text or an impossible date
// or time; value is then unchanged.
bool parseDateTime(std::string_view text, DateTime& value);
