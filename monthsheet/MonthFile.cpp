// The month file on the disk: found in any letter case, read by the reader's rules, and
// replaced whole on a save so that a failed save leaves the old file as it was.
#include <string>

#include "monthsheet/MonthReader.h"
#include "monthsheet/MonthSheet.h"
#include "runtime/Files.h"
#include "runtime/Replace.h"

namespace monthsheet {
namespace {

constexpr std::uint16_t kModule = runtime::modules::kMonthFile;

// Large blocks: a huge file without a CR is passed quickly, and Ctrl-C or an ending signal
// acts between two blocks. Not on the stack, which is small.
std::uint8_t block[64 * 1024];

int FillFromFile(void* source, std::uint8_t* into, int room) {
  runtime::CheckForBreak();
  return runtime::ReadInput(*static_cast<runtime::InputFile*>(source), into, room);
}

}  // namespace

void LoadMonthFile() {
  const std::string name = runtime::FindIgnoringCase(MonthFileName.View());
  runtime::InputFile file;
  if (const int number = runtime::OpenInput(file, name)) {
    // No file: the sheet stays as it is. A file that is there but could not be read is
    // remembered, so that no save puts the blank sheet over notes never shown.
    if (number != runtime::kFileNotFound && number != runtime::kPathNotFound) {
      MonthFileUnread = number;
    }
    return;
  }
  FileLoaded = true;
  ByteStream stream;
  stream.fill = FillFromFile;
  stream.source = &file;
  stream.buffer = block;
  stream.capacity = sizeof block;
  ReadEntries(stream);
  runtime::CheckIo(runtime::CloseInput(file), QEL_PLACE);
}

void SaveMonthFile() {
  static constexpr char kLineEnd[] = {13, 10};
  // Looked up again: the file may have been renamed or copied in since it was read.
  runtime::CheckIo(MonthFileUnread, QEL_PLACE);
  const std::string name = runtime::FindIgnoringCase(MonthFileName.View());
  runtime::Replacement file;
  runtime::CheckIo(runtime::BeginReplace(file, name), QEL_PLACE);
  for (int n = 1; n <= 12; ++n) {
    runtime::CheckIo(runtime::WriteReplace(file, Entries[n].View()), QEL_PLACE);
    runtime::CheckIo(runtime::WriteReplace(file, std::string_view(kLineEnd, 2)), QEL_PLACE);
  }
  runtime::CheckIo(runtime::CommitReplace(file), QEL_PLACE);
}

void SaveSheetCopy() {
  static constexpr char kLineEnd[] = {13, 10};
  runtime::Replacement file;
  if (runtime::BeginReplace(file, std::string(MonthFileName.View()) + ".save") != 0) return;
  for (int n = 1; n <= 12; ++n) {
    runtime::WriteReplace(file, Entries[n].View());
    runtime::WriteReplace(file, std::string_view(kLineEnd, 2));
  }
  runtime::CommitReplace(file);
}

}  // namespace monthsheet
