// Writing the month file: its exact bytes, and save then load giving the same sheet back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "monthsheet/MonthSheet.h"
#include "runtime/FilesFaults.h"
#include "tests/support/MonthRuns.h"
#include "tests/support/TempDir.h"

namespace {

using monthsheet::BlankEntry;
using monthsheet::Entries;
using monthsheet::Entry;
using monthsheet::FileLoaded;
using monthsheet::InitSheet;
using monthsheet::MonthFileBytes;

// Each test gets its own directory, a blank sheet and March as the month, so its saves and loads
// go to QELMar.DAT there. The directory is a member and therefore exists before SetUp runs. Faults
// are cleared first, so that none set by an earlier test can make a save fail.
class MonthWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::ClearFaults();
    InitSheet();
    testsupport::ChooseMonth("Mar");
  }
  // A failed ASSERT here leaves only this helper, and the calling test goes on to its own checks.
  void SaveExpectingSuccess() {
    const runtime::Outcome outcome = testsupport::SaveToEnd();
    ASSERT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(outcome.report, "");
  }
  testsupport::TempDir dir;
};

TEST_F(MonthWriter, ABlankSheetIsTwelveLinesOf876Bytes) {
  SaveExpectingSuccess();
  std::string expected;
  // Each line is 70 blanks, the bracket, CR and LF, 73 bytes in all, and 12 times 73 is 876.
  for (int n = 1; n <= 12; ++n) expected += std::string(70, ' ') + "]\r\n";
  const std::string bytes = dir.Read("QELMar.DAT");
  EXPECT_EQ(bytes.size(), 876u);
  EXPECT_EQ(bytes, expected);
  // The save leaves no other file beside the month file.
  EXPECT_EQ(dir.List(), "QELMar.DAT");
}

TEST_F(MonthWriter, EachLineIsTheEntrysBytesAndCrLf) {
  Entries[1] = "HELLO WORLD!" + std::string(58, ' ') + "]";
  Entries[2] = "abc";
  Entries[3] = "";
  Entries[4] = "small letters stay small";
  // The length is given so that exactly these three bytes are taken. The lone line feed among them
  // must be written as it is, with no CR added.
  Entries[5] = std::string("\x01\x0a\xff", 3);
  SaveExpectingSuccess();
  std::string expected = "HELLO WORLD!" + std::string(58, ' ') + "]\r\n" + "abc\r\n" + "\r\n" +
                         "small letters stay small\r\n" + "\x01\x0a\xff\r\n";
  for (int n = 6; n <= 12; ++n) expected += std::string(70, ' ') + "]\r\n";
  EXPECT_EQ(dir.Read("QELMar.DAT"), expected);
}

TEST_F(MonthWriter, SaveThenLoadGivesTheSameEntriesForRandomSheets) {
  // The fixed seed makes a failing sheet come up again in the next run.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> length(0, 71);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int sheet = 0; sheet < 200; ++sheet) {
    std::size_t total = 0;
    for (int n = 1; n <= 12; ++n) {
      std::string text;
      // Every fourth sheet has all its entries at the full 71 characters, a length that chance
      // alone would seldom give to a whole sheet.
      const int size = sheet % 4 == 0 ? 71 : length(random);
      while (static_cast<int>(text.size()) < size) {
        const int b = byte(random);
        if (b != 13 && b != 26) text += static_cast<char>(b);  // the two bytes a line cannot hold
      }
      Entries[n] = text;
      total += text.size() + 2;
    }
    const std::string saved = testsupport::SheetText();
    SaveExpectingSuccess();
    ASSERT_EQ(dir.Read("QELMar.DAT").size(), total);
    // Blanks the entries, so that what is compared below can only have come from the file. The
    // chosen month survives this, and the load finds the same file.
    InitSheet();
    const runtime::Outcome outcome = testsupport::LoadToEnd();
    ASSERT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(testsupport::SheetText(), saved) << "sheet " << sheet;
  }
  EXPECT_EQ(dir.List(), "QELMar.DAT");
}

TEST_F(MonthWriter, AFileOfFifteenLinesIsSavedAsTwelve) {
  std::string bytes;
  for (int n = 1; n <= 15; ++n) bytes += "line " + std::to_string(n) + "\r\n";
  dir.Write("QELMar.DAT", bytes);
  ASSERT_EQ(testsupport::LoadToEnd().exitCode, 0);
  SaveExpectingSuccess();
  std::string expected;
  for (int n = 1; n <= 12; ++n) expected += "line " + std::to_string(n) + "\r\n";
  EXPECT_EQ(dir.Read("QELMar.DAT"), expected);
}

TEST_F(MonthWriter, SaveAfterRedoFromStartWritesABlankSheetOverTheOldFile) {
  dir.Write("QELMar.DAT", "old line\r\n");
  ASSERT_EQ(testsupport::LoadToEnd().exitCode, 0);
  ASSERT_TRUE(FileLoaded);
  InitSheet();
  // A blanked sheet still counts as loaded, and the save that follows replaces the old file's 10
  // bytes with a full blank sheet.
  EXPECT_TRUE(FileLoaded);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "old line\r\n");  // "Redo from Start" writes nothing
  SaveExpectingSuccess();
  EXPECT_EQ(dir.Read("QELMar.DAT").size(), 876u);
}

TEST(MonthFileBytes, AreEachEntrysCharactersAndCrLfWhateverTheLengths) {
  // Entries are numbered from 1, so element 0 is left unused.
  Entry entries[monthsheet::kLines + 1];
  for (int n = 1; n <= 12; ++n) entries[n] = BlankEntry;
  EXPECT_EQ(MonthFileBytes(entries).size(), 876u);
  entries[1] = "";
  entries[2] = "abc";
  // A full entry without the closing bracket shows that the bracket is part of the entry's text
  // and is not added in writing.
  entries[12] = std::string(71, 'Z');
  std::string expected = "\r\nabc\r\n";
  for (int n = 3; n <= 11; ++n) expected += std::string(70, ' ') + "]\r\n";
  expected += std::string(71, 'Z') + "\r\n";
  EXPECT_EQ(MonthFileBytes(entries), expected);
}

}  // namespace
