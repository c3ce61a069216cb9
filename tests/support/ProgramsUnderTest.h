#pragma once
// The programs an end-to-end test program runs, where its build says they are (each test
// program is given the names of the ones it runs: QEL_DATAENTRY, QEL_SETUP and the others), and
// how a test starts one.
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
// CMAKE_CROSSCOMPILING_EMULATOR), and each program they start runs in it too, with the argv[0]
// the program would have had (the emulator's -0).

#ifdef QEL_EMULATOR
inline constexpr bool kInEmulator = true;
#else
inline constexpr bool kInEmulator = false;
#endif

// The file to execute for `path`: the program itself, or the emulator.
inline std::string StartPath(const std::string& path) {
#ifdef QEL_EMULATOR
  (void)path;
  return QEL_EMULATOR;
#else
  return path;
#endif
}

// The argument vector that starts `path` as `argv0` with `arguments`.
inline std::vector<std::string> StartArgv(const std::string& path, const std::string& argv0,
                                          const std::vector<std::string>& arguments) {
  std::vector<std::string> argv;
#ifdef QEL_EMULATOR
  argv = {QEL_EMULATOR, "-0", argv0, path};
#else
  (void)path;
  argv = {argv0};
#endif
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
