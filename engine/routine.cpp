#include "engine/routine.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SNIPER_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SNIPER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SNIPER_POISON(p, n) ((void)(p), (void)(n))
#define SNIPER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {

namespace {

constexpr std::size_t kSmallestBlock = 64;
constexpr int kClasses = 7;  // 64, 128, ..., 4096 bytes
constexpr std::size_t kLargestBlock = kSmallestBlock << (kClasses - 1);
constexpr std::size_t kSlabBlockBytes = 16 * 1024;  // blocks per slab: this much, 4 or more
constexpr std::size_t kSlabHeader = 16;             // the link to the previous slab; keeps alignment

struct FreeBlock {
  FreeBlock* next;
};

// Slabs are never returned: a pool holds at most what the most routines alive at once needed.
// Constant-initialised and without a destructor, so frames may come and go during static
// construction and destruction too. Free blocks are poisoned for the address sanitizer except for
// their link, so a frame used after its routine ended is still caught.
struct Pool {
  std::mutex lock;
  FreeBlock* free[kClasses] = {};
  void* slabs = nullptr;  // every slab, linked through its header, so all stay reachable
};
constinit Pool gPool;

int classOf(std::size_t bytes) {
  int c = 0;
  for (std::size_t size = kSmallestBlock; size < bytes; size <<= 1) ++c;
  return c;
}

void release(int c, void* block) {
  const std::size_t size = kSmallestBlock << c;
  SNIPER_UNPOISON(block, sizeof(FreeBlock));
  auto* b = static_cast<FreeBlock*>(block);
  b->next = gPool.free[c];
  gPool.free[c] = b;
  SNIPER_POISON(static_cast<char*>(block) + sizeof(FreeBlock), size - sizeof(FreeBlock));
}

}  // namespace

void* allocateRoutineFrame(std::size_t bytes) {
  if (bytes > kLargestBlock) return ::operator new(bytes);
  const int c = classOf(bytes);
  const std::size_t size = kSmallestBlock << c;
  std::lock_guard<std::mutex> hold(gPool.lock);
  if (!gPool.free[c]) {
    // ::operator new's blocks are aligned for any frame; the header and every block size are
    // multiples of that.
    const std::size_t blocks = kSlabBlockBytes / size < 4 ? 4 : kSlabBlockBytes / size;
    char* slab = static_cast<char*>(::operator new(kSlabHeader + blocks * size));
    *reinterpret_cast<void**>(slab) = gPool.slabs;
    gPool.slabs = slab;
    for (std::size_t i = blocks; i-- > 0;) release(c, slab + kSlabHeader + i * size);
  }
  FreeBlock* b = gPool.free[c];
  SNIPER_UNPOISON(b, size);
  gPool.free[c] = b->next;
  return b;
}

void freeRoutineFrame(void* frame, std::size_t bytes) noexcept {
  if (!frame) return;
  if (bytes > kLargestBlock) {
    ::operator delete(frame);
    return;
  }
  std::lock_guard<std::mutex> hold(gPool.lock);
  release(classOf(bytes), frame);
}

}  // namespace engine::detail
