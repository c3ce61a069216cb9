// Records what a real terminal sends for each key while it is in the programs' own modes: run
// inside the terminal by record.py, which presses the keys. The terminal is taken and given back
// by the front end's own code (tty::Take and the take batch's bytes, tty::GiveBack), so the modes
// are exactly the programs' whatever they become; the mode reports are asked before the take and
// after the give-back. The control pipe names each key before it is pressed ("key NAME"), "end"
// ends.
//
// Output, one line each: "term TERM", "inside TMUX" or "inside STY" where they are set, "before
// MODE STATE" and "after MODE STATE" (DECRQM's answer; the keyboard protocol's flags as mode
// "kitty-flags"), "kitty-keys yes|no", and "key NAME HEX" with the bytes the key sent ("-" for
// none). OUTPUT.bytes holds the count of key bytes come so far, so that record.py presses the
// next key once a key's bytes have come. With --modes it only writes the mode reports.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/KeyDecoder.h"
#include "console/terminal/Modes.h"
#include "console/terminal/Probe.h"
#include "console/terminal/Signals.h"
#include "console/terminal/TermInfo.h"
#include "console/terminal/Tty.h"

namespace {

using console::terminal::DecodeKeys;
using console::terminal::KeyEvent;
using console::terminal::Sequence;
namespace tty = console::terminal::tty;

// Reads the terminal's answers until the device attributes (the fence) or `ms` have passed.
std::vector<Sequence> ReadAnswers(int fd, int ms) {
  std::vector<Sequence> answers;
  std::string input;
  for (int waited = 0; waited < ms; waited += 20) {
    pollfd in{fd, POLLIN, 0};
    if (poll(&in, 1, 20) > 0) {
      char buf[512];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) input.append(buf, static_cast<std::size_t>(n));
    }
    const auto decoded = DecodeKeys(input, 0, true, true);
    input.erase(0, decoded.consumed);
    bool fence = false;
    for (const KeyEvent& e : decoded.events) {
      if (e.kind != KeyEvent::kReply) continue;
      answers.push_back(e.answer);
      fence = fence || console::terminal::IsDeviceAttributes(e.answer);
    }
    if (fence) break;
  }
  return answers;
}

// The reports of the asked modes and of the keyboard protocol's flags, as "mode state" lines.
std::map<std::string, std::string> AskModes(int fd) {
  termios saved{};
  tcgetattr(fd, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(fd, TCSADRAIN, &raw);
  const std::string questions = console::terminal::ModeQuestions() + "\x1b[?u\x1b[c";
  [[maybe_unused]] const ssize_t n = write(fd, questions.data(), questions.size());
  std::map<std::string, std::string> reports;
  for (const Sequence& s : ReadAnswers(fd, 3000)) {
    if (console::terminal::IsModeReport(s)) {
      reports[std::to_string(s.params[0])] = std::to_string(s.params[1]);
    } else if (console::terminal::IsKeyboardProtocolAnswer(s)) {
      reports["kitty-flags"] = std::to_string(s.Param(0, 0));
    }
  }
  tcsetattr(fd, TCSADRAIN, &saved);
  return reports;
}

std::string Hex(std::string_view bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  char two[3];
  for (char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--modes") {
    // The mode reports alone, as "mode state" lines: matrix.py asks them around each program.
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr || !tty::Open()) return 1;
    for (const auto& [mode, state] : AskModes(tty::Fd())) {
      std::fprintf(out, "%s %s\n", mode.c_str(), state.c_str());
    }
    std::fclose(out);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: keyrecorder OUTPUT CONTROL-PIPE | keyrecorder --modes OUTPUT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  const int control = open(argv[2], O_RDONLY | O_NONBLOCK);
  const int progress =
      open((std::string(argv[1]) + ".bytes").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out == nullptr || control < 0 || !tty::Open()) {
    std::perror("keyrecorder");
    return 1;
  }
  const char* term = std::getenv("TERM");
  std::fprintf(out, "term %s\n", term != nullptr ? term : "");
  // Inside tmux or screen the front end knows it from these as well as from TERM.
  for (const char* name : {"TMUX", "STY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') std::fprintf(out, "inside %s\n", name);
  }
  const int fd = tty::Fd();
  for (const auto& [mode, state] : AskModes(fd)) {
    std::fprintf(out, "before %s %s\n", mode.c_str(), state.c_str());
  }

  // The take as the programs do it (the take batch of the front end's conversation), and
  // their answers taken as the front end takes them.
  const auto info = console::terminal::LookUpTerminal(term);
  const auto env = console::terminal::ProcessEnvironment();
  tty::Configure(info.keypadOn, info.keypadOff, console::terminal::AsksModes(env));
  tty::Take();
  tty::Send(tty::ModesToTake() + (info.can.repeat ? console::terminal::RepeatCheck(true) : "") +
            std::string(console::terminal::kKeyboardProtocolQuestion) +
            std::string(console::terminal::kFence));
  bool kittyKeys = false;
  for (const Sequence& s : ReadAnswers(fd, 3000)) {
    if (console::terminal::IsKeyboardProtocolAnswer(s)) {
      tty::UseKittyKeys();
      kittyKeys = true;
    } else {
      tty::TakeModeReport(s);
    }
  }
  std::fprintf(out, "kitty-keys %s\n", kittyKeys ? "yes" : "no");
  std::fflush(out);  // record.py waits for this line before it presses keys
  const char ready[] = "\x1b[H\x1b[2JRecording keys; do not type.\r\n";
  tty::Send(ready);

  // The keys: the bytes that come after a key's name are that key's.
  std::string name, bytes, controlLine;
  std::size_t total = 0;
  bool ended = false;
  const int endings = console::terminal::signals::EndingSignalsCome();
  while (!ended && console::terminal::signals::EndingSignalsCome() == endings) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {control, POLLIN, 0}};
    if (poll(fds, 2, 1000) <= 0) continue;
    char buf[512];
    if ((fds[0].revents & POLLIN) != 0) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        bytes.append(buf, static_cast<std::size_t>(n));
        total += static_cast<std::size_t>(n);
        const std::string count = std::to_string(total) + "\n";
        [[maybe_unused]] const ssize_t w = pwrite(progress, count.data(), count.size(), 0);
      }
    }
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) return 1;  // the terminal has gone
    if ((fds[1].revents & (POLLIN | POLLHUP)) == 0) continue;
    const ssize_t n = read(control, buf, sizeof buf);
    if (n <= 0) {
      if (n == 0) usleep(20000);  // no writer yet
      continue;
    }
    controlLine.append(buf, static_cast<std::size_t>(n));
    for (std::size_t end; (end = controlLine.find('\n')) != std::string::npos;) {
      const std::string line = controlLine.substr(0, end);
      controlLine.erase(0, end + 1);
      if (!name.empty()) std::fprintf(out, "key %s %s\n", name.c_str(), Hex(bytes).c_str());
      bytes.clear();
      name.clear();
      if (line == "end") ended = true;
      if (line.rfind("key ", 0) == 0) name = line.substr(4);
    }
  }

  tty::GiveBackForGood();
  for (const auto& [mode, state] : AskModes(fd)) {
    std::fprintf(out, "after %s %s\n", mode.c_str(), state.c_str());
  }
  std::fclose(out);
  return 0;
}
