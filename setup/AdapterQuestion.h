#pragma once
// The adapter question on the graphics screen and the configuration file qel.ini, which holds
// the answer as one digit and nothing else.
#include <cstdint>

namespace setup {

// The answer: 1 Hercules, 2 CGA, 3 EGA, 4 VGA; 0 when the user left with Esc.
extern std::int16_t AdapterCode;
// The key byte the key loop read last.
extern std::uint8_t AnswerKey;

// Draws the question, waits for 1 to 4 or Esc, sets AdapterCode and writes qel.ini.
void AskAdapter();
// The small stroked font, horizontal, at this size.
void SetSmallFont(int size);

}  // namespace setup
