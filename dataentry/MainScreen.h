#pragma once
// The main screen: the date and title bar on row 1 and the framed main window over rows 2..25,
// with its title panel, rules and the month selection's instructions.

namespace dataentry {

// "Sun" .. "Sat", indexed by the day of the week with 0 for Sunday.
extern const char* const DayNames[7];

// The two title lines the maker chose for the panel.
inline constexpr const char* kNoticeLine = "Copyright 1991";
inline constexpr const char* kMakerName = "Velmora Software";

void DrawTitleBar();
void DrawMainScreen();

}  // namespace dataentry
