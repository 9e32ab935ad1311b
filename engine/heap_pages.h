#pragma once
// Backs the part of the heap in use with 2 MiB pages, once a scene is built.
//
// A level's per-frame data (objects, behaviours, bodies, agents: a few KB per character) is spread
// over tens of MB of heap. In 4 KiB pages a crowd of 2,000 touches more pages per frame than the
// processor's address-translation cache holds, and every frame pays for the misses; in 2 MiB pages
// the same data is a dozen entries. The kernel makes them only on request (transparent huge pages
// in "madvise" mode), so after a scene load the heap's 2 MiB-aligned span in use is marked for
// them and collapsed into them at once. Whole 2 MiB blocks that are already resident are all it
// collapses, so resident memory hardly changes; the free room at the top stays in small pages.
//
// Harmless where the kernel or the allocator does not take part (older kernels, huge pages off,
// a heap that is not the program's break area, the address sanitizer's allocator): it reports
// what it did and carries on.

#include <cstddef>

namespace engine {

struct HeapPagesResult {
  std::size_t heapBytes = 0;       // the heap's span from its start to the top in use
  std::size_t markedBytes = 0;     // 2 MiB-aligned bytes marked for large pages
  std::size_t collapsedBytes = 0;  // of those, bytes the kernel collapsed now (0 if it refused)
};

// Marks and collapses the heap in use; cheap when nothing grew since the last call (the kernel
// skips blocks that are large pages already).
HeapPagesResult settleHeapInLargePages();

}  // namespace engine
