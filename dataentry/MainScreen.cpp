/*
 * Paints the fixed background that the month selector and the sheet are later drawn on. The title
 * bar comes first, in whole-screen coordinates; opening the main window then makes positions
 * relative to its inside. Colours stay in force until changed, so each background is set just
 * before the cells that need it.
 */
#include "dataentry/MainScreen.h"

#include "console/Console.h"
#include "dataentry/Conveniences.h"
#include "dataentry/Variables.h"
#include "popup/WindowStack.h"
#include "runtime/SystemDate.h"

namespace dataentry {

namespace {

// "Sun" .. "Sat", indexed by the day of the week with 0 for Sunday.
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Index 0 is the blank name used when the month is outside 1..12.
const char* const kMonthNames[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The two title lines the maker chose for the panel.
constexpr const char* kNoticeLine = "Copyright 1991";
constexpr const char* kMakerName = "Velmora Software";

void DrawTitleBar() {
  SetBackground(0);
  console::ClrScr();
  console::TextColor(15);
  SetBackground(13);
  MoveCursor(1, 1);
  for (int i = 0; i < 79; ++i) console::WriteChar(' ');
  // The date is read once, so its printed parts belong to the same moment.
  const runtime::Date date = runtime::GetDate();
  MoveCursor(60, 1);
  console::WriteText(kDayNames[date.dayOfWeek % 7]);
  console::WriteChar(' ');
  console::WriteNumber(date.day);
  console::WriteChar(' ');
  console::WriteText(kMonthNames[date.month >= 1 && date.month <= 12 ? date.month : 0]);
  console::WriteChar(' ');
  console::WriteNumber(date.year);
  console::TextColor(15);
  MoveCursor(35, 1);
  console::WriteText("QEL DATA ENTRY");
  console::TextColor(14);
  MoveCursor(2, 1);
  console::WriteText("F1-HELP  F2-FILE  F3-SWAP");
}

}  // namespace

void DrawMainScreen() {
  DrawTitleBar();
  popup::OpenWindow(1, 2, 79, 25, 15, 0, true, 15, 0, WindowFailed);
  // The frame takes a column on each side of the 79-column window, leaving 77 to fill.
  for (int x = 1; x <= 77; ++x) {
    MoveCursor(static_cast<std::int16_t>(x), 10);
    console::WriteChar(196);
  }
  for (int y = 1; y <= 9; ++y) {
    MoveCursor(27, static_cast<std::int16_t>(y));
    console::WriteChar(179);
  }
  // This cell lies on the horizontal rule, so it must be written after that loop or be overwritten
  // by it.
  MoveCursor(27, 10);
  console::WriteChar(193);
  SetBackground(4);
  // Columns 1 to 26 stop just short of the vertical rule at 27. The background set here also
  // carries the four panel texts below.
  for (int y = 1; y <= 9; ++y) {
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
  // 923 = 12 x 77 - 1 blanks fill the sheet area and stop one cell short of the text area's
  // bottom-right cell, whose writing would scroll the main window.
  MoveCursor(1, 11);
  SetBackground(1);
  for (int i = 0; i < 923; ++i) console::WriteChar(' ');
  SetBackground(0);
  console::TextColor(9);
  // The two instructions stand right of the rule on rows 1 and 9, leaving rows 3, 5 and 7 between
  // them for the month grid.
  MoveCursor(31, 1);
  console::WriteText("Select the month you wish to ammend.");
  MoveCursor(31, 9);
  console::WriteText("Use ARROW keys & Press ENTER when ready...");
}

}  // namespace dataentry
