// The one installed front end: the terminal in the programs, the headless one in tests.
#include <cstring>
#include <memory>

#include "console/FrontEnd.h"
#include "console/ScreenMemory.h"

namespace console {
namespace {
std::unique_ptr<FrontEnd> installed;

// The frame last handed out, and its version.
Frame handed;
int handedMode = 0;
std::uint64_t version = 0;
}  // namespace

void UseFrontEnd(std::unique_ptr<FrontEnd> frontEnd) {
  installed = std::move(frontEnd);
}

FrontEnd* ActiveFrontEnd() {
  return installed.get();
}

// The one comparison of screen memory with what was last shown: a program polling the keyboard
// hands out an unchanged screen a hundred times a second.
Screen CurrentScreen() {
  const bool same = version != 0 && handedMode == VideoMode() &&
                    handed.cursorColumn == CursorScreenColumn() &&
                    handed.cursorRow == CursorScreenRow() &&
                    std::memcmp(handed.cells.data(), ScreenMemory(), kScreenBytes) == 0;
  if (!same) {
    std::memcpy(handed.cells.data(), ScreenMemory(), kScreenBytes);
    handed.cursorColumn = CursorScreenColumn();
    handed.cursorRow = CursorScreenRow();
    handedMode = VideoMode();
    ++version;
  }
  return {&handed, handedMode, version};
}

}  // namespace console
