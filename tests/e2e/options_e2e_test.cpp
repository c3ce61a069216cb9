// Both programs' command line: --help and --version answer on standard output with 0, any other
// argument gives the usage on standard error with 64, and neither reads the terminal or touches
// a file of the directory it runs in (a `qel-setup --version` once wrote qel.ini over).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  ::close(fd);
  return bytes;
}

// Runs the program in a session of its own, so it has no terminal to draw on should it start,
// with standard input from /dev/null and standard output to `stdoutPath` when one is given.
Outcome Start(const std::string& program, const std::vector<std::string>& args,
              const char* stdoutPath = nullptr) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdoutPath != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<std::string> start = testsupport::StartArgv(program, program, args);
  std::vector<char*> argv;
  for (std::string& arg : start) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, testsupport::StartPath(program).c_str(), &actions,
                                  &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  ::close(err[1]);
  Outcome run;
  run.out = ReadToEnd(out[0]);
  run.err = ReadToEnd(err[0]);
  int status = 0;
  if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  return run;
}

struct OptionCase {
  std::string name;
  std::string program;  // the build tree's binary
  std::vector<std::string> args;
  int exitCode;
  std::string out;  // what standard output starts with; "" when it must stay empty
  std::string err;  // likewise for standard error
};

std::string Usage(const std::string& name) {
  return "Usage: " + name + "\n       " + name + " --help | --version\n\n";
}
std::string Version(const std::string& name) {
  return name + " (QEL) " + QEL_VERSION + ", " + QEL_DATE + "\n";
}
std::string Refused(const std::string& name, const std::string& arg) {
  return name + ": unexpected argument '" + arg + "'\n" + Usage(name);
}

class CommandLine : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, AnswersWithoutTouchingAFile) {
  const OptionCase& c = GetParam();
  testsupport::TempDir dir;
  dir.Write("qel.ini", "4");
  dir.Write("QELMar.DAT", "KEPT\r\n");

  const Outcome run = Start(c.program, c.args);

  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
  EXPECT_EQ(run.out.empty(), c.out.empty()) << run.out;
  EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
  EXPECT_EQ(run.err.empty(), c.err.empty()) << run.err;
  EXPECT_EQ(dir.List(), "QELMar.DAT qel.ini");
  EXPECT_EQ(dir.Read("qel.ini"), "4");
  EXPECT_EQ(dir.Read("QELMar.DAT"), "KEPT\r\n");
}

const std::string kDataentry = QEL_DATAENTRY, kSetup = QEL_SETUP;
const std::string kEditor = "qel-dataentry", kQuestion = "qel-setup";

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, CommandLine,
    testing::Values(
        OptionCase{"DataentryHelp", kDataentry, {"--help"}, 0, Usage(kEditor), ""},
        OptionCase{"DataentryVersion", kDataentry, {"--version"}, 0, Version(kEditor), ""},
        OptionCase{"DataentryShortOption", kDataentry, {"-h"}, 64, "", Refused(kEditor, "-h")},
        OptionCase{"DataentryFileName",
                   kDataentry,
                   {"QELMar.DAT"},
                   64,
                   "",
                   Refused(kEditor, "QELMar.DAT")},
        OptionCase{
            "DataentryHelpAndMore", kDataentry, {"--help", "x"}, 64, "", Refused(kEditor, "x")},
        OptionCase{"SetupHelp", kSetup, {"--help"}, 0, Usage(kQuestion), ""},
        OptionCase{"SetupVersion", kSetup, {"--version"}, 0, Version(kQuestion), ""},
        OptionCase{"SetupAnswerAsArgument", kSetup, {"4"}, 64, "", Refused(kQuestion, "4")},
        OptionCase{"SetupEmptyArgument", kSetup, {""}, 64, "", Refused(kQuestion, "")},
        OptionCase{"SetupVersionTwice",
                   kSetup,
                   {"--version", "--version"},
                   64,
                   "",
                   Refused(kQuestion, "--version")}),
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

// An answer that cannot be written is a failure said on standard error, not a silent 0.
TEST(CommandLineAnswer, ThatCannotBeWrittenFailsWithTheReason) {
  testsupport::TempDir dir;
  for (const std::string& program : {kDataentry, kSetup}) {
    for (const char* option : {"--help", "--version"}) {
      const Outcome run = Start(program, {option}, "/dev/full");
      EXPECT_EQ(run.exitCode, 74) << program << " " << option;
      EXPECT_NE(run.err.find(": cannot write the answer: No space left on device\n"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(dir.List(), "");
    }
  }
}

}  // namespace
