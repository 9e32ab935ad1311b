#include "engine/heap_pages.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SNIPER_FOREIGN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SNIPER_FOREIGN_HEAP 1
#endif
#endif

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1; older headers lack the name
#endif

namespace engine {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

#if defined(__linux__) && !defined(SNIPER_FOREIGN_HEAP)
std::uintptr_t parseHex(const char*& p, const char* end) {
  std::uintptr_t v = 0;
  for (; p < end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') v = v * 16 + static_cast<std::uintptr_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v = v * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
    else break;
  }
  return v;
}

// The break area's span from /proc/self/maps (one or more "[heap]" lines once parts of it are
// marked), read through a fixed buffer: nothing here may use the heap it measures.
bool heapSpan(std::uintptr_t& lo, std::uintptr_t& hi) {
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[8192];
  char line[512];
  std::size_t used = 0;
  bool lineTooLong = false;
  lo = UINTPTR_MAX;
  hi = 0;
  auto take = [&](const char* s, std::size_t n) {
    if (n < 7 || std::memcmp(s + n - 6, "[heap]", 6) != 0) return;
    const char* p = s;
    const char* end = s + n;
    const std::uintptr_t a = parseHex(p, end);
    if (p >= end || *p != '-') return;
    ++p;
    const std::uintptr_t b = parseHex(p, end);
    if (b <= a) return;
    if (a < lo) lo = a;
    if (b > hi) hi = b;
  };
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buf[i];
      if (c == '\n') {
        if (!lineTooLong) take(line, used);
        used = 0;
        lineTooLong = false;
      } else if (used < sizeof line) {
        line[used++] = c;
      } else {
        lineTooLong = true;  // a long path name: never the heap's line
      }
    }
  }
  ::close(fd);
  return hi > lo;
}
#endif

}  // namespace

HeapPagesResult settleHeapInLargePages() {
  HeapPagesResult r;
#if defined(__linux__) && !defined(SNIPER_FOREIGN_HEAP)
  std::uintptr_t lo = 0, hi = 0;
  if (!heapSpan(lo, hi)) return r;
  // The free room at the top of the break area is the allocator's to hand out later; leave it in
  // small pages so that collapsing never makes memory resident that nothing has touched.
  const std::uintptr_t brk = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  if (brk > lo && brk <= hi) hi = brk;
  const std::size_t top = mallinfo2().keepcost;
  const std::uintptr_t inUse = hi - lo > top ? hi - top : lo;
  r.heapBytes = inUse - lo;
  const std::uintptr_t from = (lo + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = inUse & ~(kLargePage - 1);
  if (to <= from) return r;
  // Refusals (EINVAL: no transparent huge pages or no such advice; ENOMEM, EAGAIN: no free 2 MiB
  // blocks now) leave the memory as it was, in small pages.
  if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) return r;
  r.markedBytes = to - from;
  // Block by block, so that one block the kernel cannot collapse (EAGAIN, ENOMEM) keeps none of
  // the others from it. A block that is one large page already costs a look.
  for (std::uintptr_t b = from; b < to; b += kLargePage)
    if (::madvise(reinterpret_cast<void*>(b), kLargePage, MADV_COLLAPSE) == 0) r.collapsedBytes += kLargePage;
#endif
  return r;
}

}  // namespace engine
