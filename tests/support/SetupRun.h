#pragma once
// Headless runs of the setup program in a temporary directory.
#include <string>

#include "console/headless/Headless.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// The rows of the text screen that hold anything but blanks in light grey on black, as text.
std::string WrittenRows();

}  // namespace testsupport
