// The month file on the disk: found in any letter case, read by the reader's rules, and
// replaced whole on a save so that a failed save leaves the old file as it was.
#include <string>

#include "monthsheet/MonthReader.h"
#include "monthsheet/MonthSheet.h"
#include "runtime/Files.h"

namespace monthsheet {
namespace {

constexpr std::uint16_t kModule = runtime::modules::kMonthFile;

int FillFromFile(void* source, std::uint8_t* into, int room) {
  return runtime::ReadInput(*static_cast<runtime::InputFile*>(source), into, room);
}

}  // namespace

void LoadMonthFile() {
  const std::string name = runtime::FindIgnoringCase(MonthFileName.View());
  runtime::InputFile file;
  if (runtime::OpenInput(file, name) != 0) return;  // no file: the sheet stays as it is
  FileLoaded = true;
  ByteStream stream;
  stream.fill = FillFromFile;
  stream.source = &file;
  ReadEntries(stream);
  runtime::CheckIo(runtime::CloseInput(file), QEL_PLACE);
}

void SaveMonthFile() {
  static constexpr char kLineEnd[] = {13, 10};
  // Looked up again: the file may have been renamed or copied in since it was read.
  const std::string name = runtime::FindIgnoringCase(MonthFileName.View());
  runtime::Replacement file;
  runtime::CheckIo(runtime::BeginReplace(file, name), QEL_PLACE);
  for (int n = 1; n <= 12; ++n) {
    runtime::CheckIo(runtime::WriteReplace(file, Entries[n].View()), QEL_PLACE);
    runtime::CheckIo(runtime::WriteReplace(file, std::string_view(kLineEnd, 2)), QEL_PLACE);
  }
  runtime::CheckIo(runtime::CommitReplace(file), QEL_PLACE);
}

}  // namespace monthsheet
