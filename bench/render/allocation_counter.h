#pragma once

#include <cstddef>

// Counts the heap allocations made through operator new in this benchmark
// binary, so that steady drawing can be shown to allocate nothing.
size_t CountAllocations();
