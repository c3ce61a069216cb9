#include "console/terminal/Notice.h"

#include <vector>

#include "console/terminal/Controls.h"

namespace console::terminal {
namespace {

// Inside a line, a size ("80 x 22") stays whole: its blanks do not break.
constexpr char kUnbroken = '\x01';

std::string SizeText(int columns, int rows) {
  return std::to_string(columns) + kUnbroken + 'x' + kUnbroken + std::to_string(rows);
}

// The line as lines of at most `width` characters, broken between words; a word longer than
// the width is broken where the width ends.
std::vector<std::string> Wrap(const std::string& line, int width) {
  const std::size_t most = static_cast<std::size_t>(width < 1 ? 1 : width);
  std::vector<std::string> lines;
  std::string current;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    std::string word = line.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    if (!current.empty() && current.size() + 1 + word.size() <= most) {
      current += ' ' + word;
      continue;
    }
    if (!current.empty()) lines.push_back(current);
    while (word.size() > most) {
      lines.push_back(word.substr(0, most));
      word.erase(0, most);
    }
    current = word;
  }
  if (!current.empty()) lines.push_back(current);
  for (std::string& l : lines) {
    for (char& c : l) {
      if (c == kUnbroken) c = ' ';
    }
  }
  return lines;
}

}  // namespace

std::string SizeNotice(int neededColumns, int neededRows, int columns, int rows,
                       std::string_view leave) {
  std::vector<std::string> lines = {"QEL needs a terminal",
                                    "of " + SizeText(neededColumns, neededRows) + " or more;",
                                    "this one is " + SizeText(columns, rows) + "."};
  if (!leave.empty()) lines.emplace_back(leave);
  std::string notice = std::string(kResetAttributes) + kEraseDisplay + kCursorHome;
  bool first = true;
  for (const std::string& line : lines) {
    for (const std::string& piece : Wrap(line, columns)) {
      if (!first) notice += "\r\n";
      notice += piece;
      first = false;
    }
  }
  return notice;
}

}  // namespace console::terminal
