// A writer's lock that is never let go (a run stopped in its save) holds a load, a save or the
// hang-up copy up for ten seconds in all, however often each would look again; time runs on a
// virtual clock here, so the test waits for nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "monthsheet/MonthSheet.h"
#include "runtime/Locks.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/HeldLocks.h"
#include "tests/support/MonthRuns.h"
#include "tests/support/TempDir.h"

namespace {

using monthsheet::Entries;
using monthsheet::MonthFileBytes;

long long virtualNs = 0;

void UseVirtualClock() {
  virtualNs = 0;
  runtime::SetWaitClock({[] { return virtualNs / 1000000; }, [](long ns) { virtualNs += ns; }});
}

std::string Lines(char letter) {
  std::string text;
  for (int n = 0; n < 12; ++n) text += std::string(70, letter) + "]\r\n";
  return text;
}

struct HeldOn {
  const char* name;
  const char* locked;   // the file whose writers' lock the stopped run holds
  void (*body)();       // what waits for it
  const char* written;  // the file that holds the new sheet afterwards (nullptr: none)
};

void PrintTo(const HeldOn& c, std::ostream* out) {
  *out << c.name;
}

class StoppedWriter : public ::testing::TestWithParam<HeldOn> {
 protected:
  void TearDown() override { runtime::SetWaitClock({nullptr, nullptr}); }
};

TEST_P(StoppedWriter, HoldsItUpTenSecondsInAll) {
  const HeldOn& c = GetParam();
  testsupport::TempDir dir;
  dir.Write("QELMar.DAT", Lines('O'));
  dir.Write("QELMar.DAT.save", "an earlier copy");
  const pid_t holder = testsupport::HolderStoppedInItsSave(c.locked);
  ASSERT_GT(holder, 0);
  monthsheet::InitSheet();
  testsupport::ChooseMonth("Mar");
  monthsheet::FileLoaded = false;
  Entries[1] = std::string(70, 'N') + "]";
  const std::string sheet = MonthFileBytes(Entries);
  UseVirtualClock();
  const runtime::Outcome outcome = runtime::Run(c.body);
  const long long waitedMs = virtualNs / 1000000;
  testsupport::EndHolder(holder);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  EXPECT_GE(waitedMs, runtime::kMostLockWaitMs) << "it waited for the writer";
  EXPECT_LT(waitedMs, runtime::kMostLockWaitMs + 100) << "one deadline for all its waits";
  if (c.written != nullptr) {
    EXPECT_EQ(dir.Read(c.written), sheet);
  } else {
    EXPECT_TRUE(monthsheet::FileLoaded);
    EXPECT_EQ(MonthFileBytes(Entries), Lines('O')) << "the sheet the file holds";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StoppedWriter,
    ::testing::Values(HeldOn{"ALoad", "QELMar.DAT", [] { monthsheet::LoadMonthFile(); }, nullptr},
                      HeldOn{"ASave", "QELMar.DAT", [] { monthsheet::SaveMonthFile(); },
                             "QELMar.DAT"},
                      HeldOn{"AHangUpCopy", "QELMar.DAT.save", [] { monthsheet::SaveSheetCopy(); },
                             "QELMar.DAT.save"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoppedWriterThenLetGo, TheNextSaveWaitsAgainWithADeadlineOfItsOwn) {
  // The deadline belongs to one load or save: a load held up to its end leaves the save that
  // follows its own ten seconds, in which it finds the lock free and takes it.
  testsupport::TempDir dir;
  dir.Write("QELMar.DAT", Lines('O'));
  const pid_t holder = testsupport::HolderStoppedInItsSave("QELMar.DAT");
  ASSERT_GT(holder, 0);
  monthsheet::InitSheet();
  testsupport::ChooseMonth("Mar");
  UseVirtualClock();
  EXPECT_EQ(testsupport::LoadToEnd().exitCode, 0);
  testsupport::EndHolder(holder);
  virtualNs = 0;
  EXPECT_EQ(testsupport::SaveToEnd().exitCode, 0);
  EXPECT_EQ(virtualNs, 0) << "a free lock is taken at once";
  EXPECT_FALSE(runtime::LockWaitsOver());
  runtime::SetWaitClock({nullptr, nullptr});
}

}  // namespace
