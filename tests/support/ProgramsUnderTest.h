#pragma once
// The programs an end-to-end test program runs, where its build says they are (each test
// program is given the names of the ones it runs: QEL_DATAENTRY, QEL_SETUP and the others), and
// how a test starts one.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

#ifdef QEL_DATAENTRY
inline const std::string kDataentry = QEL_DATAENTRY;
#endif
#ifdef QEL_SETUP
inline const std::string kSetup = QEL_SETUP;
#endif
#ifdef QEL_FRONTEND_PROGRAM
inline const std::string kFrontEndProgram = QEL_FRONTEND_PROGRAM;
#endif

// In a cross build the programs are another architecture's, which this kernel cannot start: the
// tests themselves run in the emulator the build names (QEL_EMULATOR, from CMake's
// CMAKE_CROSSCOMPILING_EMULATOR), and each program of the build they start runs in it too, with
// the argv[0] it would have had (the emulator's -0). The system's own programs (/bin/sh) start
// as they are.
#ifdef QEL_EMULATOR
inline constexpr bool kInEmulator = true;
inline constexpr const char* kEmulator = QEL_EMULATOR;
#else
inline constexpr bool kInEmulator = false;
inline constexpr const char* kEmulator = "";
#endif

// The machine an ELF file is made for (its e_machine, in the file's own byte order); 0 for a
// file that is no ELF file or cannot be read.
inline int ElfMachine(const char* path) {
  unsigned char header[20] = {};
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t n = read(fd, header, sizeof header);
  close(fd);
  if (n != static_cast<ssize_t>(sizeof header) || header[0] != 0x7f || header[1] != 'E' ||
      header[2] != 'L' || header[3] != 'F') {
    return 0;
  }
  const bool little = header[5] == 1;  // EI_DATA: ELFDATA2LSB
  return little ? header[18] | header[19] << 8 : header[18] << 8 | header[19];
}

// True when `path` must run in the emulator: a program made for the machine the tests were
// made for (the emulator shows the tests their own file as /proc/self/exe).
inline bool NeedsEmulator(const std::string& path) {
  if (!kInEmulator) return false;
  const int machine = ElfMachine(path.c_str());
  return machine != 0 && machine == ElfMachine("/proc/self/exe");
}

// The file to execute for `path`: the program itself, or the emulator.
inline std::string StartPath(const std::string& path) {
  return NeedsEmulator(path) ? kEmulator : path;
}

// The argument vector that starts `path` as `argv0` with `arguments`.
inline std::vector<std::string> StartArgv(const std::string& path, const std::string& argv0,
                                          const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {argv0};
  if (NeedsEmulator(path)) argv = {kEmulator, "-0", argv0, path};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

// Replaces this process with `path` started as StartArgv says; returns only when that fails.
inline void ExecProgram(const std::string& path, const std::string& argv0,
                        const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = StartArgv(path, argv0, arguments);
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  execv(StartPath(path).c_str(), pointers.data());
}

}  // namespace testsupport
