// Buffers the size of the picture, backed by 2 MB pages where the system offers them
// on request: a picture of a few megapixels then faults in a few dozen pages instead
// of thousands, and the random reads of the field and the labels miss the address
// cache far less often.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "threads/workers.h"

// Asks for huge pages over the whole 2 MB pages that lie inside [data, data + bytes).
inline void adviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (start + bytes) & ~(huge - 1);
    // Only advice: where the system declines, the buffer keeps its ordinary pages.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Has the kernel fault in the pages of [data, data + bytes) for writing, in pieces
// over the threads: the first touch of fresh memory is the kernel clearing it, a
// page at a time, which on the main thread alone held up both cores of a two-core
// run for about a twentieth of it.
inline void prefaultPages(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t page = std::uintptr_t{4} << 10;
    constexpr std::uintptr_t piece = std::uintptr_t{16} << 20;  // eight 2 MB pages
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end <= begin + piece) return;
    const auto pieces = static_cast<int64_t>((end - begin + piece - 1) / piece);
    // Only a head start: where the system declines, the fill faults the pages in.
    parallelFor(pieces, 1, [&](int64_t k) {
        const std::uintptr_t from = begin + static_cast<std::uintptr_t>(k) * piece;
        madvise(reinterpret_cast<void*>(from), std::min(piece, end - from), MADV_POPULATE_WRITE);
    });
#else
    (void)data;
    (void)bytes;
#endif
}

// buffer.assign(count, value), with fresh storage advised before its first touch.
template <typename T>
void assignLarge(std::vector<T>& buffer, std::size_t count, const T& value) {
    if (buffer.capacity() < count) {
        buffer = std::vector<T>();
        buffer.reserve(count);
        adviseHugePages(buffer.data(), count * sizeof(T));
        prefaultPages(buffer.data(), count * sizeof(T));
    }
    buffer.assign(count, value);
}
