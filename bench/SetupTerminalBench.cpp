// The real setup in a pseudo-terminal of 80 x 25, for each kind of terminal picture: the bytes
// sent from the start until the question stands (the probe, every picture sent while the texts
// are drawn, the last one whole) and the time from the start to that moment.
//
//   bench_setup_terminal [runs, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::PtySession;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Kind {
  const char* name;
  const char* answer;   // what the terminal answers to the graphics queries; null: libvterm's own
  const char* shownBy;  // bytes that appear in the last picture
};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const Kind kinds[] = {
      {"cells (texts at 80 x 25)", nullptr, "Select by number..."},
      {"sixel, cells of 10 x 20", "\x1b[6;20;10t\x1b[?62;4;22c", "\x1bP"},
      {"kitty graphics, cells of 10 x 20", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c",
       "\x1b_Ga=T"},
  };
  std::printf("%-36s %12s %14s %10s\n", "terminal", "bytes", "pictures sent", "ms");
  for (const Kind& k : kinds) {
    std::vector<double> bytes, pictures, ms;
    for (int r = 0; r < runs; ++r) {
      testsupport::TempDir dir;
      PtySession::Options options;
      options.workingDirectory = dir.Path();
      options.answerQueries = k.answer == nullptr;
      auto start = Clock::now();
      PtySession s(QEL_SETUP, options);
      if (k.answer != nullptr) {
        s.WaitFor([&] { return s.Output().find("\x1b[c") != std::string::npos; }, 3000);
        s.Send(k.answer);
      }
      // The question stands once the program has gone quiet with the picture on the screen.
      s.WaitFor([&] { return s.Output().find(k.shownBy) != std::string::npos; }, 5000);
      s.WaitQuiet(150, 5000);
      double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count() - 150;
      const std::string& out = s.Output();
      int count = 0;
      for (std::size_t at = out.find("\x1b[2J"); at != std::string::npos;
           at = out.find("\x1b[2J", at + 1))
        ++count;
      bytes.push_back(static_cast<double>(out.size()));
      pictures.push_back(count);
      ms.push_back(spent);
      s.Send("\x1b");
      s.WaitExit();
    }
    std::printf("%-36s %12.0f %14.0f %10.1f\n", k.name, Median(bytes), Median(pictures),
                Median(ms));
  }
  return 0;
}
