#pragma once
// A month file's bytes as a save writes them when only line 1 holds text: that text padded with
// blanks to 70 columns, then the eleven blank lines, every line ending "]" CR LF (876 bytes).
#include <string>

namespace testsupport {

inline std::string MonthFileWithFirstLine(const std::string& text) {
  std::string bytes = text + std::string(70 - text.size(), ' ') + "]\r\n";
  for (int n = 2; n <= 12; ++n) bytes += std::string(70, ' ') + "]\r\n";
  return bytes;
}

}  // namespace testsupport
