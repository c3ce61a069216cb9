// The terminal's reports of its modes, and the bytes that give each mode back as found.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/Modes.h"

namespace console::terminal {
namespace {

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
  EXPECT_EQ(TakeModeReport(c.reply, found), c.isReport);
  EXPECT_EQ(found.autowrap, c.autowrap);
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

TEST(GiveBackModes, EachAsReportedOrItsUsualState) {
  const std::string keypadOff = "\x1b[?1l\x1b>";
  EXPECT_EQ(GiveBackModesBytes(FoundModes{}, false, keypadOff), "\x1b[?7h\x1b[?25h\x1b[?1l\x1b>");
  FoundModes found;
  found.autowrap = ModeState::kReset;
  found.cursorVisible = ModeState::kReset;
  found.cursorKeys = ModeState::kSet;
  found.keypad = ModeState::kSet;
  EXPECT_EQ(GiveBackModesBytes(found, true, keypadOff),
            "\x1b[?1036l\x1b[?7l\x1b[?25l\x1b[?1l\x1b>\x1b[?1h\x1b=");
  // A terminal whose entry has no keypad modes keeps its keypad untouched.
  EXPECT_EQ(GiveBackModesBytes(found, false, ""), "\x1b[?7l\x1b[?25l");
}

TEST(TakeModes, TheQuestionsComeBeforeTheChanges) {
  const std::string bytes = TakeModesBytes("\x1b[?1h\x1b=", true);
  EXPECT_EQ(bytes.find(kModeQuestions), 0u);
  // The keypad's application mode (ESC =) is left out of the transmit string.
  EXPECT_EQ(bytes.substr(kModeQuestions.size()), "\x1b[?1049h\x1b[?7l\x1b[?1h");
  EXPECT_EQ(TakeModesBytes("\x1b=", false), "\x1b[?1049h\x1b[?7l");  // urxvt's
  EXPECT_EQ(TakeModesBytes("", false), "\x1b[?1049h\x1b[?7l");
}

}  // namespace
}  // namespace console::terminal
