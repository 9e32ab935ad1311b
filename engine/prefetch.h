#pragma once
// Early reads for loops over lists of pointers into the heap.
//
// The frame's passes (hooks, animators, agents) each walk a list of pointers to objects made one
// by one, so in a crowd each step starts with a wait for the next object's memory. The addresses
// are known ahead in the list: asking for them a few steps early lets those waits overlap with
// the work of the steps between. A hint only: it never faults and changes no result.

#include <cstddef>

namespace engine {

// How many list places ahead the passes ask: far enough to cover a read from memory behind a
// few hundred nanoseconds of work per place, near enough that what arrives is still cached.
inline constexpr std::size_t kPrefetchAhead = 6;

// Asks for the cache lines of [p, p + bytes) (bytes up to a few lines).
inline void prefetchBytes(const void* p, std::size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
  __builtin_prefetch(c + bytes - 1);
}

}  // namespace engine
