// For comparison only: shows frames of screen memory through ncurses's optimised updates. Each
// byte read from the keyboard paints the next frame whole into the window and refreshes it, so
// ncurses decides what to send; 'q' ends. The PC's colours are the fixed 256-colour indices as
// colour pairs, so the user's palette is not changed.
//
//   bench_curses_replay FRAMES-FILE   (frames of 4000 bytes, then the cursor's column and row)
#include <curses.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <vector>

#include "console/CodePage437.h"
#include "console/ScreenMemory.h"
#include "console/terminal/Writer.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<std::array<unsigned char, console::kScreenBytes + 2>> frames;
  for (std::array<unsigned char, console::kScreenBytes + 2> f{};
       in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(f.size()));) {
    frames.push_back(f);
  }
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      init_pair(static_cast<short>(1 + fg + 16 * bg), console::terminal::kPcIndex256[fg],
                console::terminal::kPcIndex256[bg]);
    }
  }
  for (const auto& f : frames) {
    if (getch() == 'q') break;
    for (int row = 1; row <= console::kRows; ++row) {
      for (int column = 1; column <= console::kColumns; ++column) {
        const std::size_t at = console::CellOffset(column, row);
        const unsigned char attr = f[at + 1];
        wchar_t glyph[2] = {static_cast<wchar_t>(console::Cp437Glyph(f[at])), 0};
        cchar_t cell;
        attr_t a = (attr & 0x80) ? A_BLINK : A_NORMAL;
        setcchar(&cell, glyph, a, static_cast<short>(1 + (attr & 15) + 16 * ((attr >> 4) & 7)),
                 nullptr);
        mvadd_wch(row - 1, column - 1, &cell);
      }
    }
    move(f[console::kScreenBytes + 1] - 1, f[console::kScreenBytes] - 1);
    refresh();
  }
  endwin();
  return 0;
}
