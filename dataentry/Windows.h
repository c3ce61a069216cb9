#pragma once
// dataentry's windows: where each stands and the two looks they come in. The month selector's
// help page and the swap pop-up share their corners.
#include "console/Console.h"
#include "popup/WindowStack.h"

namespace dataentry {

inline constexpr popup::Rect kMainWindow = {1, 2, 79, 25};
inline constexpr popup::Rect kMiddlePopUp = {20, 6, 52, 18};  // selector's help, swap
inline constexpr popup::Rect kEditorHelpPopUp = {21, 3, 59, 23};
inline constexpr popup::Rect kFileManagerPopUp = {25, 8, 50, 17};
inline constexpr popup::Rect kSavedNote = {40, 16, 50, 18};

// The columns inside a framed window.
constexpr int InsideColumns(const popup::Rect& r) {
  return r.x2 - r.x1 - 1;
}

// White on black in a white frame: the main window, the swap pop-up, the " SAVED" note.
inline constexpr popup::WindowStyle kWhiteOnBlack = {console::kWhite, console::kBlack, true,
                                                     console::kWhite, console::kBlack};
// Black on black in a white frame, each text in its own colour: the help pages, the file
// manager.
inline constexpr popup::WindowStyle kBlackOnBlack = {console::kBlack, console::kBlack, true,
                                                     console::kWhite, console::kBlack};

}  // namespace dataentry
