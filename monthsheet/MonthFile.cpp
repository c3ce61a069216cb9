// The month file on the disk: found in any letter case, read by the reader's rules, and
// replaced whole on a save so that a failed save leaves the old file as it was.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "monthsheet/MonthReader.h"
#include "monthsheet/MonthSheet.h"
#include "runtime/Files.h"
#include "runtime/Locks.h"
#include "runtime/Replace.h"
#include "runtime/StaleTemporaries.h"

namespace monthsheet {
namespace {

constexpr std::uint16_t kModule = runtime::modules::kMonthFile;

// Large blocks: a huge file without a CR is passed quickly, and Ctrl-C or an ending signal
// acts between two blocks. Not on the stack, which is small.
std::uint8_t block[64 * 1024];

// How often a load reads the file again while it changes underneath.
constexpr int kMostReads = 100;

int FillFromFile(void* source, std::uint8_t* into, int room) {
  runtime::CheckForBreak();
  return runtime::ReadInput(*static_cast<runtime::InputFile*>(source), into, room);
}

// What stands at the copy's name `name` now.
CopySight LookAtCopy(const std::string& name) {
  CopySight sight;
  sight.looked = true;
  struct stat info {};
  if (lstat(name.c_str(), &info) == 0) {
    sight.present = true;
    sight.device = info.st_dev;
    sight.inode = info.st_ino;
    sight.size = static_cast<unsigned long long>(info.st_size);
    sight.changedSeconds = info.st_ctim.tv_sec;
    sight.changedNanoseconds = info.st_ctim.tv_nsec;
  }
  return sight;
}

}  // namespace

void LoadMonthFile() {
  CopyAtLoad = LookAtCopy(std::string(MonthFileName.View()) + ".save");
  const std::string name = runtime::FindIgnoringCase(MonthFileName.View());
  // A killed run's temporary files go once the sheet shows: neither the sheet nor the save
  // waits for a look through a large directory, and where the lookup above read the directory
  // already, its look serves.
  runtime::RemoveStaleTemporariesLater(name);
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
  // Read again while another run's save rewrites the file in place, so that the sheet is one
  // save's lines, never a mix; a file rewritten without pause gives the last read. All the
  // waits for a writer share one deadline: a lock held on past it (a run stopped in its save)
  // gives the sheet that the last read found.
  const runtime::LockWaits waits;
  for (int attempt = 1;; ++attempt) {
    runtime::StartSteadyRead(file);
    ByteStream stream;
    stream.fill = FillFromFile;
    stream.source = &file;
    stream.buffer = block;
    stream.capacity = sizeof block;
    ReadEntries(stream);
    if (runtime::EndSteadyRead(file) || attempt == kMostReads || runtime::LockWaitsOver()) break;
  }
  runtime::CheckIo(runtime::CloseInput(file), QEL_PLACE);
}

std::string MonthFileBytes(const Entry (&entries)[kLines + 1]) {
  std::string bytes;
  bytes.reserve(kLines * (Entry::kCapacity + 2));
  for (int n = 1; n <= kLines; ++n) {
    bytes.append(entries[n].View());
    bytes.append("\r\n");
  }
  return bytes;
}

void SaveMonthFile() {
  // Looked up again: the file may have been renamed or copied in since it was read.
  runtime::CheckIo(MonthFileUnread, QEL_PLACE);
  const std::string name = runtime::FindIgnoringCase(MonthFileName.View());
  const runtime::LockWaits waits;
  runtime::Replacement file;
  runtime::CheckIo(runtime::BeginReplace(file, name), QEL_PLACE);
  runtime::CheckIo(runtime::WriteReplace(file, MonthFileBytes(Entries)), QEL_PLACE);
  const int number = runtime::CommitReplace(file);
  if (number != 0 && file.damaged) {
    // The month file may now hold neither the old lines nor the new: the typing is kept in the
    // hang-up copy, and the report's place (0BAD) says that the file may be damaged.
    SaveSheetCopy();
    runtime::RunError(number, {runtime::modules::kMonthFileDamaged, QEL_PLACE.line});
  }
  runtime::CheckIo(number, QEL_PLACE);
}

namespace {

// Writes the copy to `name`, no more open than the month file: true when it is there whole.
// Over `only`, when it was looked at: never over another file than the one it saw (another
// run's copy that stands there or comes there meanwhile), and when it saw none only as new.
bool WriteCopy(const std::string& name, const std::string& bytes, mode_t mostOpen,
               const CopySight& only) {
  runtime::Replacement file;
  file.onlyNew = only.looked && !only.present;
  file.onlyOver = only.looked && only.present;
  file.overDevice = static_cast<dev_t>(only.device);
  file.overInode = static_cast<ino_t>(only.inode);
  return runtime::BeginReplace(file, name, mostOpen) == 0 &&
         runtime::WriteReplace(file, bytes) == 0 && runtime::CommitReplace(file) == 0;
}

// True when nothing at all stands at `name`, not even a dangling link.
bool IsFree(const std::string& name) {
  struct stat info {};
  return lstat(name.c_str(), &info) != 0 && errno == ENOENT;
}

// True when what stands at the copy's name now is not what the load found there: a copy that
// another run of the same month made since (two windows closed one after the other, a shutdown
// that ends them all).
bool MadeSinceTheLoad(const CopySight& now, const CopySight& atLoad) {
  return atLoad.looked && now.present &&
         (!atLoad.present || now.device != atLoad.device || now.inode != atLoad.inode ||
          now.size != atLoad.size || now.changedSeconds != atLoad.changedSeconds ||
          now.changedNanoseconds != atLoad.changedNanoseconds);
}

// The copy's name `base` itself, replaced when it holds an earlier copy (not one made since the
// load found `atLoad` there), or failing that the first of base.1 .. base.9 that is free: true once
// one holds the copy. A free name is taken only as new, so that two runs ending at once keep both
// copies.
bool WriteCopyBeside(const std::string& base, const std::string& bytes, mode_t mostOpen,
                     const CopySight& atLoad) {
  CopySight now = LookAtCopy(base);
  // Where the load did not look (the home directory), what stands there is an earlier copy.
  if (!atLoad.looked && now.present) now.looked = false;
  if (!MadeSinceTheLoad(now, atLoad) && WriteCopy(base, bytes, mostOpen, now)) return true;
  for (int n = 1; n <= kMostCopyNames; ++n) {
    const std::string name = base + "." + std::to_string(n);
    if (IsFree(name) && WriteCopy(name, bytes, mostOpen, CopySight{true})) return true;
  }
  return false;
}

}  // namespace

void SaveSheetCopy() {
  // One deadline for the waits at every name the copy tries.
  const runtime::LockWaits waits;
  const std::string bytes = MonthFileBytes(Entries);
  const std::string monthFile(MonthFileName.View());
  // The copy is no more open than the month file it stands for (a new month: as the plain
  // create would make it).
  mode_t mostOpen = 0666;
  struct stat month {};
  if (stat(runtime::FindIgnoringCase(monthFile).c_str(), &month) == 0) {
    mostOpen = month.st_mode & 0666;
  }
  const std::string base = monthFile + ".save";
  if (WriteCopyBeside(base, bytes, mostOpen, CopyAtLoad)) return;
  // The directory takes nothing: the user's home directory.
  const passwd* user = getpwuid(geteuid());
  if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') return;
  WriteCopyBeside(std::string(user->pw_dir) + "/" + base, bytes, mostOpen, CopySight{});
}

}  // namespace monthsheet
