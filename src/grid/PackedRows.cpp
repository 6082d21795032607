/*
 * Stores each grid row as one encoded block: a raw 4-byte bookmark, a varint cell count, varint
 * cell lengths, then the cell bytes. The blocks are carved from chunks that grow from 64 KiB to 2
 * MiB, and oversized blocks get chunks of their own. encode measures and writes a block and
 * allocate hands out its space; release only counts a replaced or erased block as dead until
 * compact copies every live block into fresh chunks. Each edit of a row's cells goes through views
 * and rebuild, which write a whole new block. rows_ holds only pointers, so reorder and erase move
 * pointers, not bytes, while layoutChanges_ counts the structural changes.
 */
#include "grid/PackedRows.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Writes seven bits per byte, low bits first, with the high bit set on all but the last byte; 300
// becomes 0xAC 0x02.
void putVarint(char*& out, uint64_t value) {
    while (value >= 0x80) {
        *out++ = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<char>(value);
}

// Advances in past the varint it decodes and stops only at a byte below 0x80, so in must point at
// a varint written by putVarint.
uint64_t getVarint(const char*& in) {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        auto byte = static_cast<unsigned char>(*in++);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
    }
}

// Gives the same byte count putVarint writes: 127 takes 1 byte, while 128 and 300 take 2.
size_t varintSize(uint64_t value) {
    size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

// Reads a block's header: after it, lengths points at the first cell length, data at the first
// cell byte.
struct BlockHeader {
    // Walks every length varint once to find where the cell bytes begin, so building a header
    // costs time linear in the cell count.
    explicit BlockHeader(const char* block) {
        // memcpy is used because a block is carved at any byte offset in its chunk, which gives
        // the bookmark no alignment.
        std::memcpy(&bookmark, block, sizeof bookmark);
        lengths = block + sizeof bookmark;
        count = getVarint(lengths);
        data = lengths;
        for (uint64_t i = 0; i < count; ++i) getVarint(data);
    }
    int32_t bookmark;
    uint64_t count;
    const char* lengths;
    const char* data;
};

// The bytes of a whole block.
size_t blockSize(const char* block) {
    BlockHeader header(block);
    const char* lengths = header.lengths;
    size_t bytes = static_cast<size_t>(header.data - block);
    for (uint64_t i = 0; i < header.count; ++i) bytes += getVarint(lengths);
    return bytes;
}

// Chunks start small, for the many short lists, and double up to the size of a huge page, which the
// kernel may then map with one fault instead of five hundred.
constexpr size_t kFirstChunkBytes = size_t{64} << 10;
constexpr size_t kLastChunkBytes = size_t{2} << 20;
// Blocks over 16 KiB get a chunk of their own in allocate.
constexpr size_t kLargeBlock = kFirstChunkBytes / 4;
// Compaction waits until more than 2 MiB, one full large chunk, is dead.
constexpr size_t kWasteWorthCompacting = kLastChunkBytes;

char* chunkMemory(size_t bytes) {
    // Chunks under 2 MiB come from malloc; a 2 MiB chunk is aligned to 2 MiB so that it can be one
    // huge page, and madvise asks the kernel for that.
    if (bytes < kLastChunkBytes) return static_cast<char*>(std::malloc(bytes));
    void* memory = std::aligned_alloc(kLastChunkBytes, bytes);
    if (memory) madvise(memory, bytes, MADV_HUGEPAGE);
    return static_cast<char*>(memory);
}

}  // namespace

template <class CellAt>
char* PackedRows::encode(int32_t bookmark, size_t count, CellAt cellAt) {
    // Sizing needs every length before anything is written, so cellAt is called twice per cell and
    // must give the same text both times. For cells "ab" and "" the block is 4 + 1 + 1 + 1 + 2 = 9
    // bytes.
    size_t bytes = sizeof bookmark + varintSize(count);
    for (size_t i = 0; i < count; ++i) {
        size_t length = cellAt(i).size();
        bytes += varintSize(length) + length;
    }
    char* block = allocate(bytes);
    char* out = block;
    std::memcpy(out, &bookmark, sizeof bookmark);
    out += sizeof bookmark;
    putVarint(out, count);
    // All lengths come before all bytes, the layout BlockHeader and rowBytes read back.
    for (size_t i = 0; i < count; ++i) putVarint(out, cellAt(i).size());
    for (size_t i = 0; i < count; ++i) {
        std::string_view cell = cellAt(i);
        if (cell.empty()) continue;  // an empty view may hold no pointer at all
        std::memcpy(out, cell.data(), cell.size());
        out += cell.size();
    }
    // The bytes move from liveBytes_ to deadBytes_ when release gives the block up.
    liveBytes_ += bytes;
    return block;
}

char* PackedRows::allocate(size_t bytes) {
    if (bytes > kLargeBlock) {
        // A chunk of its own, so that the newest chunk's free end stays in use.
        chunks_.emplace_back(static_cast<char*>(std::malloc(bytes)));
        if (!chunks_.back()) throw std::bad_alloc();
        return chunks_.back().get();
    }
    // A block that does not fit the newest chunk's free end opens the next chunk, doubling from 64
    // KiB up to 2 MiB; the old chunk's leftover bytes stay unused.
    if (bytes > freeBytes_) {
        chunkBytes_ =
            chunkBytes_ == 0 ? kFirstChunkBytes : std::min(chunkBytes_ * 2, kLastChunkBytes);
        chunks_.emplace_back(chunkMemory(chunkBytes_));
        if (!chunks_.back()) throw std::bad_alloc();
        free_ = chunks_.back().get();
        freeBytes_ = chunkBytes_;
    }
    char* block = free_;
    free_ += bytes;
    freeBytes_ -= bytes;
    return block;
}

void PackedRows::release(const char* block) {
    size_t bytes = blockSize(block);
    liveBytes_ -= bytes;
    deadBytes_ += bytes;
    // Both conditions must hold: more than half of the blocks' bytes are dead, and more than 2 MiB
    // is dead. A small list therefore never compacts.
    if (deadBytes_ > liveBytes_ && deadBytes_ > kWasteWorthCompacting) compact();
}

void PackedRows::compact() {
    // The old chunks move into a local vector, so they stay alive while each block is copied out
    // of them and are freed only when compact returns.
    std::vector<Chunk> old;
    old.swap(chunks_);
    // Resetting chunkBytes_ restarts chunk growth at 64 KiB, so the copies land in chunks sized
    // for what is live.
    chunkBytes_ = 0;
    free_ = nullptr;
    freeBytes_ = 0;
    liveBytes_ = 0;
    deadBytes_ = 0;
    // Only blocks that rows_ points at are copied. reordered_ may still hold pointers into the
    // freed chunks, but reorder clears it before reading it.
    for (size_t pos = 0; pos < rows_.size(); ++pos) {
        char*& block = rows_[pos];
        size_t bytes = blockSize(block);
        char* moved = allocate(bytes);
        std::memcpy(moved, block, bytes);
        // allocate does not count bytes, so liveBytes_ is rebuilt here block by block.
        liveBytes_ += bytes;
        block = moved;
    }
}

void PackedRows::clear() {
    // Chunks are freed wholesale, so every view and RowBytes handed out before is invalid
    // afterwards.
    ++layoutChanges_;
    rows_.clear();
    reordered_.clear();
    chunks_.clear();
    chunkBytes_ = 0;
    free_ = nullptr;
    freeBytes_ = 0;
    liveBytes_ = 0;
    deadBytes_ = 0;
}

std::vector<std::string_view> PackedRows::views(size_t pos) const {
    BlockHeader header(rows_[pos]);
    std::vector<std::string_view> cells;
    cells.reserve(header.count);
    const char* lengths = header.lengths;
    const char* data = header.data;
    for (uint64_t i = 0; i < header.count; ++i) {
        size_t length = getVarint(lengths);
        cells.emplace_back(data, length);
        data += length;
    }
    return cells;
}

void PackedRows::rebuild(size_t pos, const std::vector<std::string_view>& cells) {
    // The new block is written before the old one, which the views point into, is given up.
    char* old = rows_[pos];
    rows_[pos] = encode(bookmark(pos), cells.size(), [&](size_t i) { return cells[i]; });
    // release may compact, which moves every block; that only happens once rows_[pos] already
    // points at the new one.
    release(old);
}

void PackedRows::insert(size_t pos, const std::vector<std::string>& cells, int32_t bookmark) {
    insert(pos, cells, cells.size(), bookmark);
}

template <class Cells>
void PackedRows::insertCells(size_t pos, const Cells& cells, size_t count, int32_t bookmark) {
    char* block = encode(bookmark, count, [&](size_t i) {
        // Indexes past cells.size() become empty texts, which is how count pads a short row; a
        // count below cells.size() cuts the row.
        return i < cells.size() ? std::string_view(cells[i]) : std::string_view();
    });
    rows_.insert(pos, block);
    ++layoutChanges_;
}

void PackedRows::insert(size_t pos, const std::vector<std::string>& cells, size_t count,
                        int32_t bookmark) {
    insertCells(pos, cells, count, bookmark);
}

void PackedRows::insert(size_t pos, const std::vector<std::string_view>& cells, size_t count,
                        int32_t bookmark) {
    insertCells(pos, cells, count, bookmark);
}

void PackedRows::erase(size_t pos) {
    const char* block = rows_[pos];
    // The pointer leaves rows_ before release, so a compaction triggered there does not copy the
    // erased block.
    rows_.erase(pos);
    ++layoutChanges_;
    release(block);
}

void PackedRows::assign(const std::vector<GridRow>& rows) {
    clear();
    for (const auto& row : rows) insert(rows_.size(), row.cells, row.bookmark);
}

GridRow PackedRows::row(size_t pos) const {
    GridRow row;
    row.bookmark = bookmark(pos);
    for (auto cell : views(pos)) row.cells.emplace_back(cell);
    return row;
}

bool RowBytes::Lengths::next(size_t& length) {
    // left_ counts down the cells not yet read, so next stops after the count rowBytes kept, even
    // when the row stores more lengths.
    if (left_ == 0) return false;
    --left_;
    length = getVarint(in_);
    return true;
}

RowBytes PackedRows::rowBytes(size_t pos, size_t count) const {
    // One pass over the lengths: the cell bytes start after the last of them.
    const char* lengths = rows_[pos] + sizeof(int32_t);
    const uint64_t stored = getVarint(lengths);
    // count is clamped to the stored cells, but every stored length is still walked because the
    // bytes begin after the last one. For lengths 2, 0, 5 and count 2, bytes is 2 and data points
    // past the third length.
    count = std::min<size_t>(count, stored);
    const char* data = lengths;
    size_t bytes = 0;
    for (uint64_t i = 0; i < stored; ++i) {
        const size_t length = getVarint(data);
        if (i < count) bytes += length;
    }
    return {lengths, data, count, bytes};
}

int32_t PackedRows::bookmark(size_t pos) const {
    int32_t value;
    std::memcpy(&value, rows_[pos], sizeof value);
    return value;
}

size_t PackedRows::cellCount(size_t pos) const {
    const char* in = rows_[pos] + sizeof(int32_t);
    return getVarint(in);
}

std::string_view PackedRows::cell(size_t pos, size_t index) const {
    BlockHeader header(rows_[pos]);
    // A cell past the row's stored cells reads as empty, which is how rows shorter than the column
    // count read.
    if (index >= header.count) return {};
    const char* lengths = header.lengths;
    const char* data = header.data;
    // Skips the earlier cells by adding their lengths to data, then reads the wanted cell's length
    // as the view's size.
    for (size_t i = 0; i < index; ++i) data += getVarint(lengths);
    return {data, getVarint(lengths)};
}

size_t PackedRows::cellLength(size_t pos, size_t index) const {
    const char* lengths = rows_[pos] + sizeof(int32_t);
    uint64_t count = getVarint(lengths);
    if (index >= count) return 0;
    for (size_t i = 0; i < index; ++i) getVarint(lengths);
    return getVarint(lengths);
}

void PackedRows::setBookmark(size_t pos, int32_t bookmark) {
    // Renumbering counts as a layout change, even though the bookmark is overwritten in place with
    // no new block.
    ++layoutChanges_;
    std::memcpy(rows_[pos], &bookmark, sizeof bookmark);
}

void PackedRows::setCells(size_t pos, const std::vector<std::string>& cells) {
    // Views into the caller's strings suffice, because encode copies them before rebuild releases
    // anything.
    rebuild(pos, std::vector<std::string_view>(cells.begin(), cells.end()));
}

void PackedRows::setCell(size_t pos, size_t index, std::string_view text) {
    auto cells = views(pos);
    if (index >= cells.size()) return;
    // text may point into this very row; encode copies it before the old block goes.
    cells[index] = text;
    rebuild(pos, cells);
}

void PackedRows::fitCells(size_t pos, size_t count) {
    // A row already at count keeps its block, so a pass over fitting rows makes no dead bytes.
    if (cellCount(pos) == count) return;
    auto cells = views(pos);
    // resize pads with empty views, which encode writes as zero-length cells.
    cells.resize(count);
    rebuild(pos, cells);
}

void PackedRows::insertEmptyCell(size_t pos, size_t index) {
    auto cells = views(pos);
    if (index > cells.size()) return;
    cells.insert(cells.begin() + static_cast<ptrdiff_t>(index), std::string_view());
    rebuild(pos, cells);
}

void PackedRows::removeCell(size_t pos, size_t index) {
    auto cells = views(pos);
    if (index >= cells.size()) return;
    cells.erase(cells.begin() + static_cast<ptrdiff_t>(index));
    rebuild(pos, cells);
}

void PackedRows::reorder(std::span<const int32_t> order) {
    reordered_.clearKeepingChunks();
    // order[pos] is used unchecked as a source position, so order must be a permutation of 0 …
    // size−1; only the pointers are copied.
    for (size_t pos = 0; pos < rows_.size(); ++pos) reordered_.push_back(rows_[size_t(order[pos])]);
    // After the swap, reordered_ holds the old order's pointers and its chunks, and the next
    // reorder reuses them.
    rows_.swap(reordered_);
    ++layoutChanges_;
}
