#pragma once
// Fixture files kept beside the tests, found through QEL_SOURCE_DIR (set by qel_test). When the
// environment has QEL_UPDATE_FIXTURES=1, ExpectMatchesFixture writes the actual text instead, so
// a changed screen can be reviewed as a diff.
#include <string>

namespace testsupport {

std::string FixturePath(const std::string& relative);
std::string ReadFixture(const std::string& relative);
// Compares `actual` with the fixture file and reports the first differing line.
void ExpectMatchesFixture(const std::string& actual, const std::string& relative);

}  // namespace testsupport
