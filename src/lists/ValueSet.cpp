/*
 * Keeps each distinct key once. addValue hashes the key and probes linearly from the slot picked
 * by the hash's low bits. When the key is not found, keep copies it into the newest block and
 * place records that copy in a slot. Slots point into blocks that never move, so growTo can
 * rebuild the whole table from the blocks alone. reserve and addValue only ever give the table a
 * power-of-two size, which the masks in place and addValue rely on.
 */
#include "lists/ValueSet.h"

#include <algorithm>
#include <cstring>

namespace {

// Each new block holds this much, or exactly one key when a key with its length needs more.
constexpr size_t kBlockBytes = size_t{1} << 20;
// A key's length before its bytes.
constexpr size_t kLengthBytes = sizeof(uint32_t);

}  // namespace

uint64_t ValueSet::hashOf(std::string_view key) {
    // Eight bytes at a time, the length mixed in, then mixed so that the low bits, which pick the
    // slot, depend on every byte.
    uint64_t h = 1469598103934665603ull ^ key.size();
    const char* p = key.data();
    size_t left = key.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 32;
    }
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, left);
        h = (h ^ word) * 0x9e3779b97f4a7c15ull;
    }
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 32);
}

// A key that does not fit in the newest block's free bytes starts a new block, and the old block's
// tail stays unused; growTo walks only blockUsed_ bytes, so it never reads that tail. Example:
// with 3 bytes free, a 2-byte key needs 6 bytes and takes a new block.
const char* ValueSet::keep(std::string_view key) {
    const size_t bytes = kLengthBytes + key.size();
    if (blocks_.empty() || bytes > free_) {
        const size_t size = std::max(kBlockBytes, bytes);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        blockUsed_.push_back(0);
        free_ = size;
    }
    char* at = blocks_.back().get() + blockUsed_.back();
    const auto length = static_cast<uint32_t>(key.size());
    std::memcpy(at, &length, kLengthBytes);
    if (!key.empty()) std::memcpy(at + kLengthBytes, key.data(), key.size());
    blockUsed_.back() += bytes;
    free_ -= bytes;
    return at + kLengthBytes;
}

// key.data() is where the key is kept, never null.
void ValueSet::place(std::string_view key, uint64_t hash) {
    // The size is a power of two, so hash & mask picks a slot in range. fits keeps at least a
    // quarter of the slots empty, so this probe always reaches an empty slot.
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].key) i = (i + 1) & mask;
    slots_[i] = {static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>(key.size()), key.data()};
}

// At most three quarters full, so that a look-up rarely goes past a few slots.
bool ValueSet::fits(size_t count, size_t slots) {
    // Example: 16 slots take 12 keys; adding the 13th doubles the table to 32.
    return count * 4 <= slots * 3;
}

void ValueSet::reserve(int count) {
    // Never shrinks: it starts from the current size, or 16 at least. Example: reserve(100) on an
    // empty set tries 16, 32, 64 and 128 (400 > 384), then stops at 256.
    size_t slots = std::max<size_t>(slots_.size(), 16);
    while (!fits(static_cast<size_t>(count), slots)) slots *= 2;
    if (slots != slots_.size()) growTo(slots);
}

void ValueSet::growTo(size_t slots) {
    // Every slot is emptied first, then each kept key is placed again in block order.
    slots_.assign(slots, Slot{});
    for (size_t b = 0; b < blocks_.size(); ++b) {
        const char* at = blocks_[b].get();
        for (const char* end = at + blockUsed_[b]; at < end;) {
            uint32_t length;
            std::memcpy(&length, at, kLengthBytes);
            const std::string_view key(at + kLengthBytes, length);
            place(key, hashOf(key));
            at += kLengthBytes + length;
        }
    }
}

bool ValueSet::addValue(std::string_view key) {
    if (!fits(static_cast<size_t>(count_) + 1, slots_.size()))
        growTo(slots_.empty() ? 16 : slots_.size() * 2);
    const uint64_t hash = hashOf(key);
    const auto check = static_cast<uint32_t>(hash >> 32);
    const size_t mask = slots_.size() - 1;
    // The probe ends at the first empty slot. Comparing the hash's high half and the length first
    // skips most memcmp calls, and an empty key matches on length alone.
    for (size_t i = hash & mask; slots_[i].key; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.check == check && slot.length == key.size() &&
            (key.empty() || std::memcmp(slot.key, key.data(), key.size()) == 0))
            return false;
    }
    // The key is copied before it is placed, so the slot points at the block copy and not at the
    // caller's bytes.
    const char* kept = keep(key);
    place(std::string_view(kept, key.size()), hash);
    ++count_;
    return true;
}
