/*
 * Routes the global operator new and delete through malloc and free, counting every request,
 * failed ones included; the nothrow form calls the plain one.
 */
#include "tools/HeapProbe.h"

#include <cstdlib>
#include <new>

namespace {
long allocations = 0;
std::size_t failingSize = 0;
}  // namespace

long HeapAllocations() {
  return allocations;
}

void FailNextAllocationOfSize(std::size_t size) {
  failingSize = size;
}

void* operator new(std::size_t size) {
  ++allocations;
  if (failingSize != 0 && size == failingSize) {
    // Cleared before the throw, so only one allocation fails.
    failingSize = 0;
    throw std::bad_alloc();
  }
  // malloc may return null for 0 bytes, which would look like a failure.
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
