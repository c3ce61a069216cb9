// The sheet in memory: the grid, the blank entry, InitSheet and the month file's name.
#include "monthsheet/MonthSheet.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/MonthRuns.h"

namespace {

using monthsheet::BlankEntry;
using monthsheet::BuildMonthFileName;
using monthsheet::Entries;
using monthsheet::FileLoaded;
using monthsheet::InitSheet;
using monthsheet::MonthFileName;
using monthsheet::MonthGrid;
using monthsheet::SelectedMonth;
using monthsheet::ShortString;

TEST(MonthSheet, BlankEntryIsSeventyBlanksAndABracket) {
  EXPECT_EQ(BlankEntry.length, 71);
  EXPECT_EQ(BlankEntry.View(), std::string(70, ' ') + "]");
}

TEST(MonthSheet, InitSheetSetsTheGridAndBlanksEveryEntryAndNothingElse) {
  // Month, flag and entries all get values other than the starting ones, so that what InitSheet
  // resets can be told from what it must leave alone.
  testsupport::ChooseMonth("Mar");
  FileLoaded = true;
  for (int n = 1; n <= 12; ++n) Entries[n] = "line " + std::to_string(n);
  InitSheet();
  EXPECT_EQ(MonthGrid[1].View(), "JanFebMarApr");
  EXPECT_EQ(MonthGrid[2].View(), "MayJunJulAug");
  EXPECT_EQ(MonthGrid[3].View(), "SepOctNovDec");
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(Entries[n], BlankEntry) << n;
  EXPECT_EQ(std::string(SelectedMonth, 3), "Mar");
  EXPECT_EQ(MonthFileName.View(), "QELMar.DAT");
  EXPECT_TRUE(FileLoaded);
}

TEST(MonthSheet, TheFileNameOfEveryGridCellHasTenCharacters) {
  InitSheet();
  const char* names[] = {"QELJan.DAT", "QELFeb.DAT", "QELMar.DAT", "QELApr.DAT",
                         "QELMay.DAT", "QELJun.DAT", "QELJul.DAT", "QELAug.DAT",
                         "QELSep.DAT", "QELOct.DAT", "QELNov.DAT", "QELDec.DAT"};
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 4; ++column) {
      // Grid rows and their characters count from 1, and a cell is three characters wide. Row 2,
      // column 3 starts at character 3 * 3 - 2 = 7 of "MayJunJulAug", which gives "Jul"; its month
      // number is 4 * 1 + 3 = 7, so names[6] is expected.
      for (int i = 0; i < 3; ++i) SelectedMonth[i] = MonthGrid[row].At(3 * column - 2 + i);
      // The flag is set in each round to show that building a name clears it: a newly chosen month
      // has no loaded file yet.
      FileLoaded = true;
      BuildMonthFileName();
      const int month = 4 * (row - 1) + column;
      EXPECT_EQ(MonthFileName.View(), names[month - 1]);
      // "QEL", the three letters and ".DAT" make 10.
      EXPECT_EQ(MonthFileName.length, 10);
      EXPECT_FALSE(FileLoaded);
    }
  }
}

struct KeptCase {
  const char* name;
  std::string value;
  std::string kept;
};

class ShortString10 : public ::testing::TestWithParam<KeptCase> {};

// A value that is too long is cut without an error, and the length is that of the kept part: the
// 11 characters of "0123456789X" become 10.
TEST_P(ShortString10, KeepsTheFirstCharactersOfALongerValue) {
  ShortString<10> text(GetParam().value);
  EXPECT_EQ(text.View(), GetParam().kept);
  EXPECT_EQ(text.length, GetParam().kept.size());
}

INSTANTIATE_TEST_SUITE_P(Table, ShortString10,
                         ::testing::Values(KeptCase{"Empty", "", ""},
                                           KeptCase{"Shorter", "abc", "abc"},
                                           KeptCase{"Full", "0123456789", "0123456789"},
                                           KeptCase{"OneTooLong", "0123456789X", "0123456789"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
