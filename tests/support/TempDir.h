#pragma once
// A fresh temporary directory that the test works in: the constructor makes it the current
// directory, the destructor goes back and removes it with everything in it.
#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Reads a file of the directory whole; an absent file gives "".
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  // The names in the directory, sorted.
  std::string List() const;

 private:
  std::string path_;
  std::string previous_;
};

// A file's bytes, whole; an absent file gives "".
std::string ReadFile(const std::string& path);

// The names in a directory, sorted, joined by blanks.
std::string ListOf(const std::string& path);

}  // namespace testsupport
