// The terminal's reports of its modes, and the bytes, made from the one table of modes, that
// take the terminal and give each mode back as found.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/KeyDecoder.h"
#include "console/terminal/Modes.h"

namespace console::terminal {
namespace {

// A reply as the decoder parses it (an empty sequence when it is no reply).
Sequence Parsed(const std::string& reply) {
  const Decoded d = DecodeKeys(reply, 100);
  for (const KeyEvent& e : d.events) {
    if (e.kind == KeyEvent::kReply) return e.answer;
  }
  return {};
}

struct ReportCase {
  const char* name;
  const char* reply;
  bool isReport;
  ModeState autowrap;  // what the report leaves autowrap at
};

class ModeReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ModeReport, IsTakenOnlyWhenWhole) {
  const ReportCase& c = GetParam();
  FoundModes found;
  std::string sendNow;
  EXPECT_EQ(TakeModeReport(Parsed(c.reply), found, sendNow), c.isReport);
  EXPECT_EQ(found.Of(7), c.autowrap);
  EXPECT_EQ(sendNow, "");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ModeReport,
    ::testing::Values(ReportCase{"set", "\x1b[?7;1$y", true, ModeState::kSet},
                      ReportCase{"reset", "\x1b[?7;2$y", true, ModeState::kReset},
                      ReportCase{"setForGood", "\x1b[?7;3$y", true, ModeState::kSet},
                      ReportCase{"resetForGood", "\x1b[?7;4$y", true, ModeState::kReset},
                      ReportCase{"unknownToTheTerminal", "\x1b[?7;0$y", true, ModeState::kUnknown},
                      ReportCase{"anotherMode", "\x1b[?1000;1$y", true, ModeState::kUnknown},
                      ReportCase{"noState", "\x1b[?7$y", false, ModeState::kUnknown},
                      ReportCase{"anAnsiModesReport", "\x1b[7;1$y", false, ModeState::kUnknown},
                      ReportCase{"notANumber", "\x1b[?7;x$y", false, ModeState::kUnknown},
                      ReportCase{"keyboardProtocolFlags", "\x1b[?1u", false, ModeState::kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModeReport, AltAsAnEscPrefixIsSwitchedOnOnlyWhereReportedOff) {
  FoundModes found;
  std::string sendNow;
  ASSERT_TRUE(TakeModeReport(Parsed("\x1b[?1036;1$y"), found, sendNow));
  EXPECT_EQ(sendNow, "");
  ASSERT_TRUE(TakeModeReport(Parsed("\x1b[?1036;2$y"), found, sendNow));
  EXPECT_EQ(sendNow, "\x1b[?1036h");
  ASSERT_TRUE(TakeModeReport(Parsed("\x1b[?1036;2$y"), found, sendNow));
  EXPECT_EQ(sendNow, "\x1b[?1036h") << "once";
  EXPECT_EQ(GiveBackModesBytes(found, ""),
            "\x1b[?1036l\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[?7h\x1b[?25h");
  // A report that comes while nothing can be sent sets nothing, so nothing is reset at the end.
  FoundModes away;
  std::string none;
  ASSERT_TRUE(TakeModeReport(Parsed("\x1b[?1036;2$y"), away, none, false));
  EXPECT_EQ(none, "");
  EXPECT_EQ(GiveBackModesBytes(away, ""), "\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[?7h\x1b[?25h");
}

// Each mode is put back on the alternate screen; the screen's own modes (autowrap, the cursor
// shown) once more on the main screen, for a terminal that keeps them with each screen.
TEST(GiveBackModes, EachAsReportedOrItsUsualState) {
  const std::string keypadOff = "\x1b[?1l\x1b>";
  EXPECT_EQ(GiveBackModesBytes(FoundModes{}, keypadOff),
            "\x1b[?7h\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l\x1b[?7h\x1b[?25h");
  FoundModes found;
  std::string sendNow;
  for (const char* report :
       {"\x1b[?1036;2$y", "\x1b[?7;2$y", "\x1b[?25;2$y", "\x1b[?1;1$y", "\x1b[?66;1$y"}) {
    ASSERT_TRUE(TakeModeReport(Parsed(report), found, sendNow)) << report + 1;
  }
  EXPECT_EQ(GiveBackModesBytes(found, keypadOff),
            "\x1b[?1036l\x1b[?7l\x1b[?25l\x1b[?1l\x1b>\x1b[?1h\x1b=\x1b[?1049l\x1b[?7l\x1b[?25l");
  // A terminal whose entry has no keypad modes keeps its keypad untouched.
  EXPECT_EQ(GiveBackModesBytes(found, ""),
            "\x1b[?1036l\x1b[?7l\x1b[?25l\x1b[?1049l\x1b[?7l\x1b[?25l");
}

// The alternate screen first: a question the terminal shows as text shows there, and a mode
// changed there comes back with the main screen in a terminal that keeps it with each screen.
TEST(TakeModes, TheAlternateScreenThenTheQuestionsThenTheChanges) {
  EXPECT_EQ(ModeQuestions(), "\x1b[?1036$p\x1b[?7$p\x1b[?25$p\x1b[?1$p\x1b[?66$p\x1b[?1049$p");
  const std::string bytes = TakeModesBytes("\x1b[?1h\x1b=", true);
  const std::string screen = "\x1b[?1049h";
  ASSERT_EQ(bytes.substr(0, screen.size() + ModeQuestions().size()), screen + ModeQuestions());
  // The keypad's application mode (ESC =) is left out of the transmit string.
  EXPECT_EQ(bytes.substr(screen.size() + ModeQuestions().size()), "\x1b[?7l\x1b[?1h");
  EXPECT_EQ(TakeModesBytes("\x1b=", false), "\x1b[?1049h\x1b[?7l");  // urxvt's
}

// What the terminal says of the alternate screen, asked once it was entered.
struct ScreenCase {
  const char* name;
  const char* reply;  // empty: no answer
  ScreenReport report;
};

class AlternateScreenReport : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AlternateScreenReport, TellsWhetherTheUsersScreenComesBack) {
  const ScreenCase& c = GetParam();
  FoundModes found;
  std::string sendNow;
  if (*c.reply != 0) {
    ASSERT_TRUE(TakeModeReport(Parsed(c.reply), found, sendNow));
  }
  EXPECT_EQ(found.alternateScreen, c.report);
  EXPECT_EQ(found.Of(7), ModeState::kUnknown) << "no other mode's report";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AlternateScreenReport,
    ::testing::Values(ScreenCase{"shown", "\x1b[?1049;1$y", ScreenReport::kShown},
                      ScreenCase{"stayedOnItsOneScreen", "\x1b[?1049;2$y", ScreenReport::kNotShown},
                      ScreenCase{"noSuchMode", "\x1b[?1049;0$y", ScreenReport::kNotShown},
                      ScreenCase{"noAnswer", "", ScreenReport::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console::terminal
