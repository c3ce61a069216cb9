// Month files from machines that do not tell letter case apart.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "monthsheet/MonthSheet.h"
#include "tests/support/MonthRuns.h"
#include "tests/support/TempDir.h"

namespace {

using monthsheet::Entries;
using monthsheet::FileLoaded;
using monthsheet::InitSheet;
using monthsheet::MonthFileName;

class MonthLookup : public ::testing::Test {
 protected:
  // The sheet starts blank and the built name is QELMar.DAT, so each test decides only which
  // spellings exist on disk.
  void SetUp() override {
    InitSheet();
    testsupport::ChooseMonth("Mar");
  }
  testsupport::TempDir dir;
};

TEST_F(MonthLookup, AFileInCapitalsIsReadAndSavedUnderItsOwnName) {
  dir.Write("QELMAR.DAT", "FROM A PC\r\n");
  ASSERT_EQ(testsupport::LoadToEnd().exitCode, 0);
  EXPECT_TRUE(FileLoaded);
  EXPECT_EQ(Entries[1].View(), "FROM A PC");
  // The lookup leaves the built name alone; the spelling found on disk is used for the file only.
  EXPECT_EQ(MonthFileName.View(), "QELMar.DAT");
  Entries[2] = "ADDED";
  ASSERT_EQ(testsupport::SaveToEnd().exitCode, 0);
  EXPECT_EQ(dir.List(), "QELMAR.DAT");
  // 18 bytes cover both lines: 9 + 2 for the first and 5 + 2 for the second.
  EXPECT_EQ(dir.Read("QELMAR.DAT").substr(0, 18), "FROM A PC\r\nADDED\r\n");
}

struct CandidatesCase {
  const char* name;
  std::vector<const char*> names;
  const char* chosen;
};

class SeveralCandidates : public MonthLookup,
                          public ::testing::WithParamInterface<CandidatesCase> {};

TEST_P(SeveralCandidates, GiveTheExactThenTheCapitalsThenTheSmallest) {
  const CandidatesCase& c = GetParam();
  // Each file holds its own name as its first line, so entry 1 tells which one was read.
  for (const char* name : c.names) dir.Write(name, std::string(name) + "\r\n");
  ASSERT_EQ(testsupport::LoadToEnd().exitCode, 0);
  EXPECT_EQ(Entries[1].View(), c.chosen);
  Entries[1] = "SAVED";
  ASSERT_EQ(testsupport::SaveToEnd().exitCode, 0);
  // Only the chosen file may change; the others must keep their bytes.
  for (const char* name : c.names) {
    const std::string bytes = dir.Read(name);
    if (std::string(name) == c.chosen) {
      EXPECT_EQ(bytes.substr(0, 7), "SAVED\r\n") << name;
    } else {
      EXPECT_EQ(bytes, std::string(name) + "\r\n") << name;
    }
  }
  std::vector<std::string> sorted(c.names.begin(), c.names.end());
  std::sort(sorted.begin(), sorted.end());
  std::string list;
  for (const std::string& name : sorted) list += (list.empty() ? "" : " ") + name;
  EXPECT_EQ(dir.List(), list);  // no second file, no temporary file
}

// Smallest means in byte order, where capitals come before small letters: "Qe" sorts before "qE"
// and "qe", so QelMar.Dat wins once neither the exact name nor the one in capitals exists.
INSTANTIATE_TEST_SUITE_P(
    Names, SeveralCandidates,
    ::testing::Values(
        CandidatesCase{"TheExactName", {"QELMar.DAT", "QELMAR.DAT", "qelmar.dat"}, "QELMar.DAT"},
        CandidatesCase{"InCapitals", {"qelmar.dat", "QELMAR.DAT", "QelMar.Dat"}, "QELMAR.DAT"},
        CandidatesCase{
            "TheSmallestName", {"qelmar.dat", "QelMar.Dat", "qELmAR.dAT"}, "QelMar.Dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonthLookup, TheNameIsLookedUpAgainRightBeforeEachSave) {
  dir.Write("QELMAR.DAT", "FIRST\r\n");
  ASSERT_EQ(testsupport::LoadToEnd().exitCode, 0);
  // A save that reused the name found at load would create QELMAR.DAT again beside the renamed
  // file.
  ASSERT_EQ(rename("QELMAR.DAT", "qelmar.dat"), 0);  // renamed while the user edits
  ASSERT_EQ(testsupport::SaveToEnd().exitCode, 0);
  EXPECT_EQ(dir.List(), "qelmar.dat");
  ASSERT_EQ(unlink("qelmar.dat"), 0);  // gone altogether: the built name is used
  ASSERT_EQ(testsupport::SaveToEnd().exitCode, 0);
  EXPECT_EQ(dir.List(), "QELMar.DAT");
}

TEST_F(MonthLookup, NoFileAtLoadButOneInCapitalsAtSave) {
  ASSERT_EQ(testsupport::LoadToEnd().exitCode, 0);
  EXPECT_FALSE(FileLoaded);
  dir.Write("QELMAR.DAT", "COPIED IN\r\n");
  ASSERT_EQ(testsupport::SaveToEnd().exitCode, 0);
  EXPECT_EQ(dir.List(), "QELMAR.DAT");
  // Nothing was loaded, so the blank sheet replaces the copied file: 12 lines of 71 + 2 bytes are
  // 876.
  EXPECT_EQ(dir.Read("QELMAR.DAT").size(), 876u);
}

}  // namespace
