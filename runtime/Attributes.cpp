#include "runtime/Attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "runtime/FileCalls.h"

namespace runtime {
namespace {

// The names of the attributes of `fd`, sorted, in `names`; false when they cannot be listed.
// A file system that keeps no attributes has none.
bool ListAttributes(int fd, std::vector<std::string>& names) {
  names.clear();
  std::string list;
  for (;;) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    if (size == 0) return true;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;  // ERANGE: one was added meanwhile, so ask again
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    const std::size_t stop = end == std::string::npos ? list.size() : end;
    if (stop > at) names.emplace_back(list, at, stop - at);
    at = stop + 1;
  }
  std::sort(names.begin(), names.end());
  return true;
}

// The value of the attribute `name` of `fd` in `value`; false when it cannot be read.
bool ReadAttribute(int fd, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
}

}  // namespace

bool CarryAttributes(int from, int to) {
  std::vector<std::string> names;
  if (!ListAttributes(from, names)) return false;
  std::string value;
  for (const std::string& name : names) {
    if (!ReadAttribute(from, name, value)) return false;
    if (calls::SetAttribute(FileStep::kCarryAttributes, to, name.c_str(), value.data(),
                            value.size()) != 0) {
      return false;
    }
  }
  // A label the new file got on its own, where the old one has none, would change the file too.
  std::vector<std::string> carried;
  return ListAttributes(to, carried) && carried == names;
}

}  // namespace runtime
