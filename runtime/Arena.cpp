/*
 * Serves blocks by first fit from one byte array and records only the free ranges. Allocate cuts a
 * block from the front of a range; Free puts it back in offset order and merges it. Blocks carry
 * no header, so a wrong size given to Free would corrupt the list. Before InitArena the list is
 * empty and Allocate returns nullptr.
 */
#include "runtime/Arena.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace runtime {
namespace {

// The free blocks, as offsets into the arena, sorted and never touching one another: a block
// given back merges with the free neighbours on either side.
struct FreeBlock {
  std::size_t offset;
  std::size_t size;
};

std::unique_ptr<std::uint8_t[]> arena;
std::size_t budget = 0;
std::vector<FreeBlock> freeBlocks;

}  // namespace

void InitArena(std::size_t size) {
  arena = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
  budget = size;
  freeBlocks.clear();
  if (size > 0) freeBlocks.push_back({0, size});
}

void* Allocate(std::size_t size) {
  if (size == 0) return nullptr;
  for (auto it = freeBlocks.begin(); it != freeBlocks.end(); ++it) {
    if (it->size < size) continue;
    std::uint8_t* block = arena.get() + it->offset;
    // From {0, 10000}, taking 4000 returns offset 0 and leaves {4000, 6000}.
    it->offset += size;
    it->size -= size;
    if (it->size == 0) freeBlocks.erase(it);
    return block;
  }
  return nullptr;
}

void Free(void* block, std::size_t size) {
  if (block == nullptr || size == 0) return;
  auto offset = static_cast<std::size_t>(static_cast<std::uint8_t*>(block) - arena.get());
  auto next = std::lower_bound(freeBlocks.begin(), freeBlocks.end(), offset,
                               [](const FreeBlock& b, std::size_t o) { return b.offset < o; });
  // Inserting can move the vector's storage, so the returned iterator replaces the old one.
  next = freeBlocks.insert(next, {offset, size});
  // Merge with the block after, then with the block before.
  if (auto after = std::next(next);
      after != freeBlocks.end() && next->offset + next->size == after->offset) {
    next->size += after->size;
    freeBlocks.erase(after);
  }
  // Giving back {4000, 2000} between {0, 4000} and {6000, 4000} first makes {4000, 6000}, then {0,
  // 10000}.
  if (next != freeBlocks.begin()) {
    auto before = std::prev(next);
    if (before->offset + before->size == next->offset) {
      before->size += next->size;
      freeBlocks.erase(next);
    }
  }
}

// Can be less than FreeBytes when blocks in use separate the free ranges.
std::size_t LargestFreeBlock() {
  std::size_t largest = 0;
  for (const auto& b : freeBlocks) largest = std::max(largest, b.size);
  return largest;
}

std::size_t FreeBytes() {
  std::size_t total = 0;
  for (const auto& b : freeBlocks) total += b.size;
  return total;
}

std::size_t ArenaBudget() {
  return budget;
}

}  // namespace runtime
