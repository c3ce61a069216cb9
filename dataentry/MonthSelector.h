#pragma once
// The month selector: the twelve months as a grid of three rows by four columns inside the main
// window, one highlighted; arrows move the highlight, Enter chooses, F1 shows the help page, Esc
// ends the program.
#include <cstdint>

namespace dataentry {

// The highlighted cell, column 1..4 and row 1..3.
extern std::int16_t GridColumn;
extern std::int16_t GridRow;

// Runs until Enter, then sets SelectedMonth, builds the month file's name and reads the file.
// Esc ends the program and does not return.
void SelectMonth();
// Acts on SelectorKey. Every byte is a key of its own: the 0 of an extended key matches
// nothing, so the arrows work through their scan codes, and H, P, M, K and ';' act the same.
void HandleMonthKey();

}  // namespace dataentry
