/*
 * Checks ChunkedArray against std::vector and against its own promises: inserts and erases around
 * chunk edges, entries that stay at one address as it grows, lowerBound over sorted entries, and
 * chunks kept through clearKeepingChunks. Sizes are written in terms of kChunkSize, so each case
 * lands on the same boundary whatever that size is.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/ChunkedArray.h"

namespace {

// Every size and position below is derived from this, so a change of chunk size still hits the
// edges.
constexpr size_t kChunk = ChunkedArray<int>::kChunkSize;

// Reads the array one index at a time, so that operator[] is what gets compared.
std::vector<int> contents(const ChunkedArray<int>& array) {
    std::vector<int> out;
    for (size_t i = 0; i < array.size(); ++i) out.push_back(array[i]);
    return out;
}

// Inserts and erases at the ends and across chunk boundaries agree with a vector.
TEST(ChunkedArray, InsertsAndErasesAsAVectorDoes) {
    struct Case {
        const char* what;
        size_t size;  // filled with 0 … size-1 first
        bool insert;
        size_t pos;
    };
    // Each case pairs a starting size with one change at a chosen position, picked so the change
    // starts, ends, fills or opens a chunk.
    const Case cases[] = {
        {"insert into an empty array", 0, true, 0},
        {"insert at the front of several chunks", 3 * kChunk + 5, true, 0},
        {"insert at a chunk's last entry", 2 * kChunk, true, kChunk - 1},
        {"insert at a chunk's first entry", 2 * kChunk + 1, true, kChunk},
        {"insert that fills the last chunk", kChunk - 1, true, 3},
        {"insert that opens a chunk", kChunk, true, 7},
        {"append", 2 * kChunk + 3, true, 2 * kChunk + 3},
        {"erase the front of several chunks", 3 * kChunk + 5, false, 0},
        {"erase a chunk's last entry", 2 * kChunk + 9, false, kChunk - 1},
        {"erase a chunk's first entry", 2 * kChunk + 9, false, kChunk},
        {"erase that empties the last chunk", kChunk + 1, false, 2},
        {"erase the last entry", 2 * kChunk, false, 2 * kChunk - 1},
        {"erase the only entry", 1, false, 0},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, because all cases share the assertions below.
        SCOPED_TRACE(c.what);
        ChunkedArray<int> array;
        std::vector<int> expected;
        for (size_t i = 0; i < c.size; ++i) {
            array.push_back(int(i));
            expected.push_back(int(i));
        }
        if (c.insert) {
            array.insert(c.pos, -1);
            expected.insert(expected.begin() + ptrdiff_t(c.pos), -1);
        } else {
            array.erase(c.pos);
            expected.erase(expected.begin() + ptrdiff_t(c.pos));
        }
        ASSERT_EQ(array.size(), expected.size());
        EXPECT_EQ(contents(array), expected);
        // The array goes on growing correctly after the change.
        array.push_back(-2);
        expected.push_back(-2);
        EXPECT_EQ(contents(array), expected);
    }
}

// Growing never moves what is stored: appending to millions of entries copies none of them.
TEST(ChunkedArray, EntriesStayWhereTheyAreAsTheArrayGrows) {
    ChunkedArray<int> array;
    array.push_back(0);
    const int* first = &array[0];
    const int* lastOfFirstChunk = nullptr;
    // Forty chunks' worth of appends; the pointers taken early must still match afterwards.
    for (int i = 1; i < int(40 * kChunk); ++i) {
        array.push_back(i);
        // This pointer is taken once the first chunk is full, before the array grows past it.
        if (size_t(i) == kChunk - 1) lastOfFirstChunk = &array[kChunk - 1];
    }
    EXPECT_EQ(&array[0], first);
    EXPECT_EQ(&array[kChunk - 1], lastOfFirstChunk);
    EXPECT_EQ(array.back(), int(40 * kChunk) - 1);
}

// The entries are 0, 2, 4 and so on up to 4·kChunk−2. For example, value 1 finds index 1 (the
// entry 2), and 4·kChunk is past every entry, so it gives the size, 2·kChunk.
TEST(ChunkedArray, FindsTheFirstEntryNotLessThanAValue) {
    ChunkedArray<int> array;
    for (int i = 0; i < int(2 * kChunk); ++i) array.push_back(2 * i);
    struct Case {
        int value;
        size_t found;
    } cases[] = {{-5, 0},
                 {0, 0},
                 {1, 1},
                 {2 * int(kChunk), kChunk},
                 {4 * int(kChunk) - 2, 2 * kChunk - 1},
                 {4 * int(kChunk), 2 * kChunk}};
    for (const Case& c : cases) EXPECT_EQ(array.lowerBound(c.value), c.found) << c.value;
}

TEST(ChunkedArray, KeepsItsChunksWhenEmptiedForReuse) {
    ChunkedArray<int> array;
    for (int i = 0; i < int(3 * kChunk); ++i) array.push_back(i);
    const int* first = &array[0];
    // After clearing, refilling to the same size reuses the first chunk, so &array[0] is the old
    // address.
    array.clearKeepingChunks();
    EXPECT_TRUE(array.empty());
    for (int i = 0; i < int(3 * kChunk); ++i) array.push_back(-i);
    EXPECT_EQ(&array[0], first);
    EXPECT_EQ(array[3 * kChunk - 1], -int(3 * kChunk - 1));
}

}  // namespace
