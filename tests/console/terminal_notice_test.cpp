// The size notice on terminals of every width: its lines fit the width, broken between words, and
// together they say the whole notice.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/terminal/Notice.h"

namespace console::terminal {
namespace {

// Calls SizeNotice with the needed size held at 80 x 22 and the terminal's width varying, then
// takes the returned string apart. The clearing prefix is checked first and cut off by its length,
// the rest is split at CR LF, and each line is measured against the width. The words are then
// joined again and compared with the full sentence, so a wrap that lost, doubled or reordered a
// word fails even at a width for which no exact lines are given.
constexpr char kClear[] = "\x1b[0m\x1b[2J\x1b[H";

std::vector<std::string> Lines(const std::string& notice) {
  std::vector<std::string> lines;
  // sizeof counts the closing NUL, hence the less one: the prefix is 4 + 4 + 3 = 11 bytes and
  // sizeof gives 12. substr throws on a notice shorter than that, so the caller checks the prefix
  // before it calls this.
  std::string rest = notice.substr(sizeof kClear - 1);
  for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos; rest.erase(0, at + 2)) {
    lines.push_back(rest.substr(0, at));
  }
  // What follows the last CR LF is a line too. A notice that ended in CR LF would give an empty
  // last line here, which the test refuses.
  lines.push_back(rest);
  return lines;
}

std::string Words(const std::vector<std::string>& lines) {
  std::string words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    // Reading with >> drops the spaces at the line breaks, and one space is put after each word,
    // the last included; that is why the expected text ends in a space.
    for (std::string word; in >> word;) words += word + " ";
  }
  return words;
}

struct Width {
  const char* name;
  int columns;
  std::vector<std::string> lines;  // empty: only that they fit and say it all
};

// GoogleTest finds this by the argument's type and names the case with it instead of dumping the
// struct's bytes.
void PrintTo(const Width& w, std::ostream* out) {
  *out << w.name;
}

class NoticeWidth : public ::testing::TestWithParam<Width> {};

TEST_P(NoticeWidth, LinesFitAndSayTheWholeNotice) {
  const Width& w = GetParam();
  const std::string notice = SizeNotice(80, 22, w.columns, 5, "Ctrl-C leaves.");
  ASSERT_EQ(notice.rfind(kClear, 0), 0u);
  const std::vector<std::string> lines = Lines(notice);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), static_cast<std::size_t>(w.columns)) << "\"" << line << "\"";
    EXPECT_FALSE(line.empty());
  }
  // "terminal" has 8 letters, so at 7 columns it cannot stand whole on a line and Words would read
  // its pieces as separate words. Below 8 only the fit and the absence of empty lines are checked.
  if (w.columns >= 8) {  // the longest word fits
    const std::string size = std::to_string(w.columns) + " x 5.";
    EXPECT_EQ(Words(lines),
              "QEL needs a terminal of 80 x 22 or more; this one is " + size + " Ctrl-C leaves. ");
  }
  if (!w.lines.empty()) {
    EXPECT_EQ(lines, w.lines);
  }
}

// The lines for 70 columns are those for 20: the notice breaks by phrase and does not fill a wide
// terminal. "QEL needs a terminal" is exactly 20 characters, so it still fits at 20; at 12 "QEL
// needs a" takes 11 and "terminal" goes to the next line.
INSTANTIATE_TEST_SUITE_P(Widths, NoticeWidth,
                         ::testing::Values(Width{"Wide",
                                                 70,
                                                 {"QEL needs a terminal", "of 80 x 22 or more;",
                                                  "this one is 70 x 5.", "Ctrl-C leaves."}},
                                           Width{"Twenty",
                                                 20,
                                                 {"QEL needs a terminal", "of 80 x 22 or more;",
                                                  "this one is 20 x 5.", "Ctrl-C leaves."}},
                                           Width{
                                               "Twelve",
                                               12,
                                               {"QEL needs a", "terminal", "of 80 x 22", "or more;",
                                                "this one is", "12 x 5.", "Ctrl-C", "leaves."}},
                                           Width{"Eight", 8, {}}, Width{"Seven", 7, {}},
                                           Width{"Three", 3, {}}, Width{"One", 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console::terminal
