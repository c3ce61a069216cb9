#pragma once
// Dynamic memory: one arena of a budget fixed at build time per program (10000 bytes for
// dataentry, 30000 for setup). A block is given back with the size it was taken with;
// neighbouring free blocks merge, and the size of the largest free block can be asked.
#include <cstddef>

namespace runtime {

// Makes a fresh arena of `budget` bytes, all free. Any earlier arena is dropped.
void InitArena(std::size_t budget);

// A block of `size` bytes, or nullptr when no free block is that large.
void* Allocate(std::size_t size);

// Gives back a block taken with Allocate, with the size it was taken with.
void Free(void* block, std::size_t size);

// The size of the largest free block, in bytes.
std::size_t LargestFreeBlock();

// All free bytes together; equals the budget when every block has been given back.
std::size_t FreeBytes();

std::size_t ArenaBudget();

}  // namespace runtime
