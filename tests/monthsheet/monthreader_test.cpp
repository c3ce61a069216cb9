// Reading the month file: the reader's rules on small files, and the failures of a load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "monthsheet/MonthSheet.h"
#include "runtime/FilesFaults.h"
#include "tests/support/MonthRuns.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using monthsheet::BlankEntry;
using monthsheet::Entries;
using monthsheet::FileLoaded;
using monthsheet::InitSheet;

std::string Times(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

// The twelve expected entries, the given ones first, the rest empty.
std::string Sheet(std::vector<std::string> entries) {
  // Missing entries become empty strings, not blank entries: a load that opens a file empties the
  // entries it finds no line for.
  entries.resize(12);
  std::string text;
  for (std::size_t n = 0; n < 12; ++n) text += (n > 0 ? "|" : "") + entries[n];
  return text;
}

std::string Numbered(int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) text += "line " + std::to_string(n) + "\r\n";
  return text;
}

// These are the bytes of a saved blank sheet: 12 lines of 73 bytes, 876 in all.
std::string Standard() {
  std::string text;
  for (int n = 1; n <= 12; ++n) text += Times(70, ' ') + "]\r\n";
  return text;
}

// The 80 characters run from '!' to 'p' without a repeat, so a line cut at the wrong place or
// continued from the wrong byte shows up.
std::string Alphabet80() {
  std::string text;
  for (int i = 0; i < 80; ++i) text += static_cast<char>('!' + i);
  return text;
}

class MonthReader : public ::testing::Test {
 protected:
  // Armed faults outlive a test, so they are cleared before and after each one; a test that fails
  // halfway leaves none for the next.
  void SetUp() override {
    runtime::ClearFaults();
    InitSheet();
    testsupport::ChooseMonth("Mar");
  }
  void TearDown() override { runtime::ClearFaults(); }
  testsupport::TempDir dir;
};

struct FileCase {
  const char* what;
  std::string bytes;
  std::string sheet;
};

// The cases pin down the reader's rules: CR ends a line and takes one LF after it along, an LF
// elsewhere is an ordinary character, Ctrl-Z ends the file, and an entry keeps at most 71 bytes
// while the rest of its line is passed over. So "one\r\r\ntwo" has an empty second line, and
// "one\n\rtwo" keeps the LF in its first.
std::vector<FileCase> FileCases() {
  const std::string seventyOne = Times(71, 'q');
  // In the last case the first line takes 73 bytes and the 54 letters end at byte 127, so the CR
  // is byte 128 and its LF is the first byte of the next 128. In the long LF-only case 40 + 1 + 30
  // bytes make up the 71.
  return {
      {"empty file", "", Sheet({})},
      {"as written", Standard(),
       Sheet(std::vector<std::string>(12, std::string(BlankEntry.View())))},
      {"five lines", Numbered(5), Sheet({"line 1", "line 2", "line 3", "line 4", "line 5"})},
      {"80-byte line", Alphabet80() + "\r\nnext\r\n", Sheet({Alphabet80().substr(0, 71), "next"})},
      {"72 bytes then CR", seventyOne + "Z\rnext\r\n", Sheet({seventyOne, "next"})},
      {"71 bytes exactly", seventyOne + "\r\nnext\r\n", Sheet({seventyOne, "next"})},
      {"3-byte line", "abc\r\n", Sheet({"abc"})},
      {"Ctrl-Z at the tenth character of line 3", "one\r\ntwo\r\n123456789\x1arest\r\nfour\r\n",
       Sheet({"one", "two", "123456789"})},
      {"Ctrl-Z first", "\x1aone\r\ntwo\r\n", Sheet({})},
      {"Ctrl-Z between CR and LF", "one\r\x1a\ntwo\r\n", Sheet({"one"})},
      {"LF-only lines", "one\ntwo\nthree\n", Sheet({"one\ntwo\nthree\n"})},
      {"long LF-only file", Numbered(0) + std::string(40, 'a') + "\n" + std::string(40, 'b') + "\n",
       Sheet({std::string(40, 'a') + "\n" + std::string(30, 'b')})},
      {"CR-only lines", "one\rtwo\rthree\r", Sheet({"one", "two", "three"})},
      {"CR CR LF", "one\r\r\ntwo\r\n", Sheet({"one", "", "two"})},
      {"LF CR", "one\n\rtwo", Sheet({"one\n", "two"})},
      {"small letters", "small letters stay\r\n", Sheet({"small letters stay"})},
      {"control and high bytes", "\x01\x7f\xff\t]\r\n", Sheet({"\x01\x7f\xff\t]"})},
      {"fifteen lines", Numbered(15),
       Sheet({"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8",
              "line 9", "line 10", "line 11", "line 12"})},
      {"no line end at the end", "one\r\ntwo", Sheet({"one", "two"})},
      {"CR as the last byte", "one\r", Sheet({"one"})},
      {"CR and LF on both sides of a 128-byte read",
       Times(70, 'a') + "]\r\n" + Times(54, 'b') + "\r\nc\r\n",
       Sheet({Times(70, 'a') + "]", Times(54, 'b'), "c"})},
  };
}

class MonthFiles : public MonthReader, public ::testing::WithParamInterface<FileCase> {};

TEST_P(MonthFiles, AreReadByTheRules) {
  const FileCase& c = GetParam();
  dir.Write("QELMar.DAT", c.bytes);
  const runtime::Outcome outcome = testsupport::LoadToEnd();
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, "");
  // Even an empty file counts as loaded, because the flag tells that the file was opened, not that
  // it held lines.
  EXPECT_TRUE(FileLoaded);
  EXPECT_EQ(testsupport::SheetText(), c.sheet);
  for (int n = 1; n <= 12; ++n) EXPECT_LE(Entries[n].length, 71);
}

INSTANTIATE_TEST_SUITE_P(Files, MonthFiles, ::testing::ValuesIn(FileCases()),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

struct UnopenedCase {
  const char* what;
  // The names are relative, so this must run while the test's directory is the current one.
  int (*make)();  // 0 once the case is made
};

const UnopenedCase kUnopened[] = {
    {"no file", [] { return 0; }},
    {"a directory of that name", [] { return mkdir("QELMar.DAT", 0755); }},
    {"a link to nowhere", [] { return symlink("nowhere/QELMar.DAT", "QELMar.DAT"); }},
    {"another month's file only",
     [] { return close(open("QELApr.DAT", O_WRONLY | O_CREAT, 0644)); }},
    // Neither may hang the reader: a pipe with no writer, a device that never ends.
    {"a named pipe of that name", [] { return mkfifo("QELMar.DAT", 0644); }},
    {"a link to an endless device", [] { return symlink("/dev/zero", "QELMar.DAT"); }},
};

class UnopenedFile : public MonthReader, public ::testing::WithParamInterface<UnopenedCase> {};

TEST_P(UnopenedFile, LeavesTheSheetAsItWasSilently) {
  // The entries get text that is neither blank nor empty, so a load that cleared the sheet before
  // failing to open the file would be noticed.
  for (int n = 1; n <= 12; ++n) Entries[n] = "kept " + std::to_string(n);
  const std::string before = testsupport::SheetText();
  ASSERT_EQ(GetParam().make(), 0);
  const runtime::Outcome outcome = testsupport::LoadToEnd();
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, "");
  EXPECT_FALSE(FileLoaded);
  EXPECT_EQ(testsupport::SheetText(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, UnopenedFile, ::testing::ValuesIn(kUnopened),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

TEST_F(MonthReader, NoFreeFileHandleLeavesTheSheetBlank) {
  dir.Write("QELMar.DAT", "a line\r\n");
  // The lowered limit would stay with the whole test process, so the load runs in a child.
  const runtime::Outcome outcome = testsupport::RunToEndInChild(
      [] {
        // The limit is one more than the highest descriptor allowed. With 0 to 5 open the lowest
        // free one is 6, and a limit of 6 leaves no number for a new file.
        int lowestFree = 0;
        while (fcntl(lowestFree, F_GETFD) != -1) ++lowestFree;
        const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        setrlimit(RLIMIT_NOFILE, &limit);
      },
      [] {
        // The exit code is 0 if nothing was loaded and entry 1 is still blank, 1 if a file counts
        // as loaded, and 2 if entry 1 has changed.
        monthsheet::LoadMonthFile();
        // Tell the parent what the child's sheet looks like through the exit code.
        runtime::Halt(monthsheet::FileLoaded ? 1 : (Entries[1] == BlankEntry ? 0 : 2));
      });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, "");
}

TEST_F(MonthReader, AReadFailureAfterTheOpenIsARunTimeError) {
  // The file is read in blocks of 64 KiB: a second read comes only past the first block.
  for (int failingRead : {1, 2}) {
    SCOPED_TRACE(failingRead);
    // The standard sheet fits into one block. The 100000 bytes without a CR run past 65536, so the
    // first line cannot end before a second read.
    dir.Write("QELMar.DAT", failingRead == 1 ? Standard() : std::string(100000, 'x') + Standard());
    runtime::InjectFault(runtime::FileStep::kRead, failingRead, EIO);
    const runtime::Outcome outcome = testsupport::LoadToEnd();
    EXPECT_EQ(outcome.exitCode, 161);
    // Only the first 25 characters are compared, up to the "0031" that opens the place; what
    // follows it is left open.
    EXPECT_EQ(outcome.report.substr(0, 25), "Runtime error 161 at 0031");
    EXPECT_TRUE(FileLoaded);
    runtime::ClearFaults();
  }
}

TEST_F(MonthReader, AHugeLineWithoutCRIsPassedInLargeBlocks) {
  // 4 MiB and no CR: entry 1 gets the first 71 bytes, the rest is one line passed to its end in
  // at most 64 reads of 64 KiB and the one that finds the end; a fault armed for a later read
  // never fires.
  dir.Write("QELMar.DAT", std::string(4 << 20, 'x'));
  // 4 MiB are 64 blocks, and read 65 finds the end. Blocks of 32 KiB would need 128 reads, reach
  // the fault and end with 161.
  runtime::InjectFault(runtime::FileStep::kRead, 66, EIO);
  const runtime::Outcome outcome = testsupport::LoadToEnd();
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  EXPECT_EQ(std::string(Entries[1].View()), std::string(71, 'x'));
  // The file is over before a second line begins, so entry 2 is empty rather than blank.
  EXPECT_EQ(Entries[2].length, 0);
}

TEST_F(MonthReader, NothingPastTheTwelfthLineIsRead) {
  dir.Write("QELMar.DAT", Standard() + std::string(1 << 20, 'y'));
  // The twelve lines take 876 bytes of the first block. Looking for the end of the file would take
  // a second read, which fails here.
  runtime::InjectFault(runtime::FileStep::kRead, 2, EIO);
  const runtime::Outcome outcome = testsupport::LoadToEnd();
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  EXPECT_TRUE(FileLoaded);
}

// The hook is a lambda without captures, so its count has to live outside the test.
int breakChecks = 0;

TEST_F(MonthReader, ABreakActsBetweenTheBlocksOfALongLoad) {
  // The console's check ends the program when a Ctrl-C or an ending signal is pending; here
  // one is pending from the third block on.
  dir.Write("QELMar.DAT", std::string(1 << 20, 'x'));
  // 1 MiB is 16 blocks, so a halt at the third check comes well before the load could end by
  // itself.
  breakChecks = 0;
  runtime::OnBreakCheck([] {
    if (++breakChecks == 3) runtime::Halt(255);
  });
  const runtime::Outcome outcome = testsupport::LoadToEnd();
  // The hook is taken out before the checks, so that no later test halts through it.
  runtime::OnBreakCheck(nullptr);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(breakChecks, 3);
}

}  // namespace
