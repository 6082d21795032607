/*
 * Tests ValueSet, whose addValue reports whether a key was new. Keys are compared byte for byte,
 * so case, a trailing space and embedded zero bytes all make keys distinct, and the empty key is
 * added once. A seeded run is checked against std::set. reserve must give room for the reserved
 * keys without later growth, keep keys added before and stay near the reserved size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "lists/ValueSet.h"
#include "platform/TextCodec.h"

namespace {

TEST(ValueSet, AddsEachKeyOnceComparingBytes) {
    ValueSet set;
    struct Case {
        std::string key;
        bool added;
    } cases[] = {
        {"x", true},
        {"x", false},
        {"X", true},
        {"", true},
        {"", false},
        {GBK("阿里云"), true},
        {GBK("阿里云") + " ", true},
        {GBK("阿里云"), false},
        {std::string("a\0b", 3), true},
        {"a", true},
        {std::string("a\0b", 3), false},
    };
    // Seven of the eleven cases add a new key, which addedCount must match.
    for (const auto& c : cases) EXPECT_EQ(set.addValue(c.key), c.added) << c.key;
    EXPECT_EQ(set.addedCount(), 7);
}

TEST(ValueSet, AgreesWithAnOrderedSetOverManyKeys) {
    std::mt19937 random(11);
    ValueSet set;
    std::set<std::string> reference;
    // 60000 draws from 30000 possible keys produce many repeats, so both answers of addValue are
    // exercised.
    for (int i = 0; i < 60000; ++i) {
        std::string key = "k" + std::to_string(random() % 30000);
        ASSERT_EQ(set.addValue(key), reference.insert(key).second) << key;
    }
    EXPECT_EQ(set.addedCount(), static_cast<int>(reference.size()));
}

TEST(ValueSet, ReservedRoomTakesTheKeysWithoutGrowingAndKeepsThoseBefore) {
    struct Case {
        int before;
        int reserved;
    } cases[] = {{0, 1}, {0, 100000}, {10, 12}, {5000, 3000}, {5000, 70000}};
    for (const auto& c : cases) {
        ValueSet set;
        for (int i = 0; i < c.before; ++i) set.addValue("k" + std::to_string(i));
        set.reserve(c.reserved);
        const size_t slots = set.slotCount();
        // Keys below before must already be present and the rest new; the slot count taken right
        // after reserve must not change, so reserve must cover max(before, reserved) keys.
        for (int i = 0; i < std::max(c.before, c.reserved); ++i)
            ASSERT_EQ(set.addValue("k" + std::to_string(i)), i >= c.before) << c.before << " " << i;
        EXPECT_EQ(set.slotCount(), slots) << c.before << " " << c.reserved;
        // Room for the keys, not many times more.
        EXPECT_LE(set.slotCount(), std::max<size_t>(16, 3 * static_cast<size_t>(c.reserved)))
            << c.before << " " << c.reserved;
    }
}

}  // namespace
