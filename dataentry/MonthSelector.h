#pragma once
// The month selector: the twelve months as a grid of three rows by four columns inside the main
// window, one highlighted; arrows move the highlight, Enter chooses, F1 shows the help page, Esc
// ends the program.
namespace dataentry {

// Runs until Enter, then sets SelectedMonth, builds the month file's name and reads the file.
// Esc ends the program and does not return.
void SelectMonth();
// Acts on SelectorKey. Every byte is a key of its own: the 0 of an extended key matches
// nothing, so the arrows work through their scan codes, and H, P, M, K and ';' act the same.
void HandleMonthKey();

}  // namespace dataentry
