// The memory arena: blocks of exact sizes, merging of free neighbours, the largest free block.
#include "runtime/Arena.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Sizes are taken to the byte: 60 out of 100 leaves 40, so 41 is refused with nullptr while 40
// still fits and leaves 0. The refused request must leave the free space as it was, or the
// Allocate(40) after it would fail.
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

// Three neighbouring blocks freed in one order of the six.
class FreedNeighbours : public ::testing::TestWithParam<std::array<int, 3>> {};

TEST_P(FreedNeighbours, MergeWhicheverOrderTheyComeBack) {
  runtime::InitArena(90);
  void* blocks[3] = {runtime::Allocate(30), runtime::Allocate(30), runtime::Allocate(30)};
  for (int i : GetParam()) runtime::Free(blocks[i], 30);
  // The three blocks fill the whole arena, so FreeBytes would reach 90 even if they stayed apart;
  // a largest block of 90 proves that both seams were merged.
  EXPECT_EQ(runtime::LargestFreeBlock(), 90u);
  EXPECT_EQ(runtime::FreeBytes(), 90u);
}

INSTANTIATE_TEST_SUITE_P(Orders, FreedNeighbours,
                         ::testing::Values(std::array{0, 1, 2}, std::array{2, 1, 0},
                                           std::array{0, 2, 1}, std::array{1, 0, 2},
                                           std::array{1, 2, 0}, std::array{2, 0, 1}),
                         [](const auto& info) {
                           std::string name = "Blocks";
                           // Indexes become one-based digits, so {0, 2, 1} is named Blocks132.
                           for (int i : info.param) name += std::to_string(i + 1);
                           return name;
                         });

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
  // The 40 bytes after c are too few for 50, so only the merged hole can serve this, and it starts
  // where a started.
  EXPECT_EQ(runtime::Allocate(50), a);
}

}  // namespace
