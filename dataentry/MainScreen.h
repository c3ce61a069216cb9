#pragma once
// The main screen: the date and title bar on row 1 and the framed main window over rows 2..25,
// with its title panel, rules and the month selection's instructions.

namespace dataentry {

void DrawMainScreen();

}  // namespace dataentry
