// Makes one future heap allocation fail, as memory running out would.
#pragma once

#include <cstddef>

// The next allocation of exactly `size` bytes throws std::bad_alloc.
void FailNextAllocationOfSize(std::size_t size);
