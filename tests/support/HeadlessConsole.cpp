/*
 * Installs the headless front end first, so that the console starts on it.
 */
#include "tests/support/HeadlessConsole.h"

#include "console/Console.h"

namespace testsupport {

console::headless::Headless& StartHeadlessConsole() {
  console::headless::Headless& h = console::headless::InstallHeadless();
  console::StartConsole();
  return h;
}

}  // namespace testsupport
