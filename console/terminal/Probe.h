#pragma once
// What the terminal can do, from its environment, its terminfo entry and its answers to queries.
// Pure functions, so that each rule is tested alone.
#include <string>
#include <string_view>

#include "console/terminal/Colours.h"
#include "console/terminal/pictures/DisplayInfo.h"

namespace console::terminal {

// The colours to use: truecolour when COLORTERM says so or terminfo knows direct colour, else by
// terminfo's colour count (-1 when there is no terminfo entry: then by the terminal's name).
ColourMode ChooseColours(std::string_view term, std::string_view colorterm, int terminfoColours,
                         bool terminfoDirect);

// Whether the locale's character set is UTF-8, from LC_ALL, LC_CTYPE and LANG (the first that
// is set and not empty decides).
bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// The queries sent to learn about graphics: the kitty graphics query, the cell size and the text
// area's size in pixels, and last the device attributes, which every terminal answers, so that
// its answer marks the end of the answers.
inline constexpr std::string_view kKittyGraphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view kSizeAndAttributeQueries = "\x1b[16t\x1b[14t\x1b[c";

// Whether the terminal is tmux or GNU screen: TMUX or STY set, or TERM naming one of them.
bool UnderMultiplexer(std::string_view term, const char* tmux, const char* sty);

// The queries to send. tmux and screen pass no kitty graphics and would keep the kitty query's
// string as the pane's title, so they are not sent it.
std::string GraphicsQueries(bool underMultiplexer);

// Takes one answer into `display`. Returns true when the answer was the device attributes.
bool TakeAnswer(std::string_view reply, pictures::DisplayInfo& display);

// Whether an answer is the keyboard protocol's flags (CSI ? flags u).
bool IsKeyboardProtocolAnswer(std::string_view reply);

}  // namespace console::terminal
