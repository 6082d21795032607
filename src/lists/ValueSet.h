#pragma once
// The display texts that already have a value node under one key-field node. Keys compare byte
// for byte. Asked once per record and key field while a list loads, so it is an open-addressing
// table keyed by a cheap hash, without a heap node per key: a slot holds the key's hash, length
// and place, so that a look-up touches one slot and, when the hash agrees, the key's bytes. The
// keys lie one after another in large blocks that never move, and growing the table rehashes
// them by walking those blocks in order instead of jumping about the memory.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class ValueSet {
  public:
    // True when the key was new (it is added now), false when it was there already.
    bool addValue(std::string_view key);
    int addedCount() const { return count_; }
    // Makes room for this many keys in all, so that adding up to them never grows the table; the
    // caller knows how many the last build found.
    void reserve(int count);
    size_t slotCount() const { return slots_.size(); }

  private:
    struct Slot {
        uint32_t check = 0;         // the hash's high half
        uint32_t length = 0;        // of the key
        const char* key = nullptr;  // null for an empty slot
    };
    static uint64_t hashOf(std::string_view key);
    static bool fits(size_t count, size_t slots);
    void growTo(size_t slots);
    void place(std::string_view key, uint64_t hash);
    const char* keep(std::string_view key);

    std::vector<Slot> slots_;
    // Each key as its length (four bytes) then its bytes.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<size_t> blockUsed_;
    size_t free_ = 0;  // bytes left in the newest block
    int count_ = 0;
};
