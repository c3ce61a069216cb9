// The pictures of setup's question screen: for each kind of terminal, the bytes one picture
// takes and the time to make it, and the memory the graphics interface holds while active. The
// terminals erase characters in the background colour unless the row says otherwise.
//   bench_pictures [repeats]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/headless/Headless.h"
#include "console/terminal/pictures/Render.h"
#include "graphics/Interface.h"
#include "graphics/Picture.h"
#include "runtime/Arena.h"
#include "runtime/ProgramEnd.h"
#include "setup/Program.h"

namespace {

using console::terminal::DisplayInfo;

DisplayInfo Display(int columns, int rows, int cellW, int cellH) {
  DisplayInfo d;
  d.columns = columns;
  d.rows = rows;
  d.cellWidthPx = cellW;
  d.cellHeightPx = cellH;
  d.colours = console::terminal::ColourMode::kTrueColour;
  d.erasesCharacters = true;  // as xterm, kitty, VTE and the other terminals here do
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = argc > 1 ? std::atoi(argv[1]) : 20;
  if (repeats < 1) repeats = 1;
  // The question drawn, the run stopped at its first key with graphics still active.
  console::headless::InstallHeadless().Break();
  runtime::Outcome outcome = runtime::Run(setup::Program);
  if (outcome.exitCode != 255 || !graphics::GraphicsActive()) {
    std::fprintf(stderr, "the question was not drawn\n");
    return 1;
  }
  std::printf("graphics memory while active: %zu of %zu bytes of the arena\n",
              runtime::ArenaBudget() - runtime::FreeBytes(), runtime::ArenaBudget());

  struct Kind {
    const char* name;
    DisplayInfo display;
  };
  Kind kinds[] = {
      {"kitty, PNG, 80 x 25 cells of 10 x 20 (390 x 400)", Display(80, 25, 10, 20)},
      {"kitty, zlib RGB, 80 x 25 cells of 10 x 20", Display(80, 25, 10, 20)},
      {"sixel, 80 x 25 cells of 10 x 20 (390 x 400)", Display(80, 25, 10, 20)},
      {"sixel, 200 x 60 cells of 10 x 20 (1020 x 1060)", Display(200, 60, 10, 20)},
      {"cells, 80 x 25: the texts", Display(80, 25, 0, 0)},
      {"cells, 80 x 25: the texts, no erase (tmux)", Display(80, 25, 0, 0)},
      {"cells, 120 x 70: half blocks", Display(120, 70, 0, 0)},
      {"cells, 80 x 50: sextants", Display(80, 50, 0, 0)},
  };
  kinds[0].display.kittyGraphics = true;
  kinds[0].display.kittyPng = true;
  kinds[1].display.kittyGraphics = true;
  kinds[2].display.sixel = true;
  kinds[3].display.sixel = true;
  kinds[5].display.erasesCharacters = false;
  kinds[7].display.sextants = true;
  const console::Picture picture = graphics::CurrentPicture();
  std::printf("%-50s %10s %12s\n", "picture", "bytes", "ms each");
  for (const Kind& k : kinds) {
    std::size_t bytes = 0;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r)
      bytes = console::terminal::pictures::RenderPicture(picture, k.display).size();
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    std::printf("%-50s %10zu %12.2f\n", k.name, bytes, spent.count() / repeats);
  }
  graphics::LeaveGraphics();
  std::printf("graphics memory after leaving: %zu bytes\n",
              runtime::ArenaBudget() - runtime::FreeBytes());
  return 0;
}
