// A small program on the terminal front end for its end-to-end tests: what the display can show,
// tones, a picture in place of the text screen, and the keys as the program receives them.
//   d: show the display's description      b: two bursts of tones
//   p: a picture until the next key        e: a run-time error (005)
//   !: a real crash (a write to a page that may not be written)
//   #: an abort                            q: end; any other key is echoed as its byte value
// A hang-up's keeper leaves the file "kept-on-hang-up" in the current directory, the crash's
// keeper "kept-on-crash".
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// Started with an argument it ends at once, having written its text without ever waiting, as a
// program that fails at its start does:
//   start-failure: asks what the display can show, writes a failure report, ends with 1
//   start-error: writes lines with glyphs and blanks, then a run-time error (005)
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "console/terminal/Colours.h"
#include "console/terminal/TerminalFrontEnd.h"
#include "console/terminal/pictures/Render.h"
#include "runtime/ProgramEnd.h"

namespace {

constexpr std::uint16_t kModule = 0x0E2E;

// A picture of one drawn text on a blue background: the terminal shows it as the text in cells,
// the rest of the window blue.
console::Picture TestPicture() {
  console::Picture picture;
  picture.width = 64;
  picture.height = 48;
  picture.pixels.assign(64 * 48, 0);
  picture.pixels[0] = 15;
  for (int k = 0; k < 16; ++k) picture.colours[k] = static_cast<std::uint8_t>(k);
  picture.colours[0] = 1;
  picture.texts.push_back({0, 0, 15, 56, 1, 0, "PICTURE"});
  return picture;
}

const char* startMode = "";
console::terminal::TerminalFrontEnd* terminal = nullptr;

// The number of colours a mode shows, as the tests read it.
int ColourCount(console::terminal::ColourMode mode) {
  using console::terminal::ColourMode;
  switch (mode) {
    case ColourMode::kMonochrome:
      return 0;
    case ColourMode::kAnsi8:
      return 8;
    case ColourMode::kAnsi16:
      return 16;
    case ColourMode::kIndexed256:
      return 256;
    case ColourMode::kTrueColour:
      return 16777216;
  }
  return 16;
}

void ShowDisplay() {
  const auto start = std::chrono::steady_clock::now();
  const console::terminal::DisplayInfo d = console::terminal::Describe(*terminal);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  console::GotoXY(1, 2);
  console::WriteText(
      "kitty=" + std::to_string(d.kittyGraphics) + " sixel=" + std::to_string(d.sixel) +
      " cell=" + std::to_string(d.cellWidthPx) + "x" + std::to_string(d.cellHeightPx) +
      " colours=" + std::to_string(ColourCount(d.colours)) + " utf8=" + std::to_string(d.utf8) +
      " size=" + std::to_string(d.columns) + "x" + std::to_string(d.rows));
  console::GotoXY(1, 3);
  console::WriteText("ms=" + std::to_string(ms) + " ");
}

void EndAtOnce() {
  if (std::strcmp(startMode, "start-failure") == 0) {
    console::terminal::Describe(*terminal);
    console::WriteLine();
    console::WriteText("HERC : Invalid device driver file ()");
    console::WriteLine();
    runtime::Halt(1);
  }
  console::WriteText("\xC9\xCD\xBB caf\x82   ");  // box corners and e acute, blanks after
  console::WriteLine();
  console::WriteLine();
  console::GotoXY(5, 4);
  console::WriteText("after a blank row");
  console::GotoXY(1, 6);
  runtime::RunError(5, QEL_PLACE);
}

// Leaves an empty file `name`, with async-signal-safe calls only.
void LeaveFile(const char* name) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}

void Crash() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) *static_cast<volatile char*>(page) = 1;
}

void Body() {
  console::OnHangUp([] { LeaveFile("kept-on-hang-up"); });
  console::OnCrash([] { LeaveFile("kept-on-crash"); });
  console::StartConsole();
  if (*startMode != '\0') EndAtOnce();
  console::WriteText("READY");
  console::GotoXY(1, 5);
  for (;;) {
    const std::uint8_t key = console::ReadKey();
    if (key == 'q') return;
    if (key == 'd') {
      ShowDisplay();
      console::GotoXY(1, 5);
    } else if (key == 'b') {
      console::Sound(200);
      console::Delay(50);
      console::Sound(350);
      console::Delay(50);
      console::NoSound();
      console::Delay(300);
      console::Sound(500);
      console::Delay(50);
      console::NoSound();
      console::WriteText("BELLS ");
    } else if (key == 'e') {
      runtime::RunError(5, QEL_PLACE);
    } else if (key == '!') {
      Crash();
    } else if (key == '#') {
      std::abort();
    } else if (key == 'p') {
      console::ActiveFrontEnd()->SetPicture(&TestPicture);
      console::ReadKey();
      console::ActiveFrontEnd()->SetPicture(nullptr);
      console::WriteText("TEXT ");
    } else {
      std::string echo = std::to_string(key);
      echo.insert(echo.begin(), '[');
      echo.push_back(']');
      console::WriteText(echo);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) startMode = argv[1];
  terminal = console::terminal::Attach();
  if (terminal == nullptr) return 1;
  console::terminal::DrawPicturesWith(*terminal, console::terminal::pictures::kRenderer);
  return runtime::Main(Body);
}
