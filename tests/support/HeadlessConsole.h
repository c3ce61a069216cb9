#pragma once
// The headless front end installed and the console started on it, as a console test begins.
#include "console/headless/Headless.h"

namespace testsupport {

console::headless::Headless& StartHeadlessConsole();

}  // namespace testsupport
