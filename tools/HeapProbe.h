// Watches the heap of a test or benchmark program by replacing the global operator new:
// counts allocations, and can make one fail as memory running out would.
#pragma once

#include <cstddef>

// Allocations since the program started.
long HeapAllocations();

// The next allocation of exactly `size` bytes throws std::bad_alloc.
void FailNextAllocationOfSize(std::size_t size);
