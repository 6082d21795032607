// The row order of a sort. Every order here is total (ties are broken by the old position), so an
// unstable sort gives exactly the stable result: integer keys keep equal rows in their previous
// order, sequence keys put the later of two equal rows first.
#include "grid/GridSort.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstring>
#include <new>
#include <string>

namespace {

// Rows handled between two pauses while keys are read and pieces sorted.
constexpr size_t kPieceRows = size_t(1) << 14;

// Runs work(begin, end) over [0, n) in pieces, pausing after each.
template <class Work>
bool inPieces(size_t n, const SortPause& pause, Work work) {
    for (size_t begin = 0; begin < n; begin += kPieceRows) {
        work(begin, std::min(n, begin + kPieceRows));
        if (!pause()) return false;
    }
    return true;
}

// The buffers a sort uses at the same time.
enum : size_t { kItems, kSpare, kOrder, kKeys };

// The row numbers of sorted items, in the order buffer.
template <class Item, class RowOf>
std::span<const int32_t> rowsOf(SortBuffers& buffers, std::span<const Item> items, RowOf rowOf) {
    std::span<int32_t> order = buffers.room<int32_t>(kOrder, items.size());
    for (size_t i = 0; i < items.size(); ++i) order[i] = rowOf(items[i]);
    return order;
}

// A stable least-significant-digit radix sort over the low `digits` bytes of each item's key, in
// pieces with a pause after each.
template <class Item, class KeyOf>
bool radixSort(std::span<Item>& items, std::span<Item>& spare, int digits, KeyOf keyOf,
               const SortPause& pause) {
    const size_t n = items.size();
    std::array<std::array<size_t, 256>, 8> counts{};
    bool counted = inPieces(n, pause, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            for (int digit = 0; digit < digits; ++digit)
                ++counts[digit][(keyOf(items[i]) >> (8 * digit)) & 0xff];
    });
    if (!counted) return false;
    for (int digit = 0; digit < digits; ++digit) {
        const auto& count = counts[digit];
        // A byte in which all keys agree costs no pass.
        if (std::find(count.begin(), count.end(), n) != count.end()) continue;
        std::array<size_t, 256> next{};
        for (size_t b = 1; b < 256; ++b) next[b] = next[b - 1] + count[b - 1];
        bool moved = inPieces(n, pause, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                spare[next[(keyOf(items[i]) >> (8 * digit)) & 0xff]++] = items[i];
        });
        if (!moved) return false;
        std::swap(items, spare);
    }
    return true;
}

// Integer keys: each key's distance from the least key (from the greatest, descending) is sorted,
// so only the bytes that the keys' range spans cost a pass. When the range fits in 32 bits, the
// distance and the row share one 64-bit item, half the memory a pass moves.
struct IntegerItem {
    uint64_t key;
    int32_t row;
};

std::optional<std::span<const int32_t>> integerOrder(
    SortBuffers& buffers, int32_t rowCount,
    const std::function<std::string_view(int32_t)>& cellText, int32_t keyKind, bool ascending,
    const SortPause& pause) {
    const size_t n = size_t(rowCount);
    std::span<int64_t> keys = buffers.room<int64_t>(kKeys, n);
    int64_t least = INT64_MAX, greatest = INT64_MIN;
    bool read = inPieces(n, pause, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            keys[i] = integerSortKey(keyKind, cellText(int32_t(i)));
            least = std::min(least, keys[i]);
            greatest = std::max(greatest, keys[i]);
        }
    });
    if (!read) return std::nullopt;
    const uint64_t range = n == 0 ? 0 : uint64_t(greatest) - uint64_t(least);
    int digits = 0;
    while (digits < 8 && (range >> (8 * digits)) != 0) ++digits;
    auto distance = [&](int64_t key) {
        return ascending ? uint64_t(key) - uint64_t(least) : uint64_t(greatest) - uint64_t(key);
    };
    if (range <= UINT32_MAX) {
        std::span<uint64_t> items = buffers.room<uint64_t>(kItems, n);
        for (size_t i = 0; i < n; ++i) items[i] = distance(keys[i]) << 32 | uint32_t(i);
        std::span<uint64_t> spare = buffers.room<uint64_t>(kSpare, n);
        auto keyOf = [](uint64_t item) { return item >> 32; };
        if (!radixSort(items, spare, digits, keyOf, pause)) return std::nullopt;
        return rowsOf(buffers, std::span<const uint64_t>(items),
                      [](uint64_t item) { return int32_t(uint32_t(item)); });
    }
    std::span<IntegerItem> items = buffers.room<IntegerItem>(kItems, n);
    for (size_t i = 0; i < n; ++i) items[i] = {distance(keys[i]), int32_t(i)};
    std::span<IntegerItem> spare = buffers.room<IntegerItem>(kSpare, n);
    auto keyOf = [](const IntegerItem& item) { return item.key; };
    if (!radixSort(items, spare, digits, keyOf, pause)) return std::nullopt;
    return rowsOf(buffers, std::span<const IntegerItem>(items),
                  [](const IntegerItem& item) { return item.row; });
}

// Sequence keys: a row's first 16 bytes (or first four values) and its length, held in the item,
// decide most comparisons without touching the full key; a key that fits entirely is decided by
// them alone. Missing places count as the smallest, so a shorter key never passes a longer one.
constexpr size_t kInlineBytes = 16;
constexpr size_t kInlineValues = 4;

struct SequenceItem {
    std::array<uint64_t, 2> prefix;
    uint32_t length;
    int32_t row;
};

SequenceItem byteItem(std::string_view text, int32_t row) {
    unsigned char bytes[kInlineBytes] = {};
    // An empty view may hold no pointer at all (a row without the sorted cell).
    if (!text.empty()) std::memcpy(bytes, text.data(), std::min(kInlineBytes, text.size()));
    SequenceItem item{{0, 0}, uint32_t(text.size()), row};
    for (size_t i = 0; i < kInlineBytes; ++i)
        item.prefix[i / 8] = item.prefix[i / 8] << 8 | bytes[i];
    return item;
}

SequenceItem valueItem(const std::vector<int32_t>& values, int32_t row) {
    SequenceItem item{{0, 0}, uint32_t(values.size()), row};
    for (size_t i = 0; i < kInlineValues; ++i) {
        uint64_t biased = i < values.size() ? uint32_t(values[i]) ^ 0x80000000u : 0u;
        item.prefix[i / 2] = item.prefix[i / 2] << 32 | biased;
    }
    return item;
}

// Pieces are sorted, then merged pairwise, with a pause after each piece and each merge.
template <class Less>
bool sortInPieces(SortBuffers& buffers, std::span<SequenceItem>& items, Less less,
                  const SortPause& pause) {
    const size_t n = items.size();
    bool sorted = inPieces(n, pause, [&](size_t begin, size_t end) {
        std::sort(items.begin() + begin, items.begin() + end, less);
    });
    if (!sorted) return false;
    std::span<SequenceItem> merged = buffers.room<SequenceItem>(kSpare, n);
    for (size_t width = kPieceRows; width < n; width *= 2) {
        for (size_t begin = 0; begin < n; begin += 2 * width) {
            size_t middle = std::min(n, begin + width), end = std::min(n, begin + 2 * width);
            std::merge(items.begin() + begin, items.begin() + middle, items.begin() + middle,
                       items.begin() + end, merged.begin() + begin, less);
            if (!pause()) return false;
        }
        std::swap(items, merged);
    }
    return true;
}

// fullCompare(a, b) orders two items whose inline parts are equal and one of which does not
// fit; inlineLength is how much of a key the item holds.
template <class FullCompare>
std::optional<std::span<const int32_t>> sequenceOrder(SortBuffers& buffers,
                                                      std::span<SequenceItem> items,
                                                      size_t inlineLength, FullCompare fullCompare,
                                                      bool ascending, const SortPause& pause) {
    auto compare = [&](const SequenceItem& a, const SequenceItem& b) {
        if (a.prefix[0] != b.prefix[0]) return a.prefix[0] <=> b.prefix[0];
        if (a.prefix[1] != b.prefix[1]) return a.prefix[1] <=> b.prefix[1];
        if (a.length <= inlineLength && b.length <= inlineLength) return a.length <=> b.length;
        return fullCompare(a, b);
    };
    // Two comparators rather than one that tests the direction on every call.
    bool sorted = ascending ? sortInPieces(
                                  buffers, items,
                                  [&](const SequenceItem& a, const SequenceItem& b) {
                                      auto order = compare(a, b);
                                      return order != 0 ? order < 0 : a.row > b.row;
                                  },
                                  pause)
                            : sortInPieces(
                                  buffers, items,
                                  [&](const SequenceItem& a, const SequenceItem& b) {
                                      auto order = compare(a, b);
                                      return order != 0 ? order > 0 : a.row > b.row;
                                  },
                                  pause);
    if (!sorted) return std::nullopt;
    return rowsOf(buffers, std::span<const SequenceItem>(items),
                  [](const SequenceItem& item) { return item.row; });
}

std::optional<std::span<const int32_t>> byteOrder(
    SortBuffers& buffers, int32_t rowCount,
    const std::function<std::string_view(int32_t)>& cellText, bool ascending,
    const SortPause& pause) {
    // What does not fit in the items is copied out, so no view is held across a pause.
    const size_t n = size_t(rowCount);
    std::span<SequenceItem> items = buffers.room<SequenceItem>(kItems, n);
    std::span<size_t> tailStart = buffers.room<size_t>(kKeys, n);
    std::string& tails = buffers.texts;
    tails.clear();
    bool read = inPieces(n, pause, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            std::string_view text = cellText(int32_t(i));
            items[i] = byteItem(text, int32_t(i));
            tailStart[i] = tails.size();
            if (text.size() > kInlineBytes) tails.append(text.substr(kInlineBytes));
        }
    });
    if (!read) return std::nullopt;
    auto tail = [&](const SequenceItem& item) {
        size_t length = item.length > kInlineBytes ? item.length - kInlineBytes : 0;
        return std::string_view(tails).substr(tailStart[item.row], length);
    };
    // string_view compares bytes as unsigned values, a proper prefix first.
    auto compare = [&](const SequenceItem& a, const SequenceItem& b) {
        return tail(a).compare(tail(b)) <=> 0;
    };
    return sequenceOrder(buffers, items, kInlineBytes, compare, ascending, pause);
}

std::optional<std::span<const int32_t>> phoneticOrder(
    SortBuffers& buffers, int32_t rowCount,
    const std::function<std::string_view(int32_t)>& cellText, bool ascending,
    const SortPause& pause) {
    const size_t n = size_t(rowCount);
    std::vector<std::vector<int32_t>> keys(n);
    std::span<SequenceItem> items = buffers.room<SequenceItem>(kItems, n);
    bool read = inPieces(n, pause, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            keys[i] = phoneticSortKey(cellText(int32_t(i)));
            items[i] = valueItem(keys[i], int32_t(i));
        }
    });
    if (!read) return std::nullopt;
    auto compare = [&](const SequenceItem& a, const SequenceItem& b) {
        return keys[a.row] <=> keys[b.row];
    };
    return sequenceOrder(buffers, items, kInlineValues, compare, ascending, pause);
}

}  // namespace

void SortBuffers::release() {
    buffers_.clear();
    texts = std::string();
}

void* SortBuffers::bytes(size_t which, size_t size) {
    if (buffers_.size() <= which) buffers_.resize(which + 1);
    Buffer& buffer = buffers_[which];
    if (buffer.size < size) {
        // What the buffer held need not survive, so it is not copied.
        buffer.memory.reset();
        buffer.memory.reset(std::malloc(std::max<size_t>(size, 1)));
        if (!buffer.memory) throw std::bad_alloc();
        buffer.size = size;
    }
    return buffer.memory.get();
}

std::optional<std::span<const int32_t>> sortedRowOrder(
    SortBuffers& buffers, int32_t rowCount,
    const std::function<std::string_view(int32_t)>& cellText, int32_t keyKind, bool ascending,
    const SortPause& pause) {
    rowCount = std::max(rowCount, 0);
    if (keyKind == SortKeyKind::Bytes)
        return byteOrder(buffers, rowCount, cellText, ascending, pause);
    if (keyKind == SortKeyKind::Phonetic)
        return phoneticOrder(buffers, rowCount, cellText, ascending, pause);
    return integerOrder(buffers, rowCount, cellText, keyKind, ascending, pause);
}

std::optional<std::vector<int32_t>> sortedRowOrder(
    int32_t rowCount, const std::function<std::string_view(int32_t)>& cellText, int32_t keyKind,
    bool ascending, const SortPause& pause) {
    SortBuffers buffers;
    auto order = sortedRowOrder(buffers, rowCount, cellText, keyKind, ascending, pause);
    if (!order) return std::nullopt;
    return std::vector<int32_t>(order->begin(), order->end());
}
