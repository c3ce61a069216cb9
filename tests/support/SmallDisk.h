#pragma once
// A small tmpfs mounted at `path` (made if absent) for as long as the object lives, so that a
// test can fill a disk or make it read-only; Mounted() is false when this machine does not allow
// the mount (the test then skips, saying Why()).
#include <string>

namespace testsupport {

class SmallDisk {
 public:
  SmallDisk(const std::string& path, int kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  // Fills every byte still free with a file of the given name.
  void Fill(const std::string& name) const;
  // Makes the file system read-only.
  bool RemountReadOnly() const;

 private:
  std::string path_;
  std::string why_;
  int kilobytes_;
  bool mounted_ = false;
};

}  // namespace testsupport
