// The main screen as the month selection first shows it, and the end steps that clear it.
#include <gtest/gtest.h>

#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "console/headless/Headless.h"
#include "dataentry/Program.h"
#include "runtime/ProgramEnd.h"
#include "runtime/SystemDate.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

namespace keys = console::keys;

using console::headless::AttrAt;
using console::headless::CharAt;
using console::headless::TextAt;

// Runs dataentry up to its first wait for a key and returns the screen dump of that moment;
// Esc then ends the run.
std::string FirstScreen(runtime::Date date, runtime::Outcome* outcome = nullptr) {
  testsupport::TempDir dir;
  runtime::SetDateForTests(date);
  auto& h = console::headless::InstallHeadless();
  std::string first;
  h.OnShow([&first] {
    if (first.empty()) first = console::headless::Dump();
  });
  h.Key(keys::kEsc);
  runtime::Outcome ended = runtime::Run(dataentry::Program);
  if (outcome != nullptr) *outcome = ended;
  runtime::SetDateForTests(std::nullopt);
  EXPECT_EQ(dir.List(), "") << "no file is touched before a month is chosen";
  return first;
}

TEST(MainScreen, MatchesTheFixtureCellForCell) {
  std::string screen = FirstScreen({1991, 3, 21, 4});
  testsupport::ExpectMatchesFixture(screen, "dataentry/fixtures/mainscreen-thu-21-mar-1991.txt");
}

struct DateCase {
  const char* name;
  runtime::Date date;
  std::string text;
};

class TitleBarDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(TitleBarDate, HasNoLeadingZerosAndSundayIsDayZero) {
  const DateCase& c = GetParam();
  // The end steps clear the screen; the dump of the first wait holds the bar.
  std::string screen = FirstScreen(c.date);
  std::string bar = screen.substr(0, screen.find('\n'));
  const std::size_t at = bar.find(c.text);
  EXPECT_NE(at, std::string::npos) << c.text;
  // Everything before column 60 is ASCII, so the byte index is the column less one.
  EXPECT_EQ(at, 59u) << c.text;
  EXPECT_EQ(bar.substr(59 + c.text.size()), std::string(80 - 59 - c.text.size(), ' '));
  std::string attributes = screen.substr(screen.find("--\n") + 3, 160);
  EXPECT_EQ(attributes.substr(59 * 2, 2), "5F") << "the date is white on magenta";
  EXPECT_EQ(attributes.substr(78 * 2, 2), "5F") << "the bar reaches column 79";
  EXPECT_EQ(attributes.substr(79 * 2, 2), "07") << "column 80 stays black";
}

INSTANTIATE_TEST_SUITE_P(
    Dates, TitleBarDate,
    ::testing::Values(DateCase{"SundayTheThird", {1991, 3, 3, 0}, "Sun 3 Mar 1991"},
                      DateCase{"ThursdayThe21st", {1991, 3, 21, 4}, "Thu 21 Mar 1991"},
                      DateCase{"TuesdayInDecember", {2026, 12, 22, 2}, "Tue 22 Dec 2026"},
                      DateCase{"SaturdayTheNinth", {2027, 1, 9, 6}, "Sat 9 Jan 2027"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainScreen, EscEndsWithTheWholeScreenBlankInYellowOnBlack) {
  runtime::Outcome outcome{};
  FirstScreen({1991, 3, 3, 0}, &outcome);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, "");
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(CharAt(column, row), ' ') << column << "," << row;
      ASSERT_EQ(AttrAt(column, row), 0x0E) << column << "," << row;
    }
  }
  EXPECT_EQ(console::headless::CursorColumn(), 1);
  EXPECT_EQ(console::headless::CursorRow(), 1);
  EXPECT_EQ(console::TextAttr, 0x0E);
}

}  // namespace
