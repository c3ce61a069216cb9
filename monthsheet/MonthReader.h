#pragma once
// The month file's reader, by its rules: the file is a stream of bytes with a current position.
// CR (13) and Ctrl-Z (26) are special, and the end of the file acts exactly like a Ctrl-Z
// standing there; the position never passes a Ctrl-Z. Every other byte, LF included when it
// does not follow a CR, is an ordinary character.
#include <cstdint>

#include "monthsheet/MonthSheet.h"

namespace monthsheet {

inline constexpr std::uint8_t kCarriageReturn = 13;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kEndOfFile = 26;  // Ctrl-Z

// Where the stream takes its bytes from: puts up to `room` bytes into `into` and gives the
// count, 0 at the end of the file, or a read failure's error number negated.
using FillFn = int (*)(void* source, std::uint8_t* into, int room);

struct ByteStream {
  ByteStream() = default;
  ByteStream(const ByteStream&) = delete;  // buffer may point into the stream itself
  ByteStream& operator=(const ByteStream&) = delete;

  FillFn fill = nullptr;
  void* source = nullptr;
  std::uint8_t small[128] = {};  // the buffer when no larger one is given
  std::uint8_t* buffer = small;  // where fill puts the bytes, `capacity` of them at most
  int capacity = sizeof small;
  int position = 0;      // the next byte in buffer
  int end = 0;           // bytes held in buffer
  bool stopped = false;  // standing on the end of the file or a failure for good
  int error = 0;         // the number of a read failure, for the check after the line
};

// Takes bytes into `entry` until CR or Ctrl-Z stands at the position, or 71 bytes are taken;
// the entry's length becomes the number taken. The byte that stopped it is not taken.
void ReadEntry(ByteStream& stream, Entry& entry);
// Passes bytes up to and including the next CR, and an LF right after it; stops, without
// passing it, at a Ctrl-Z. A long line is passed a buffer at a time, not byte by byte.
void SkipLine(ByteStream& stream);

// Reads entries 1 to 12 from the stream, each followed by a skip to the next line; after each
// line a read failure of the stream ends the program with its run-time error.
void ReadEntries(ByteStream& stream);

}  // namespace monthsheet
