#include "monthsheet/MonthReader.h"

#include <cstring>

#include "runtime/Files.h"

namespace monthsheet {
namespace {

constexpr std::uint16_t kModule = runtime::modules::kMonthReader;

// The byte at the position; Ctrl-Z at the end of the file and after a failure.
std::uint8_t Current(ByteStream& stream) {
  if (stream.position == stream.end && !stream.stopped) {
    const int count = stream.fill(stream.source, stream.buffer, stream.capacity);
    stream.position = 0;
    stream.end = count > 0 ? count : 0;
    if (count < 0) stream.error = -count;
    if (count <= 0) stream.stopped = true;
  }
  return stream.position < stream.end ? stream.buffer[stream.position] : kEndOfFile;
}

// Moves past the current byte, which is not a Ctrl-Z.
void Advance(ByteStream& stream) {
  ++stream.position;
}

}  // namespace

void ReadEntry(ByteStream& stream, Entry& entry) {
  int taken = 0;
  while (taken < Entry::kCapacity) {
    const std::uint8_t byte = Current(stream);
    if (byte == kCarriageReturn || byte == kEndOfFile) break;
    entry.chars[taken++] = byte;
    Advance(stream);
  }
  entry.length = static_cast<std::uint8_t>(taken);
}

void SkipLine(ByteStream& stream) {
  for (;;) {
    if (Current(stream) == kEndOfFile && stream.position >= stream.end) return;
    // The first CR or Ctrl-Z among the bytes held (memchr: many bytes a step); none: all of
    // them are passed.
    const std::uint8_t* from = stream.buffer + stream.position;
    const std::uint8_t* to = stream.buffer + stream.end;
    const std::uint8_t* stop = to;
    for (const std::uint8_t special : {kCarriageReturn, kEndOfFile}) {
      const void* found = std::memchr(from, special, static_cast<std::size_t>(stop - from));
      if (found != nullptr) stop = static_cast<const std::uint8_t*>(found);
    }
    stream.position = static_cast<int>(stop - stream.buffer);
    if (stop == to) continue;
    if (*stop == kEndOfFile) return;
    Advance(stream);  // the CR
    if (Current(stream) == kLineFeed) Advance(stream);
    return;
  }
}

void ReadEntries(ByteStream& stream) {
  for (int n = 1; n <= kLines; ++n) {
    ReadEntry(stream, Entries[n]);
    SkipLine(stream);
    runtime::CheckIo(stream.error, QEL_PLACE);
  }
}

}  // namespace monthsheet
