// Moving the heap into large pages after a load keeps every block's contents and stays within the
// heap; where the kernel or allocator does not take part it does nothing and says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/heap_pages.h"

namespace {

TEST(HeapPages, SettlingKeepsTheHeapsContentsAndReportsWholeBlocksWithinIt) {
  // About 24 MB in small blocks, each filled with its own pattern, as a level's objects are.
  std::vector<std::unique_ptr<std::uint32_t[]>> blocks;
  constexpr std::size_t kWords = 600;
  for (std::uint32_t b = 0; b < 10000; ++b) {
    blocks.emplace_back(new std::uint32_t[kWords]);
    for (std::size_t k = 0; k < kWords; ++k) blocks.back()[k] = b * 2654435761u + static_cast<std::uint32_t>(k);
  }
  constexpr std::size_t kBlock = std::size_t{2} << 20;
  for (int round = 0; round < 2; ++round) {  // the second finds the blocks collapsed already
    const engine::HeapPagesResult r = engine::settleHeapInLargePages();
    EXPECT_LE(r.markedBytes, r.heapBytes);
    EXPECT_LE(r.collapsedBytes, r.markedBytes);
    EXPECT_EQ(r.markedBytes % kBlock, 0u);
    EXPECT_EQ(r.collapsedBytes % kBlock, 0u);
  }
  for (std::uint32_t b = 0; b < blocks.size(); ++b)
    for (std::size_t k = 0; k < kWords; k += 37)
      ASSERT_EQ(blocks[b][k], b * 2654435761u + static_cast<std::uint32_t>(k)) << b;
  // The heap still hands out and takes back memory as before.
  blocks.resize(blocks.size() / 2);
  for (int i = 0; i < 1000; ++i) blocks.emplace_back(new std::uint32_t[kWords]());
  EXPECT_EQ(blocks.back()[kWords - 1], 0u);
}

}  // namespace
