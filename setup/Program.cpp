#include "setup/Program.h"

#include "console/Console.h"
#include "graphics/Interface.h"
#include "runtime/Arena.h"
#include "setup/AdapterQuestion.h"
#include "setup/GraphicsStart.h"

namespace setup {

void Program() {
  runtime::InitArena(kArenaBudget);
  AdapterCode = 0;  // the answer when the user leaves with Esc
  console::StartConsole();
  graphics::MakeGraphicsReady();
  RegisterDrivers();
  RegisterFonts();
  StartGraphics(0);
  AskAdapter();
  graphics::LeaveGraphics();
}

}  // namespace setup
