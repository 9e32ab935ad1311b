/*
 * Replaces global operator new and delete with malloc and free, adding each operator new call to
 * one atomic total.
 */
#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/bench_support.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would end in bad_alloc, so a request for 0 bytes asks for 1.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

long bench_support::allocations() { return gAllocations.load(std::memory_order_relaxed); }
