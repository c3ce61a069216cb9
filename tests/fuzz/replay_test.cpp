// The kept seed corpus and crash files of the month reader's fuzz target, replayed as a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/MonthReaderCheck.h"

namespace {

namespace fs = std::filesystem;

// Checks every file of the folder; gives how many there were.
int ReplayFolder(const fs::path& folder) {
  int files = 0;
  // A missing folder counts as 0 files, where directory_iterator would throw.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // EXPECT lets the remaining files be checked after a failure; ASSERT would not compile in a
    // function that returns a value.
    EXPECT_EQ(fuzzcheck::CheckMonthReader(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size()),
              "")
        << entry.path();
    ++files;
  }
  return files;
}

TEST(MonthReaderFuzzInputs, TheKeptCorpusAndCrashFilesReadByTheRules) {
  const char* source = std::getenv("QEL_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path fuzz = fs::path(source) / "tests" / "fuzz";
  // The lower bound keeps a missing or emptied corpus from passing unnoticed; the crash folder
  // below may be absent or empty.
  EXPECT_GE(ReplayFolder(fuzz / "corpus" / "month_reader"), 10);
  ReplayFolder(fuzz / "crashes" / "month_reader");
}

TEST(MonthReaderFuzzInputs, TheIndependentRulesAgreeWithTheRulesAsWritten) {
  // Worked by hand, to check the rules the fuzz target compares with. A carriage return ends an
  // entry and takes one line feed after it along, so "one\r\r\ntwo" has an empty second entry; a
  // line feed alone stays in the text; 0x1A ends the file; 80 characters are cut to 71.
  struct Case {
    std::string bytes;
    std::vector<std::string> entries;  // the first ones; the rest are empty
  } cases[] = {
      {"one\r\r\ntwo\r\n", {"one", "", "two"}},
      {"one\ntwo\n", {"one\ntwo\n"}},
      {"one\rtwo", {"one", "two"}},
      {"123456789\x1arest\r\nmore", {"123456789"}},
      {"one\r\x1a\ntwo", {"one"}},
      {std::string(80, 'x') + "\r\nnext", {std::string(71, 'x'), "next"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    // ExpectedEntries gives twelve entries, and vectors of different length never compare equal.
    c.entries.resize(12);
    EXPECT_EQ(fuzzcheck::ExpectedEntries(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                         c.bytes.size()),
              c.entries);
  }
}

}  // namespace
