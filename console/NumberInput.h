#pragma once
// Number input: a whole number read from keyboard lines (ReadLine), as a program asks for one.
#include <optional>

namespace console {

// Reads one whole number from keyboard lines: blanks, control characters and line ends before it
// are skipped (reading further lines as needed), the number runs to the next blank, control
// character or line end, and the rest of that line is discarded. The number is an optional sign and
// decimal digits, or "$" and hexadecimal digits, held in 16 bits. Text that is not such a number,
// or a number that does not fit, gives nothing.
std::optional<long> ReadNumber();

}  // namespace console
