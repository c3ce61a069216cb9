#pragma once
// The month sheet: the twelve entry lines of the chosen month, the month grid, the month file's
// name, and the month file's reader and writer. It draws nothing and reads no keys.
#include <string>

#include "monthsheet/ShortString.h"

namespace monthsheet {

using Entry = ShortString<71>;

// The sheet's lines: the sheet display shows them, the swap pop-up takes their numbers, the
// month file holds them.
inline constexpr int kLines = 12;

// Entries[1] .. Entries[kLines]; index 0 is unused so lines are numbered as on screen.
extern Entry Entries[kLines + 1];
// 70 blanks and "]".
extern const Entry BlankEntry;
// MonthGrid[1] .. MonthGrid[3]: "JanFebMarApr", "MayJunJulAug", "SepOctNovDec".
extern ShortString<12> MonthGrid[4];
// The letters of the chosen month, in the grid's case.
extern char SelectedMonth[3];
// "QEL" + SelectedMonth + ".DAT", ten characters once built.
extern ShortString<10> MonthFileName;
// True when the month file could be opened for reading after the name was built.
extern bool FileLoaded;
// The error number of the failed open when the month file is there but could not be read (no
// read permission, a disk error); 0 otherwise. Cleared by BuildMonthFileName.
extern int MonthFileUnread;

// The hang-up copy beside the month file as the load found it, so that a copy that another run
// of the same month has made since is kept rather than replaced: looked at by LoadMonthFile,
// forgotten by BuildMonthFileName.
struct CopySight {
  bool looked = false;   // the load has looked
  bool present = false;  // a copy was there
  unsigned long long device = 0, inode = 0, size = 0;
  long long changedSeconds = 0, changedNanoseconds = 0;
};
extern CopySight CopyAtLoad;

// Sets the month grid and blanks all twelve entries; nothing else changes.
void InitSheet();
// Builds MonthFileName from SelectedMonth and clears FileLoaded.
void BuildMonthFileName();
// Reads the month file into Entries if it can be opened; a read failure after the open is a
// run-time error. The file is MonthFileName in the current directory or, when that name is
// absent, a name there that differs from it only in letter case (runtime::FindIgnoringCase).
// A directory of that name, like an absent file, cannot be opened: the sheet stays as it is.
// The file is read in large blocks, only up to its twelfth line, and a pending Ctrl-C or ending
// signal acts between the blocks.
void LoadMonthFile();
// The month file's bytes for `entries` 1 to 12: each entry's characters, exactly as many as its
// length, then CR LF; 876 bytes for a sheet of full entries.
std::string MonthFileBytes(const Entry (&entries)[kLines + 1]);
// Writes MonthFileBytes(Entries) to the month file in one write, replacing it safely
// (runtime::BeginReplace); a failure is a run-time error and leaves the old file as it was.
// The name is looked up in any letter case again right before the save. A month file that is
// there but could not be read at the load is never overwritten unread: the save ends with the
// run-time error of that open, the file as it was. A rewrite in place that fails part way and
// cannot put the old lines back keeps the typing as SaveSheetCopy does and reports the error at
// the place 0BAD:LLLL: the month file may be damaged.
void SaveMonthFile();
// Writes the twelve entries as SaveMonthFile would, with the same safe replacement, to the copy
// `QEL<Mon>.DAT.save` beside the month file, never the month file itself; kept when the program
// ends by a hang-up with changes not saved. The copy is never more open than the month file.
// Where that name takes no copy (read-only, a directory, a pipe, another user's link, a full
// disk, or a copy made by another run since this one read the month) the first free name of
// `QEL<Mon>.DAT.save.1` to `.save.9` is taken, and where the
// directory takes none of them, the same names in the user's home directory. Failures are not
// reported: the program is ending.
void SaveSheetCopy();
// How many numbered names (.save.1 ...) the hang-up copy tries beside the first.
inline constexpr int kMostCopyNames = 9;
// The hang-up copy from a signal handler, after a crash: async-signal-safe calls only, no memory
// taken, no lock waited for. The twelve lines go to the first of `QEL<Mon>.DAT.save`,
// `.save.1` .. `.save.9` that does not exist yet, created new and never written over (after a
// crash the memory is trusted less than an earlier copy), no more open than the month file.
// Nothing is reported.
void SaveSheetCopyFromHandler();

}  // namespace monthsheet
