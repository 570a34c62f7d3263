/*
 * Replaces the global operator new and delete with malloc and free, so that a test can make one
 * allocation of a chosen size throw.
 */
#include "tests/failing_new.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t failingSize = 0;
}  // namespace

void FailNextAllocationOfSize(std::size_t size) {
  failingSize = size;
}

void* operator new(std::size_t size) {
  if (failingSize != 0 && size == failingSize) {
    // Disarmed before the throw, so later allocations of this size succeed.
    failingSize = 0;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
