#pragma once
// The texts the save benchmarks write in turn: twelve lines of one letter, each `width` wide and
// ended by CR LF, so that a file left half of one and half of the other shows at once.
#include <cstddef>
#include <string>

namespace bench {

inline std::string Lines(char letter, int width) {
  std::string text;
  for (int n = 0; n < 12; ++n)
    text += std::string(static_cast<std::size_t>(width), letter) + "\r\n";
  return text;
}

}  // namespace bench
