/*
 * Runs the month reader over the same bytes once per piece size and compares the twelve global
 * entries with an expectation worked out separately. The expectation is computed once, by index
 * over the whole buffer, so it cannot depend on where one piece ends and the next begins. Each run
 * has its own stream and position, and the first difference ends the check with a message.
 */
#include "tests/fuzz/MonthReaderCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "monthsheet/MonthReader.h"
#include "monthsheet/MonthSheet.h"

namespace fuzzcheck {
namespace {

// The bytes of the file, handed out `piece` at a time.
struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
  int piece;
};

int Fill(void* source, std::uint8_t* into, int room) {
  Source& s = *static_cast<Source*>(source);
  // The smallest of the three limits wins: 200 bytes left, room for 128 and a piece of 7 give 7.
  // With nothing left the count is 0, and so is every later one.
  const std::size_t count =
      std::min({static_cast<std::size_t>(room), static_cast<std::size_t>(s.piece), s.size - s.at});
  // An empty input may come with a null pointer, which memcpy must not get even for zero bytes.
  if (count > 0) std::memcpy(into, s.data + s.at, count);
  s.at += count;
  return static_cast<int>(count);
}

}  // namespace

// The first Ctrl-Z or the end of the file stops everything.
std::vector<std::string> ExpectedEntries(const std::uint8_t* data, std::size_t size) {
  std::size_t end = 0;
  while (end < size && data[end] != 26) ++end;
  std::vector<std::string> entries;
  std::size_t at = 0;
  for (int n = 1; n <= 12; ++n) {
    std::string entry;
    while (at < end && data[at] != 13 && entry.size() < 71) entry += static_cast<char>(data[at++]);
    entries.push_back(entry);
    while (at < end && data[at] != 13) ++at;  // the rest of a line longer than 71
    if (at < end) {
      ++at;                                  // the CR
      if (at < end && data[at] == 10) ++at;  // and an LF right after it
    }
  }
  return entries;
}

std::string CheckMonthReader(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> expected = ExpectedEntries(data, size);
  // The last size varies with the input from 1 to 97: 200 bytes give 200 % 97 = 6, so pieces of 7.
  const int pieces[] = {128, 1, 1 + static_cast<int>(size % 97)};
  for (const int piece : pieces) {
    Source source{data, size, 0, piece};
    monthsheet::ByteStream stream;
    stream.fill = Fill;
    stream.source = &source;
    monthsheet::ReadEntries(stream);
    for (int n = 1; n <= 12; ++n) {
      const monthsheet::Entry& entry = monthsheet::Entries[n];
      if (entry.length > 71) {
        return "entry " + std::to_string(n) + " has " + std::to_string(entry.length) + " bytes";
      }
      if (entry.View() != expected[static_cast<std::size_t>(n - 1)]) {
        return "entry " + std::to_string(n) + " differs with pieces of " + std::to_string(piece);
      }
    }
    if (source.at > size) return "read past the end";
  }
  return "";
}

}  // namespace fuzzcheck
