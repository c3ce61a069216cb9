#pragma once
// One input of the month file reader's fuzz target: the bytes as a whole month file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzcheck {

// Reads `data` as a month file, handed to the reader in pieces of several sizes, and compares
// the twelve entries with the reader's rules worked out independently. Gives "" when they
// agree and every entry has 0 to 71 characters, else what differs.
std::string CheckMonthReader(const std::uint8_t* data, std::size_t size);

// The twelve entries by the reader's rules, worked out by index over the whole file.
std::vector<std::string> ExpectedEntries(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzcheck
