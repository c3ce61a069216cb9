// For comparison only: shows frames of screen memory through ncurses, written as people write
// an ncurses program. A new screen (the first frame, another screen of the program) is the
// window's background set to the screen's most common colours, erased, and the things on it
// drawn; a key's change is drawn alone (the cells that changed, nothing erased); a box opened
// over the screen (a help page, a menu) is a window of its own made with newwin, drawn into and
// deleted again when the screen under it comes back, which touchwin then shows. Every frame ends
// with wnoutrefresh and doupdate, so that ncurses decides what to send. Each byte read from the
// keyboard shows the next frame; 'q' ends.
//
//   bench_curses_replay FRAMES-FILE [16|256]
// (frames of 4000 bytes, then the cursor's column and row; the colours as the terminal's sixteen,
// the default, or as the 256-colour cube's fixed indices)
#include <curses.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "console/CodePage437.h"
#include "console/ScreenMemory.h"
#include "console/terminal/Colours.h"

namespace {

using Frame = std::array<unsigned char, console::kScreenBytes + 2>;

short PairOf(unsigned char attr) {
  return static_cast<short>(1 + (attr & 15) + 16 * ((attr >> 4) & 7));
}

// The cells' most common attribute among the blanks: the screen's background.
unsigned char Ground(const Frame& f) {
  int count[256] = {};
  for (std::size_t at = 0; at < console::kScreenBytes; at += 2) {
    if (console::Cp437Blank(f[at])) ++count[f[at + 1] & 0x7F];
  }
  return static_cast<unsigned char>(std::max_element(count, count + 256) - count);
}

bool Differs(const Frame& a, const Frame& b, int column, int row) {
  const std::size_t at = console::CellOffset(column, row);
  return a[at] != b[at] || a[at + 1] != b[at + 1];
}

// The part of the screen where two frames differ, in cells (1-based, inclusive).
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1, changed = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Empty() const { return changed == 0; }
};

Box Changes(const Frame& from, const Frame& to) {
  Box b{console::kColumns + 1, console::kRows + 1, 0, 0, 0};
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      if (!Differs(from, to, column, row)) continue;
      ++b.changed;
      b.left = std::min(b.left, column);
      b.right = std::max(b.right, column);
      b.top = std::min(b.top, row);
      b.bottom = std::max(b.bottom, row);
    }
  }
  return b;
}

// The cell at (column, row) of the frame drawn at (y, x) of the window.
void Put(WINDOW* w, int y, int x, const Frame& f, int column, int row) {
  const std::size_t at = console::CellOffset(column, row);
  wchar_t glyph[2] = {static_cast<wchar_t>(console::Cp437Glyph(f[at])), 0};
  cchar_t cell;
  const attr_t a = (f[at + 1] & 0x80) ? A_BLINK : A_NORMAL;
  setcchar(&cell, glyph, a, PairOf(f[at + 1]), nullptr);
  mvwadd_wch(w, y, x, &cell);
}

// A new screen: background, erase, then every cell that is not a blank in that background.
void NewScreen(const Frame& f) {
  const unsigned char ground = Ground(f);
  wbkgdset(stdscr, ' ' | COLOR_PAIR(PairOf(ground)));
  werase(stdscr);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const unsigned char attr = f[console::CellOffset(column, row) + 1];
      const bool blank = console::Cp437Blank(f[console::CellOffset(column, row)]);
      if (blank && ((attr >> 4) & 7) == ((ground >> 4) & 7)) continue;
      Put(stdscr, row - 1, column - 1, f, column, row);
    }
  }
}

// Whether a change is a box opened over the screen: a few rows or more, in one block that the
// change mostly fills, and not the whole screen.
bool OpensBox(const Box& b) {
  const int area = b.Width() * b.Height();
  return b.Height() >= 3 && b.Width() >= 10 && 2 * b.changed >= area &&
         area < console::kColumns * console::kRows / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<Frame> frames;
  for (Frame f{};
       in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(f.size()));) {
    frames.push_back(f);
  }
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  // The PC's colours as the terminal's sixteen, as ncurses programs name them (COLOR_BLUE and
  // the bright half above them), or as the fixed indices of the 256-colour cube.
  const bool cube = argc > 2 && std::strcmp(argv[2], "256") == 0;
  auto colour = [&](int pc) {
    return static_cast<short>(cube ? console::terminal::kPcIndex256[static_cast<std::size_t>(pc)]
                                   : console::terminal::AnsiColour(pc) + (pc & 8));
  };
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg)
      init_pair(static_cast<short>(1 + fg + 16 * bg), colour(fg), colour(bg));
  }
  const Frame* shown = nullptr;  // the frame on the screen
  Frame under{};                 // the screen under the open box
  WINDOW* box = nullptr;
  Box boxAt;
  for (const Frame& f : frames) {
    if (getch() == 'q') break;
    WINDOW* cursorIn = stdscr;
    if (shown == nullptr) {
      NewScreen(f);
    } else if (box != nullptr && Changes(under, f).Empty()) {
      // The box closed: the screen under it comes back.
      delwin(box);
      box = nullptr;
      touchwin(stdscr);
    } else {
      const Box changed = Changes(*shown, f);
      if (box == nullptr && OpensBox(changed)) {
        under = *shown;
        boxAt = changed;
        box = newwin(changed.Height(), changed.Width(), changed.top - 1, changed.left - 1);
        wbkgdset(box, ' ' | COLOR_PAIR(PairOf(Ground(f))));
        for (int row = boxAt.top; row <= boxAt.bottom; ++row) {
          for (int column = boxAt.left; column <= boxAt.right; ++column) {
            Put(box, row - boxAt.top, column - boxAt.left, f, column, row);
          }
        }
      } else if (box == nullptr && 2 * changed.changed > console::kColumns * console::kRows / 2) {
        NewScreen(f);
      } else {
        // A key's change: the cells that changed, in the box where they are inside it.
        for (int row = changed.top; row <= changed.bottom && !changed.Empty(); ++row) {
          for (int column = changed.left; column <= changed.right; ++column) {
            if (!Differs(*shown, f, column, row)) continue;
            const bool inBox = box != nullptr && column >= boxAt.left && column <= boxAt.right &&
                               row >= boxAt.top && row <= boxAt.bottom;
            if (inBox) {
              Put(box, row - boxAt.top, column - boxAt.left, f, column, row);
            } else {
              Put(stdscr, row - 1, column - 1, f, column, row);
            }
          }
        }
      }
    }
    shown = &f;
    const int cursorRow = f[console::kScreenBytes + 1] - 1;
    const int cursorColumn = f[console::kScreenBytes] - 1;
    wnoutrefresh(stdscr);
    if (box != nullptr) {
      const bool inBox = cursorColumn >= boxAt.left - 1 && cursorColumn <= boxAt.right - 1 &&
                         cursorRow >= boxAt.top - 1 && cursorRow <= boxAt.bottom - 1;
      if (inBox) cursorIn = box;
      if (cursorIn == box) {
        wmove(box, cursorRow - (boxAt.top - 1), cursorColumn - (boxAt.left - 1));
      }
      wnoutrefresh(box);
    }
    if (cursorIn == stdscr) {
      // The cursor's place goes with the last window put out: stdscr's own, put out last.
      wmove(stdscr, cursorRow, cursorColumn);
      wnoutrefresh(stdscr);
    }
    doupdate();
  }
  if (box != nullptr) delwin(box);
  endwin();
  return 0;
}
