// A hang-up or a shutdown keeps the sheet's changes not saved in QEL<Mon>.DAT.save: every way
// the sheet changes counts, a save clears it, and the month file itself is never written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Program.h"
#include "monthsheet/MonthSheet.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/DataentryHarness.h"
#include "tests/support/ExtendedKeys.h"
#include "tests/support/HeldLocks.h"

namespace {

namespace keys = console::keys;
using testsupport::Ext;
using testsupport::kF2;

struct Case {
  const char* name;
  std::string keys;  // in the editor, after Enter has chosen January
  bool copy;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class HangUpCopy : public testsupport::DataentryTest, public ::testing::WithParamInterface<Case> {};
class HangUpCopyEnd : public testsupport::DataentryTest {};

TEST_P(HangUpCopy, IsWrittenOnlyForChangesNotSaved) {
  const Case& c = GetParam();
  dir->Write("QELJan.DAT", testsupport::MonthFile(testsupport::FullEntry("OLD NOTE")));
  h->Keys("\r" + c.keys);
  // Once every key has been taken and the program waits again, the terminal hangs up.
  h->OnShow([this] {
    if (h->KeysLeft() == 0) console::RequestHangUp();
  });
  const runtime::Outcome outcome = runtime::Run(dataentry::Program);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(dir->Exists("QELJan.DAT.save"), c.copy);
  if (c.copy) {
    std::string sheet;
    for (int n = 1; n <= 12; ++n) sheet += std::string(monthsheet::Entries[n].View()) + "\r\n";
    EXPECT_EQ(dir->Read("QELJan.DAT.save"), sheet);
    EXPECT_EQ(dir->Read("QELJan.DAT"), testsupport::MonthFile(testsupport::FullEntry("OLD NOTE")))
        << "the month file itself is not written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HangUpCopy,
    ::testing::Values(Case{"NothingChanged", "", false}, Case{"ACharacterTyped", "x", true},
                      Case{"ABackspace", "\b", true}, Case{"ALineCleared", Ext(keys::kF10), true},
                      Case{"TwoLinesSwapped", Ext(keys::kF3) + "1\r12\r", true},
                      Case{"RedoFromStart", kF2 + Ext(keys::kDown) + "\r", true},
                      Case{"TypedThenSaved", "x" + kF2 + "\r", false},
                      Case{"OnlyCursorKeys", Ext(keys::kUp) + Ext(keys::kHome), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Another writer holds the copy's lock, and a second hang-up arrives at every look while the
// copy waits for it: the program ends there, leaving nothing half-made.
int lockHolder = -1;

TEST_F(HangUpCopyEnd, ASecondHangUpEndsTheWaitForALock) {
  dir->Write("QELJan.DAT.save", "another writer's copy");
  lockHolder = open("QELJan.DAT.save", O_RDWR | O_CLOEXEC);
  ASSERT_GE(lockHolder, 0);
  ASSERT_EQ(testsupport::HoldLock(lockHolder, F_WRLCK), 0);
  h->Keys("\rx");
  h->OnShow([this] {
    if (h->KeysLeft() != 0) return;
    console::RequestHangUp();
    runtime::OnBreakCheck([] {
      console::RequestHangUp();
      console::CheckBreak();
    });
  });
  const runtime::Outcome outcome = runtime::Run(dataentry::Program);
  runtime::OnBreakCheck(nullptr);
  close(lockHolder);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(dir->Read("QELJan.DAT.save"), "another writer's copy");
  EXPECT_EQ(dir->List(), "QELJan.DAT.save") << "nothing half-made beside it";
}

}  // namespace
