#pragma once
// The swap pop-up: asks for two line numbers, closes, exchanges the two entries and redraws
// both lines. It returns only after two numbers in 1..12 have been given.
#include <optional>

namespace dataentry {

void SwapEntries();

// Reads one whole number from keyboard lines: blanks, control characters and line ends before it
// are skipped (reading further lines as needed), the number runs to the next blank, control
// character or line end, and the rest of that line is discarded. The number is an optional sign and
// decimal digits, or "$" and hexadecimal digits, held in 16 bits. Text that is not such a number,
// or a number that does not fit, gives nothing.
std::optional<long> ReadNumber();

// Asks at (14, row) of the pop-up until a number in 1..12 is given; a refused answer is asked
// for again at the same place, typed over the old one.
int AskLineNumber(int row);

}  // namespace dataentry
