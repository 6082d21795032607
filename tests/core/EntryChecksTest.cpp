/*
 * Tests the checks behind entry boxes. enteredTextProblem gives an empty text when a value of the
 * given field type can be stored and a message otherwise; limitedEdit cuts an edit down to a byte
 * limit at GBK character boundaries and reports where the cursor ends; and the entry layout gives
 * each box the byte limit its column keeps.
 */
#include "entry/EntryChecks.h"

#include <gtest/gtest.h>

#include "entry/EntryLayout.h"
#include "fields/FieldModel.h"
#include "platform/TextCodec.h"

// Integer takes the int32 range and refuses partial numbers. Decimal refuses what a float cannot
// hold as written: 16777216 is 2^24 and exact, but 16777217 lies between floats; 1e40 is past the
// float maximum, and 1e-46 is below the smallest float and becomes 0. Empty text passes for
// Integer and DateTime.
TEST(EntryChecksTest, TypedBoxesRefuseWhatTheirTypeCannotStore) {
    struct Case {
        int32_t type;
        const char* text;
        bool storable;
    } cases[] = {
        {FieldType::Integer, "", true},
        {FieldType::Integer, "-12", true},
        {FieldType::Integer, "2147483647", true},
        {FieldType::Integer, "-2147483648", true},
        {FieldType::Integer, "2147483648", false},
        {FieldType::Integer, "99999999999999999999", false},
        {FieldType::Integer, "-", false},
        {FieldType::Integer, "12a", false},
        {FieldType::Integer, "1.5", false},
        {FieldType::Decimal, "1.5", true},
        {FieldType::Decimal, "-.5", true},
        {FieldType::Decimal, "3.", true},
        {FieldType::Decimal, "1.23457e+06", true},  // how a stored decimal reads back
        {FieldType::Decimal, ".", false},
        {FieldType::Decimal, "-", false},
        {FieldType::Decimal, "1e40", false},
        {FieldType::Decimal, "1.2.3", false},
        {FieldType::Decimal, "f", false},
        // A decimal keeps what a float keeps, about seven significant digits, as written.
        {FieldType::Decimal, "0.1", true},
        {FieldType::Decimal, "3.141593", true},
        {FieldType::Decimal, "1.50", true},
        {FieldType::Decimal, "16777216", true},
        {FieldType::Decimal, "1000000000", true},
        {FieldType::Decimal, "-2.5e-3", true},
        {FieldType::Decimal, "0.000", true},
        {FieldType::Decimal, "123456789.123", false},
        {FieldType::Decimal, "16777217", false},
        {FieldType::Decimal, "3.14159265", false},
        {FieldType::Decimal, "0.10000000000001", false},
        {FieldType::Decimal, "1e-46", false},
        {FieldType::DateTime, "", true},
        {FieldType::DateTime, "2024-3-13", true},
        {FieldType::DateTime, "2024-02-29 10:05", true},
        {FieldType::DateTime, "2018年3月13日10时5分", true},
        {FieldType::DateTime, "2024-13-45", false},
        {FieldType::DateTime, "2023-02-29", false},
        {FieldType::DateTime, "f", false},
        {FieldType::Text, "f", true},
        {FieldType::FreeDateTime, "f", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
        EXPECT_EQ(enteredTextProblem(c.type, utf8ToGbk(c.text)).empty(), c.storable);
    }
}

// The message shows the float that would be stored: 123456789.123 becomes the nearest float,
// 123456792, and 16777217 falls to 16777216.
TEST(EntryChecksTest, ADecimalTooPreciseToStoreSaysWhatWouldBeStored) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"123456789.123", "小数只能存约 7 位有效数字，存入的将是 123456792"},
        {"16777217", "小数只能存约 7 位有效数字，存入的将是 16777216"},
        {"-3.14159265", "小数只能存约 7 位有效数字，存入的将是 -3.14159274"},
        {"1e-46", "小数只能存约 7 位有效数字，存入的将是 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbkToUtf8(enteredTextProblem(FieldType::Decimal, c.text)), c.problem) << c.text;
}

// Two-byte GBK characters count as 2: in "ab一二三" with 6 bytes, ab uses 2, 一二 use 4 more, and 三 is
// dropped. An insert into the middle keeps the text after it, so "一a二三" is 7 bytes and the "a" is
// dropped with the cursor after 一. In 淺 and 東 the second bytes are 0x5C and 0x7C, which must not
// be taken as characters of their own.
TEST(EntryChecksTest, AnEditThatDoesNotFitGoesInAsFarAsItFitsAtACharacterBoundary) {
    struct Case {
        const char* before;
        const char* after;  // the box's text once the key or paste went in
        size_t maxBytes;
        const char* kept;
        const char* cursorAfter;  // the text up to the cursor
    } cases[] = {
        {"", "abc", 6, "abc", "abc"},
        {"ab", "ab一二三", 6, "ab一二", "ab一二"},
        {"ab一二", "ab一二c", 6, "ab一二", "ab一二"},  // typing stops
        {"abcde", "abcde一", 6, "abcde", "abcde"},     // half a character never goes in
        {"一二三", "一a二三", 6, "一二三", "一"},      // typed in the middle: the end stays
        {"a", "a淺東東", 6, "a淺東", "a淺東"},         // second bytes "\" and "|"
        {"ab", "a一二三四b", 6, "a一二b", "a一二"},    // a paste into the middle
        {"abcdef", "abcdef", 6, "abcdef", "abcdef"},
        {"abcdefgh", "abcd", 6, "abcd", "abcd"},  // deleting always goes through
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        // limitedEdit sets cursor to a byte offset into the kept text, just after whatever part of
        // the edit went in.
        size_t cursor = 0;
        const std::string kept =
            limitedEdit(utf8ToGbk(c.before), utf8ToGbk(c.after), c.maxBytes, cursor);
        EXPECT_EQ(gbkToUtf8(kept), c.kept);
        EXPECT_EQ(gbkToUtf8(kept.substr(0, cursor)), c.cursorAfter);
    }
}

// A Link field gives two boxes, so five fields give six limits. Only Text keeps its field length;
// FreeDateTime gets 30 although its length is 50, and the others get 0.
TEST(EntryChecksTest, ATextBoxKnowsHowManyBytesItsColumnKeeps) {
    const std::vector<ListField> fields = {
        {{"t", FieldType::Text, 10, 0, false}, 0},
        {{"f", FieldType::FreeDateTime, 50, 0, false}, 0},
        {{"l", FieldType::LongText, 50, 0, false}, 0},
        {{"n", FieldType::Integer, 50, 0, false}, 0},
        {{"k", FieldType::Link, 50, 0, false}, 0},
    };
    const EntryLayout layout = layoutEntryControls(fields, EntryMetrics::kDesignedWidth);
    std::vector<size_t> limits;
    for (const EntryInput& in : layout.inputs) limits.push_back(in.maxBytes);
    EXPECT_EQ(limits, (std::vector<size_t>{10, 30, 0, 0, 0, 0}));
}
