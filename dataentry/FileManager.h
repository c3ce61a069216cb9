#pragma once
// The file manager: a framed pop-up with three options, "Save Entries", "Redo from Start" and
// "Quit QEL Data". Up and Down (with wrap-around) move the highlight, Enter chooses, the space
// bar leaves. The pop-up is closed before the chosen action runs.
namespace dataentry {

void RunFileManager();

}  // namespace dataentry
