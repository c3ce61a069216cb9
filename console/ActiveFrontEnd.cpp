// The one installed front end: the terminal in the programs, the headless one in tests.
#include <memory>

#include "console/FrontEnd.h"
#include "console/ScreenMemory.h"

namespace console {
namespace {
std::unique_ptr<FrontEnd> installed;
}

void UseFrontEnd(std::unique_ptr<FrontEnd> frontEnd) {
  installed = std::move(frontEnd);
}

FrontEnd* ActiveFrontEnd() {
  return installed.get();
}

Screen CurrentScreen() {
  return {ScreenMemory(), VideoMode(), CursorScreenColumn(), CursorScreenRow()};
}

}  // namespace console
