// Ctrl-Z (byte 26) is a key that does nothing, in every state of dataentry: the month selector
// changes nothing, the editor does nothing, the help pages and the file manager wait on, and
// the swap pop-up's line input ignores it. Each state is run twice, with and without Ctrl-Z
// typed there; the user sees the same screens, the same tones and the same files.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "console/headless/Headless.h"
#include "dataentry/Program.h"
#include "runtime/ProgramEnd.h"
#include "runtime/SystemDate.h"
#include "tests/support/DataentryHarness.h"
#include "tests/support/ExtendedKeys.h"
#include "tests/support/TempDir.h"

namespace {

namespace keys = console::keys;

using console::headless::Headless;
using testsupport::Ext;
using testsupport::kF1;
using testsupport::kF2;
using testsupport::kF3;
using testsupport::kRight;
using testsupport::kUp;

// What the user saw and was left with after one whole run.
struct Seen {
  std::vector<std::string> screens;  // every screen the program waited on, repeats left out
  std::vector<std::string> cells;    // the same without the cursor
  std::string tones;
  runtime::Outcome outcome{};
  std::string files;  // the directory's names and the bytes of each file
};

// Runs dataentry in a fresh directory: `before`, a pause, then `typed` (if any) and a pause,
// then `after`. The pauses are the same whether or not anything is typed, so both runs keep
// the same time.
Seen RunDataentry(const std::string& before, const std::string& typed, const std::string& after) {
  testsupport::TempDir dir;
  dir.Write("QELMar.DAT", testsupport::MonthFile(testsupport::FullEntry("MARCH")));
  Headless& h = console::headless::InstallHeadless();
  Seen seen;
  h.OnShow([&seen] {
    const std::string cells = console::headless::Dump();
    if (seen.cells.empty() || seen.cells.back() != cells) seen.cells.push_back(cells);
    std::string screen = cells;
    screen += "cursor " + std::to_string(console::headless::CursorColumn()) + "," +
              std::to_string(console::headless::CursorRow());
    if (seen.screens.empty() || seen.screens.back() != screen) seen.screens.push_back(screen);
  });
  h.Keys(before).Pause(50).Keys(typed).Pause(50).Keys(after);
  seen.outcome = runtime::Run(dataentry::Program);
  for (const auto& tone : h.Tones()) {
    seen.tones += std::to_string(tone.hz) + "Hz " + std::to_string(tone.lengthMs) + "ms;";
  }
  seen.files = dir.List();
  for (const char* name : {"QELJan.DAT", "QELMar.DAT"}) {
    if (dir.Exists(name)) seen.files += std::string("\n") + name + ":" + dir.Read(name);
  }
  return seen;
}

// From the editor: the file manager, up to "Quit QEL Data" (the highlight wraps), Enter.
const std::string kQuit = kF2 + kUp + "\r";
// To March, where the month file is, and into the editor.
const std::string kToMarch = kRight + kRight + "\r";

struct State {
  const char* name;
  std::string before;  // the keys that reach the state
  std::string after;   // the keys that end the run from there
  // The file manager redraws its options on every key it does not act on, which leaves the
  // cursor after the last option drawn: there Ctrl-Z is compared with such a key.
  std::string likeKey = "";
};

void PrintTo(const State& s, std::ostream* os) {
  *os << s.name;
}

const State kStates[] = {
    {"MonthSelectorOnJan", "", kToMarch + kQuit},
    {"MonthSelectorOnMar", kRight + kRight, "\r" + kQuit},
    {"SelectorHelpPage", kF1, " " + kToMarch + kQuit},
    {"EditorAtTheStart", kToMarch, kQuit},
    {"EditorAfterTyping", kToMarch + "ab" + kUp, "c" + kQuit},
    {"EditorHelpPage", kToMarch + kF1, " " + kQuit},
    {"FileManager", kToMarch + kF2, std::string(1, keys::kSpace) + kQuit, "x"},
    {"FileManagerOnQuit", kToMarch + kF2 + kUp, "\r", "x"},
    {"EditorAfterSaving", kToMarch + "x" + kF2 + "\r", kQuit},
    {"SwapFirstLineNumber", kToMarch + kF3, "1\r12\r" + kQuit},
    {"SwapTypingALineNumber", kToMarch + kF3 + "1", "\r12\r" + kQuit},
    {"SwapSecondLineNumber", kToMarch + kF3 + "1\r", "12\r" + kQuit},
    {"SwapAfterARefusedNumber", kToMarch + kF3 + "13\r", "2\r3\r" + kQuit},
};

class CtrlZ : public ::testing::TestWithParam<State> {
 protected:
  void SetUp() override { runtime::SetDateForTests(runtime::Date{1991, 3, 21, 4}); }
  void TearDown() override { runtime::SetDateForTests(std::nullopt); }
};

TEST_P(CtrlZ, ChangesNothing) {
  const State& s = GetParam();
  const Seen without = RunDataentry(s.before, s.likeKey, s.after);
  const Seen with = RunDataentry(s.before, std::string(1, keys::kCtrlZ), s.after);
  ASSERT_EQ(without.outcome.exitCode, 0) << "the run without Ctrl-Z ends normally";
  // Not one cell changes, whatever the state.
  EXPECT_EQ(with.cells, RunDataentry(s.before, "", s.after).cells);
  EXPECT_EQ(with.outcome.exitCode, 0);
  EXPECT_EQ(with.outcome.report, "");
  EXPECT_EQ(with.screens.size(), without.screens.size());
  for (std::size_t k = 0; k < with.screens.size() && k < without.screens.size(); ++k) {
    EXPECT_EQ(with.screens[k], without.screens[k]) << "screen " << k;
  }
  EXPECT_EQ(with.tones, without.tones);
  EXPECT_EQ(with.files, without.files);
}

INSTANTIATE_TEST_SUITE_P(EveryState, CtrlZ, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

// The runs above compare like with like; this one makes sure a key typed in the same place does
// show, so that the comparison can fail.
TEST_F(CtrlZ, AKeyThatActsChangesTheScreensSeen) {
  const Seen without = RunDataentry(kToMarch, "", kQuit);
  const Seen typed = RunDataentry(kToMarch, "z", kQuit);
  EXPECT_NE(typed.screens, without.screens);
}

}  // namespace
