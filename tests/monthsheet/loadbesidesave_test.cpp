// A load beside another run's save that rewrites the month file in place sees one save or the
// other, never a mix, and takes no lock that could hold a save up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "monthsheet/MonthSheet.h"
#include "runtime/Deferred.h"
#include "runtime/ProgramEnd.h"
#include "runtime/StaleTemporaries.h"
#include "tests/support/Child.h"
#include "tests/support/HeldLocks.h"
#include "tests/support/MonthRuns.h"
#include "tests/support/TempDir.h"

namespace {

using monthsheet::Entries;
using monthsheet::InitSheet;
using monthsheet::LoadMonthFile;
using monthsheet::MonthFileBytes;

std::string Lines(char letter, int width) {
  std::string text;
  for (int n = 0; n < 12; ++n)
    text += std::string(static_cast<std::size_t>(width), letter) + "\r\n";
  return text;
}

int lookedPipe = -1;

TEST(LoadBesideSave, WaitsForAWriterAtWorkAndReadsItsWholeSave) {
  testsupport::TempDir dir;
  const std::string old = Lines('o', 71), saved = Lines('N', 30);
  // A writer at work: it holds the writers' lock and has written the first part of its save.
  dir.Write("QELMar.DAT", saved.substr(0, 100) + old.substr(100));
  const int writer = open("QELMar.DAT", O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(testsupport::HoldLock(writer, F_WRLCK), 0);
  int looked[2];
  ASSERT_EQ(pipe(looked), 0);
  lookedPipe = looked[1];
  const pid_t loader = fork();
  ASSERT_GE(loader, 0);
  if (loader == 0) {
    close(looked[0]);
    close(writer);  // the writer's lock is the parent's alone
    // The loader tells, from its first look at the lock on, that it waits.
    runtime::OnBreakCheck([] {
      if (lookedPipe >= 0 && write(lookedPipe, "w", 1) == 1) lookedPipe = -1;
    });
    InitSheet();
    testsupport::ChooseMonth("Mar");
    const runtime::Outcome outcome = runtime::Run([] { LoadMonthFile(); });
    const std::string sheet = MonthFileBytes(Entries);
    _exit(outcome.exitCode == 0 && sheet == Lines('N', 30) ? 0 : 1);
  }
  close(looked[1]);
  char byte;
  ASSERT_EQ(read(looked[0], &byte, 1), 1) << "the loader never waited";
  close(looked[0]);
  // The writer ends its save: the rest of the bytes, the cut, the lock let go.
  ASSERT_EQ(pwrite(writer, saved.data(), saved.size(), 0), static_cast<ssize_t>(saved.size()));
  ASSERT_EQ(ftruncate(writer, static_cast<off_t>(saved.size())), 0);
  close(writer);
  int status = 0;
  waitpid(loader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the load was not the whole save";
}

TEST(LoadBesideSave, AReadersLockIsNoWritersAndHoldsNoLoadUp) {
  testsupport::TempDir dir;
  dir.Write("QELMar.DAT", Lines('A', 71));
  const int reader = open("QELMar.DAT", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(testsupport::HoldLock(reader, F_RDLCK), 0);
  InitSheet();
  testsupport::ChooseMonth("Mar");
  EXPECT_EQ(testsupport::LoadToEnd().exitCode, 0);
  EXPECT_EQ(MonthFileBytes(Entries), Lines('A', 71));
  close(reader);
}

TEST(LoadBesideSave, TheLoadPutsOffRemovingAKilledRunsTemporaryFilesUntilTheFirstWait) {
  // So that neither the sheet nor the save that follows waits for a look through a large
  // directory: the program removes them when it first waits for a key.
  testsupport::TempDir dir;
  runtime::ForgetStaleTemporaryScans();
  dir.Write("QELMar.DAT", Lines('A', 71));
  dir.Write(".QELMar.DAT.Ab3dEf9H.new", "left by a killed run");
  dir.Write(".QELMar.DAT.save.Ab3dEf9H.new", "left by a killed copy");
  InitSheet();
  testsupport::ChooseMonth("Mar");
  EXPECT_EQ(testsupport::LoadToEnd().exitCode, 0);
  EXPECT_EQ(dir.List(), ".QELMar.DAT.Ab3dEf9H.new .QELMar.DAT.save.Ab3dEf9H.new QELMar.DAT");
  runtime::RunDeferredWork();  // what the console does as it first waits for a key
  EXPECT_EQ(dir.List(), "QELMar.DAT");
}

}  // namespace
