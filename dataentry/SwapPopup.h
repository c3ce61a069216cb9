#pragma once
// The swap pop-up: asks for two line numbers, closes, exchanges the two entries and redraws
// both lines. It returns only after two numbers in 1..12 have been given.
namespace dataentry {

void SwapEntries();

// Asks at (14, row) of the pop-up until a number in 1..12 is given; a refused answer is asked
// for again at the same place, typed over the old one.
int AskLineNumber(int row);

}  // namespace dataentry
