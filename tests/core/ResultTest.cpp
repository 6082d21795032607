/*
 * Exercises Result through two local helpers. parsed turns digit-only text into a Result<int>, or
 * into a Failure that names the text. checked gives a Result<void> that is either empty or failed.
 * The tests check that ok(), the bool conversion and error() agree, and that error() is empty on
 * success.
 */
#include "platform/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Result<int> parsed(const std::string& text) {
    // Empty text fails as well, so "" yields "not a number: " and never reaches stoi.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return Failure{"not a number: " + text};
    return std::stoi(text);
}

Result<void> checked(bool ok) {
    if (!ok) return Failure{"refused"};
    return {};
}

}  // namespace

TEST(ResultTest, CarriesTheValueOrTheErrorsText) {
    struct Case {
        std::string text;
        bool ok;
        int value;
        std::string error;
    } cases[] = {
        {"42", true, 42, ""},
        {"0", true, 0, ""},
        {"", false, 0, "not a number: "},
        {"4x", false, 0, "not a number: 4x"},
    };
    for (const Case& c : cases) {
        const Result<int> result = parsed(c.text);
        EXPECT_EQ(result.ok(), c.ok) << c.text;
        EXPECT_EQ(static_cast<bool>(result), c.ok) << c.text;
        EXPECT_EQ(result.error(), c.error) << c.text;
        if (c.ok) {
            EXPECT_EQ(result.value(), c.value) << c.text;
        }
    }
}

TEST(ResultTest, WithoutAValueSaysOnlyWhetherAndWhy) {
    EXPECT_TRUE(checked(true));
    EXPECT_EQ(checked(true).error(), "");
    EXPECT_FALSE(checked(false));
    EXPECT_EQ(checked(false).error(), "refused");
}
