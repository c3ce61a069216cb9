#pragma once
// What the terminal can do, from its environment, its terminfo entry and its answers to queries.
// Pure functions, so that each rule is tested alone.
#include <string>
#include <string_view>

#include "console/Backend.h"
#include "console/terminal/Writer.h"

namespace console::terminal {

// The colours to use: truecolour when COLORTERM says so or terminfo knows direct colour, else by
// terminfo's colour count (-1 when there is no terminfo entry: then by the terminal's name).
ColourMode ChooseColours(std::string_view term, std::string_view colorterm, int terminfoColours,
                         bool terminfoDirect);

// Whether the locale's character set is UTF-8, from LC_ALL, LC_CTYPE and LANG (the first that
// is set and not empty decides).
bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// The number of colours a mode shows, as DisplayInfo counts them.
int ColourCount(ColourMode mode);

// The queries sent to learn about graphics: the kitty graphics query, the cell size and the text
// area's size in pixels, and last the device attributes, which every terminal answers, so that
// its answer marks the end of the answers.
inline constexpr std::string_view kGraphicsQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[14t\x1b[c";

// Takes one answer into `display`. Returns true when the answer was the device attributes.
bool TakeAnswer(std::string_view reply, DisplayInfo& display);

// Whether an answer is the keyboard protocol's flags (CSI ? flags u).
bool IsKeyboardProtocolAnswer(std::string_view reply);

}  // namespace console::terminal
