#pragma once
// The end-to-end harness: a program runs in a pseudo-terminal as its controlling terminal, and
// a terminal emulator (VtScreen) shows what it sends. Tests send bytes as the user's keys, wait
// until the screen shows something, read cells, colours and the cursor, send signals, and get
// the exit status. The emulator's answers to the program's queries go back to the program
// unless the session plays a terminal that never answers.
//
//   testsupport::PtySession::Options options;
//   options.workingDirectory = dir;          // where the program finds its files
//   testsupport::PtySession s(QEL_DATAENTRY, options);
//   ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(1).find("QEL") != std::string::npos; }));
//   s.Send("\x1b");                          // Esc
//   EXPECT_EQ(s.WaitExit(), testsupport::Exit{0});   // exit code 0
//
// Waiting polls the program's output with a real timeout; it returns as soon as the condition
// holds, so a passing test takes no longer than the program needs.
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/TerminalWays.h"
#include "tests/support/VtScreen.h"

namespace testsupport {

// How the program ended: by exit with a code, or by a signal.
struct Exit {
  int code = -1;   // the exit code, -1 when it ended by a signal
  int signal = 0;  // the signal that ended it, 0 when it exited
  bool operator==(const Exit&) const = default;
};
std::string Describe(const Exit& e);

class PtySession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::string workingDirectory;        // empty: the test's own
    std::vector<std::string> arguments;  // after the program's name
    // The environment: TERM, COLORTERM and LANG are set as given here (an empty value removes
    // the variable); everything else is inherited.
    std::map<std::string, std::string> environment = {{"TERM", "xterm-256color"},
                                                      {"COLORTERM", "truecolor"},
                                                      {"LANG", "C.UTF-8"},
                                                      {"LC_ALL", ""},
                                                      {"LC_CTYPE", ""}};
    bool answerQueries = true;  // false: a terminal that never answers
    // The terminal whose own ways with some bytes are played in front of the emulator.
    TerminalLike like = TerminalLike::kEmulator;
    // Bytes the emulator shows before the program starts (a shell's screen, say).
    std::string before;
    // Keys typed before the program starts, as at the shell's prompt: the terminal's line
    // discipline has taken them in its first modes (a CR made a LF) when the program starts.
    // They end with a CR, the line's end that shows they have been taken.
    std::string typedAhead;
    // Standard output goes to this file instead of the pseudo-terminal (empty: the terminal).
    std::string stdoutFile;

    // The options stated a step at a time, as a test names what its run differs in:
    //   PtySession s(kDataentry, InDirectory(dir.Path()).Sized(80, 24).Term("screen"));
    Options& Sized(int c, int r) {
      columns = c;
      rows = r;
      return *this;
    }
    Options& Term(std::string term) { return Env("TERM", std::move(term)); }
    Options& Env(const std::string& name, std::string value) {
      environment[name] = std::move(value);
      return *this;
    }
    Options& Before(std::string bytes) {
      before = std::move(bytes);
      return *this;
    }
    Options& TypedAhead(std::string keys) {
      typedAhead = std::move(keys);
      return *this;
    }
    Options& Unanswering() {
      answerQueries = false;
      return *this;
    }
    Options& Like(TerminalLike terminal) {
      like = terminal;
      return *this;
    }
  };

  PtySession(const std::string& program, Options options);
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // The user's keys (or any bytes) to the program.
  void Send(std::string_view bytes);
  // Reads what the program has sent for up to ms milliseconds (0: only what is there).
  void Pump(int ms);
  // Sleeps until the program sends something (at most ms milliseconds), then reads what is
  // there. For timing a reply: a reader that spins on Pump(0) slows the reply it times.
  void PumpNext(int ms);
  // Pumps until the condition holds or timeoutMs passes; true when it held. The condition is
  // checked each time bytes have come (and once at the start), so the wait ends when they come.
  bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
  // Waits until the program has sent nothing for quietMs (within timeoutMs).
  bool WaitQuiet(int quietMs = 100, int timeoutMs = 5000);
  // The terminal's new size, and SIGWINCH to the program.
  void Resize(int columns, int rows);
  void Signal(int sig);
  // A signal to the terminal's foreground process group, as kill -TSTP from another terminal or
  // the terminal driver's own SUSP character would send it.
  void SignalForeground(int sig);
  // Waits for the program's end (reading its last output); times out as the test's failure.
  Exit WaitExit(int timeoutMs = 5000);
  bool Running();
  pid_t Pid() const { return pid_; }

  VtScreen& Screen() { return screen_; }
  // Every byte the program sent, and how many since a mark.
  const std::string& Output() const { return output_; }
  std::size_t Mark() const { return output_.size(); }
  // The pseudo-terminal's current modes as the program left them (raw mode, echo...).
  bool TerminalModes(termios& modes) const;

 private:
  // Writes the keys and waits until the line discipline has taken them.
  void TypeAhead(int slave, std::string_view keys);
  void Feed(std::string_view bytes);
  // Reads what the program sends for up to ms milliseconds, or until `condition` (when given)
  // holds, checked whenever all that came has been read; true when it held.
  bool PumpUntil(int ms, const std::function<bool()>* condition);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  bool answer_;
  TerminalWays ways_;
  VtScreen screen_;
  std::string output_;
};

// The options of a run in `directory` (a test's temporary one), the rest as they come; the
// builder's first step.
PtySession::Options InDirectory(const std::string& directory);

// Whether the row of the session's screen shows the text anywhere in it.
bool RowHas(PtySession& s, int row, std::string_view text);
// Whether some row of the session's screen shows the text.
bool ScreenHas(PtySession& s, std::string_view text);

}  // namespace testsupport
