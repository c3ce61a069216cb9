/*
 * Gives a test its own directory and the file helpers to look into it. The current directory
 * belongs to the whole process, so relative names in the test resolve here while the object lives,
 * and objects that overlap must end in reverse order.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "qel-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable string.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Saved before the change below, since the destructor returns there.
  previous_ = fs::current_path().string();
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The process leaves the directory before removing it. Errors go to a code throughout, because
  // an exception must not leave a destructor.
  fs::current_path(previous_, ignored);
  // Restore write permission on anything a test made read-only, so it can be removed.
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string TempDir::Read(const std::string& name) const {
  return ReadFile((fs::path(path_) / name).string());
}

bool TempDir::Exists(const std::string& name) const {
  // symlink_status looks at the link itself, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(fs::path(path_) / name));
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(fs::path(path_) / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempDir::List() const {
  return ListOf(path_);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ListOf(const std::string& path) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the list comparable with a fixed string.
  std::sort(names.begin(), names.end());
  std::string list;
  for (auto& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

}  // namespace testsupport
