// For comparison only: shows frames of screen memory through ncurses, written as people write
// it: the window's background set to the screen's most common colours and erased, then the
// things on it drawn (every cell that is not a blank in that background), and refreshed, so that
// ncurses decides what to send. Each byte read from the keyboard shows the next frame; 'q' ends.
// The PC's colours are the fixed 256-colour indices as colour pairs, so the user's palette is
// not changed.
//
//   bench_curses_replay FRAMES-FILE   (frames of 4000 bytes, then the cursor's column and row)
#include <curses.h>

#include <algorithm>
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
  auto pairOf = [](unsigned char attr) {
    return static_cast<short>(1 + (attr & 15) + 16 * ((attr >> 4) & 7));
  };
  for (const auto& f : frames) {
    if (getch() == 'q') break;
    int count[256] = {};
    for (std::size_t at = 0; at < console::kScreenBytes; at += 2) {
      if (console::Cp437Blank(f[at])) ++count[f[at + 1] & 0x7F];
    }
    const auto ground = static_cast<unsigned char>(std::max_element(count, count + 256) - count);
    bkgdset(' ' | COLOR_PAIR(pairOf(ground)));
    erase();
    for (int row = 1; row <= console::kRows; ++row) {
      for (int column = 1; column <= console::kColumns; ++column) {
        const std::size_t at = console::CellOffset(column, row);
        const unsigned char attr = f[at + 1];
        if (console::Cp437Blank(f[at]) && ((attr >> 4) & 7) == ((ground >> 4) & 7)) continue;
        wchar_t glyph[2] = {static_cast<wchar_t>(console::Cp437Glyph(f[at])), 0};
        cchar_t cell;
        attr_t a = (attr & 0x80) ? A_BLINK : A_NORMAL;
        setcchar(&cell, glyph, a, pairOf(attr), nullptr);
        mvadd_wch(row - 1, column - 1, &cell);
      }
    }
    move(f[console::kScreenBytes + 1] - 1, f[console::kScreenBytes] - 1);
    refresh();
  }
  endwin();
  return 0;
}
