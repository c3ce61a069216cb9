/*
 * Holds the month sheet's shared state and resets it: one routine fills the grid and blanks the
 * lines, the other derives the file name and forgets what an earlier load found.
 */
#include "monthsheet/MonthSheet.h"

#include <string>

namespace monthsheet {

Entry Entries[kLines + 1];
const Entry BlankEntry(std::string(70, ' ') + "]");
ShortString<12> MonthGrid[4];
char SelectedMonth[3];
ShortString<10> MonthFileName;
bool FileLoaded;
int MonthFileUnread = 0;
CopySight CopyAtLoad;

void InitSheet() {
  MonthGrid[1] = "JanFebMarApr";
  MonthGrid[2] = "MayJunJulAug";
  MonthGrid[3] = "SepOctNovDec";
  for (int n = 1; n <= kLines; ++n) Entries[n] = BlankEntry;
}

void BuildMonthFileName() {
  // Ten blanks set the length to 10; At below writes characters without touching it.
  MonthFileName = "          ";
  FileLoaded = false;
  MonthFileUnread = 0;
  CopyAtLoad = {};
  const char name[] = {'Q', 'E', 'L', SelectedMonth[0], SelectedMonth[1], SelectedMonth[2], '.',
                       'D', 'A', 'T'};
  for (int pos = 1; pos <= 10; ++pos)
    MonthFileName.At(pos) = static_cast<std::uint8_t>(name[pos - 1]);
}

}  // namespace monthsheet
