#pragma once
// The notice a terminal too small for the program's screen shows in its place: the size needed,
// the size it has, and, where the program takes keys on it, how to leave.
#include <string>
#include <string_view>

namespace console::terminal {

// The bytes that clear the terminal and write the notice at its top-left corner; `leave` is a
// last line of its own when not empty. Lines wider than the terminal are broken between words,
// a size ("80 x 22") kept whole where it fits.
std::string SizeNotice(int neededColumns, int neededRows, int columns, int rows,
                       std::string_view leave = {});

}  // namespace console::terminal
