// Buffers the size of the picture, backed by 2 MB pages where the system offers them
// on request: a picture of a few megapixels then faults in a few dozen pages instead
// of thousands, and the random reads of the field and the labels miss the address
// cache far less often.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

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

// buffer.assign(count, value), with fresh storage advised before its first touch.
template <typename T>
void assignLarge(std::vector<T>& buffer, std::size_t count, const T& value) {
    if (buffer.capacity() < count) {
        buffer = std::vector<T>();
        buffer.reserve(count);
        adviseHugePages(buffer.data(), count * sizeof(T));
    }
    buffer.assign(count, value);
}
