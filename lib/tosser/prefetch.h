#pragma once

#include <cstddef>
#include <cstdint>

// Asks for every cache line of [start, start + bytes) without waiting for
// any: a walk over many scattered records waits on memory, not on work.
inline void PrefetchBytes(const void* start, size_t bytes)
{
    constexpr uintptr_t kLine = 64;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(start);
    for (uintptr_t line = begin & ~(kLine - 1); line < begin + bytes; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}
