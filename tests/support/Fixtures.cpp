/*
 * Finds fixture files under the source directory, or under the current one when the variable is
 * unset, and compares text with them or rewrites them.
 */
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

std::string FixturePath(const std::string& relative) {
  const char* root = std::getenv("QEL_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/tests/" + relative;
}

std::string ReadFixture(const std::string& relative) {
  std::ifstream in(FixturePath(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void ExpectMatchesFixture(const std::string& actual, const std::string& relative) {
  const char* update = std::getenv("QEL_UPDATE_FIXTURES");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(FixturePath(relative), std::ios::binary) << actual;
    return;
  }
  const std::string expected = ReadFixture(relative);
  // A file that cannot be opened reads as empty, so this catches it.
  ASSERT_FALSE(expected.empty()) << "missing fixture " << FixturePath(relative);
  std::istringstream a(actual), e(expected);
  std::string lineA, lineE;
  for (int line = 1; std::getline(e, lineE); ++line) {
    std::getline(a, lineA);
    ASSERT_EQ(lineA, lineE) << "fixture " << relative << " differs at line " << line;
  }
  // The loop follows the fixture's lines only; this catches extra lines at the end and a missing
  // last line end.
  EXPECT_EQ(actual, expected);
}

}  // namespace testsupport
