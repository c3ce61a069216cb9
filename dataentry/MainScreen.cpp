/*
 * Paints the fixed background of the program: first the bar on the screen's top row, then the main
 * window with its title panel, rules and empty sheet area. The order matters, because cursor
 * positions count from the whole screen until the main window is opened and from inside its frame
 * afterwards. The window stays open on return, so that the month grid and the sheet can be drawn
 * into it.
 */
#include "dataentry/MainScreen.h"

#include "console/CodePage437.h"
#include "console/Console.h"
#include "dataentry/Conveniences.h"
#include "dataentry/SheetDisplay.h"
#include "dataentry/Variables.h"
#include "dataentry/Windows.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"
#include "runtime/SystemDate.h"

namespace dataentry {

namespace {

// "Sun" .. "Sat", indexed by the day of the week with 0 for Sunday.
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The two title lines the maker chose for the panel.
constexpr const char* kNoticeLine = "Copyright 1991";
constexpr const char* kMakerName = "Velmora Software";

void DrawTitleBar() {
  // ClrScr fills the screen with the current background, so black is set before it and the bar's
  // colour after it.
  SetBackground(console::kBlack);
  console::ClrScr();
  console::TextColor(console::kWhite);
  SetBackground(console::kLightMagenta);
  MoveCursor(1, 1);
  for (int i = 0; i < 79; ++i) console::WriteChar(' ');
  const runtime::Date date = runtime::GetDate();
  MoveCursor(60, 1);
  // The remainder keeps the index inside the table; a 7 would show as "Sun".
  console::WriteText(kDayNames[date.dayOfWeek % 7]);
  console::WriteChar(' ');
  console::WriteNumber(date.day);
  console::WriteChar(' ');
  // A month outside 1 to 12 picks the empty name at index 0 instead of reading past the table.
  console::WriteText(kMonthNames[date.month >= 1 && date.month <= 12 ? date.month : 0]);
  console::WriteChar(' ');
  console::WriteNumber(date.year);
  console::TextColor(console::kWhite);
  MoveCursor(35, 1);
  console::WriteText("QEL DATA ENTRY");
  console::TextColor(console::kYellow);
  MoveCursor(2, 1);
  console::WriteText("F1-HELP  F2-FILE  F3-SWAP");
}

}  // namespace

void DrawMainScreen() {
  DrawTitleBar();
  popup::OpenWindow(kMainWindow, kWhiteOnBlack, WindowFailed);
  // The line above the sheet, and the panel's edge down to it.
  constexpr std::int16_t kRuleRow = kTopRow - 1;
  // The window spans columns 1 to 79, so the rule is 79 - 1 - 1 = 77 cells long and lies on row
  // 10.
  for (int x = 1; x <= InsideColumns(kMainWindow); ++x) {
    MoveCursor(static_cast<std::int16_t>(x), kRuleRow);
    console::WriteChar(console::kLineHorizontal);
  }
  for (int y = 1; y < kRuleRow; ++y) {
    MoveCursor(27, static_cast<std::int16_t>(y));
    console::WriteChar(console::kLineVertical);
  }
  // Drawn after both lines, since it replaces the rule's own cell where the panel's edge meets it.
  MoveCursor(27, kRuleRow);
  console::WriteChar(console::kLineUpAndHorizontal);
  SetBackground(console::kRed);
  // Fills columns 1 to 26 of rows 1 to 9, stopping short of the edge in column 27. The red
  // background stays set for the panel's texts below.
  for (int y = 1; y < kRuleRow; ++y) {
    for (int x = 1; x <= 26; ++x) {
      MoveCursor(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
      console::WriteChar(' ');
    }
  }
  MoveCursor(4, 2);
  console::WriteText("Data Entry  for  QEL");
  MoveCursor(4, 3);
  console::WriteText("Velmora Program");
  MoveCursor(4, 5);
  console::WriteText(kNoticeLine);
  MoveCursor(4, 7);
  console::WriteText(kMakerName);
  // The sheet's rows in blue, one cell short of the text area's bottom-right cell, whose
  // writing would scroll the main window.
  MoveCursor(1, kTopRow);
  SetBackground(console::kBlue);
  // With twelve lines this is 12 * 77 - 1 = 923 blanks, written in one run that wraps from row to
  // row.
  const int sheetCells = monthsheet::kLines * InsideColumns(kMainWindow) - 1;
  for (int i = 0; i < sheetCells; ++i) console::WriteChar(' ');
  SetBackground(console::kBlack);
  console::TextColor(console::kLightBlue);
  MoveCursor(31, 1);
  console::WriteText("Select the month you wish to ammend.");
  MoveCursor(31, 9);
  console::WriteText("Use ARROW keys & Press ENTER when ready...");
}

}  // namespace dataentry
