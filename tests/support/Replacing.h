#pragma once
// What the replacement's tests share: one whole replacement of a file.
#include <string>

#include "runtime/Files.h"
#include "runtime/Replace.h"

namespace testsupport {

// Replaces `name` with `bytes`: the first failure's number, or 0.
inline int Replace(const std::string& name, const std::string& bytes) {
  runtime::Replacement file;
  if (int number = runtime::BeginReplace(file, name)) return number;
  if (int number = runtime::WriteReplace(file, bytes)) return number;
  return runtime::CommitReplace(file);
}

}  // namespace testsupport
