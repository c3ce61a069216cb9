// The memory arena: blocks of exact sizes, merging of free neighbours, the largest free block.
#include "runtime/Arena.h"

#include <gtest/gtest.h>

namespace {

TEST(Arena, TakesExactSizesUntilNoBlockIsLargeEnough) {
  runtime::InitArena(100);
  void* a = runtime::Allocate(60);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(runtime::LargestFreeBlock(), 40u);
  EXPECT_EQ(runtime::Allocate(41), nullptr);
  void* b = runtime::Allocate(40);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(runtime::LargestFreeBlock(), 0u);
  EXPECT_EQ(runtime::Allocate(1), nullptr);
}

TEST(Arena, FreedNeighboursMergeWhicheverOrderTheyComeBack) {
  const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}};
  for (const auto& order : orders) {
    runtime::InitArena(90);
    void* blocks[3] = {runtime::Allocate(30), runtime::Allocate(30), runtime::Allocate(30)};
    for (int i : order) runtime::Free(blocks[i], 30);
    EXPECT_EQ(runtime::LargestFreeBlock(), 90u) << order[0] << order[1] << order[2];
    EXPECT_EQ(runtime::FreeBytes(), 90u);
  }
}

TEST(Arena, AHoleIsReusedAndTheLargestBlockIsTheLargestHole) {
  runtime::InitArena(100);
  void* a = runtime::Allocate(20);
  void* b = runtime::Allocate(30);
  void* c = runtime::Allocate(10);
  ASSERT_NE(c, nullptr);
  runtime::Free(b, 30);
  EXPECT_EQ(runtime::LargestFreeBlock(), 40u);  // the 40 bytes after c
  runtime::Free(a, 20);
  EXPECT_EQ(runtime::LargestFreeBlock(), 50u);  // a and b merged
  EXPECT_EQ(runtime::Allocate(50), a);
}

}  // namespace
