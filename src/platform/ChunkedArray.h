#pragma once
// An array of one entry per record that grows in fixed chunks which never move: appending to ten
// million entries never copies them all at once, as a doubling vector does when it outgrows its
// block, which would hold up the window's thread for as long as the copy takes. Entries are plain
// values (bookmarks, pointers); inserting or erasing in the middle shifts the entries after it.
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class ChunkedArray {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    static constexpr size_t kChunkBits = 14;
    static constexpr size_t kChunkSize = size_t{1} << kChunkBits;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        chunks_.clear();
        size_ = 0;
    }
    // Empties the array but keeps its chunks for the entries that come next.
    void clearKeepingChunks() { size_ = 0; }

    T& operator[](size_t i) { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }
    const T& operator[](size_t i) const { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }

    void push_back(T value) {
        if (size_ == chunks_.size() * kChunkSize)
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunkSize));
        (*this)[size_++] = value;
    }

    // pos may equal size().
    void insert(size_t pos, T value) {
        push_back(value);
        // Entries pos … size-2 move up by one, chunk by chunk from the last.
        for (size_t last = size_ - 1; last > pos;) {
            const size_t chunkStart = last & ~(kChunkSize - 1);
            const size_t from = chunkStart > pos ? chunkStart : pos;
            T* chunk = chunks_[last >> kChunkBits].get();
            std::memmove(chunk + (from - chunkStart) + 1, chunk + (from - chunkStart),
                         (last - from) * sizeof(T));
            if (from == pos) break;
            chunk[0] = (*this)[chunkStart - 1];
            last = chunkStart - 1;
        }
        (*this)[pos] = value;
    }

    void erase(size_t pos) {
        // Entries pos+1 … size-1 move down by one, chunk by chunk from the first.
        for (size_t first = pos; first + 1 < size_;) {
            const size_t chunkEnd = (first | (kChunkSize - 1)) + 1;
            const size_t to = chunkEnd < size_ ? chunkEnd : size_;
            T* chunk = chunks_[first >> kChunkBits].get();
            const size_t offset = first & (kChunkSize - 1);
            std::memmove(chunk + offset, chunk + offset + 1, (to - first - 1) * sizeof(T));
            if (to == size_) break;
            chunk[kChunkSize - 1] = (*this)[chunkEnd];
            first = chunkEnd;
        }
        --size_;
        if (size_ + kChunkSize == chunks_.size() * kChunkSize) chunks_.pop_back();
    }

    void swap(ChunkedArray& other) noexcept {
        chunks_.swap(other.chunks_);
        std::swap(size_, other.size_);
    }

    // The first position whose entry is not less than value, for entries in ascending order.
    size_t lowerBound(const T& value) const {
        size_t first = 0, count = size_;
        while (count > 0) {
            const size_t half = count / 2;
            if ((*this)[first + half] < value) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return first;
    }

  private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};
