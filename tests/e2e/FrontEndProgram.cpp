// A small program on the terminal front end for its end-to-end tests: what the display can show,
// tones, a picture in place of the text screen, and the keys as the program receives them.
//   d: show the display's description      b: two bursts of tones
//   p: a picture until the next key        e: a run-time error (005)
//   q: end; any other key is echoed as its byte value
#include <chrono>
#include <string>

#include "console/Backend.h"
#include "console/Console.h"
#include "console/terminal/Terminal.h"
#include "runtime/ProgramEnd.h"

namespace {

constexpr std::uint16_t kModule = 0x0E2E;

class Picture : public console::PictureSource {
 public:
  std::string Render(const console::DisplayInfo& d) override {
    ++renders_;
    return "PICTURE " + std::to_string(d.columns) + "x" + std::to_string(d.rows) + " #" +
           std::to_string(renders_);
  }

 private:
  int renders_ = 0;
};

Picture picture;

void ShowDisplay() {
  const auto start = std::chrono::steady_clock::now();
  const console::DisplayInfo d = console::ActiveBackend()->Display();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  console::GotoXY(1, 2);
  console::WriteText(
      "kitty=" + std::to_string(d.kittyGraphics) + " sixel=" + std::to_string(d.sixel) +
      " cell=" + std::to_string(d.cellWidthPx) + "x" + std::to_string(d.cellHeightPx) +
      " colours=" + std::to_string(d.colours) + " utf8=" + std::to_string(d.utf8) +
      " size=" + std::to_string(d.columns) + "x" + std::to_string(d.rows));
  console::GotoXY(1, 3);
  console::WriteText("ms=" + std::to_string(ms) + " ");
}

void Body() {
  console::StartConsole();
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
    } else if (key == 'p') {
      console::ActiveBackend()->SetPicture(&picture);
      console::ReadKey();
      console::ActiveBackend()->SetPicture(nullptr);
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

int main() {
  if (!console::terminal::Attach()) return 1;
  return runtime::Main(Body);
}
