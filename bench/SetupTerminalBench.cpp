// The real setup in a pseudo-terminal of 80 x 25, for each kind of terminal picture: the bytes
// sent from the start until the question stands (the probe, every picture sent while the texts
// are drawn, the last one whole) and the time from the start to that moment, the last byte of
// the picture.
//
// The terminal answers as a terminal of that kind does, each batch of questions at once and in
// order: the emulator's own answers (the modes, the cursor's place, the device attributes), and
// for the graphics kinds what such a terminal says besides: the cell size and the text area in
// pixels, sixel among the device attributes, or the kitty graphics reply (and kitty's keyboard
// protocol). A last row is a terminal that answers nothing at all: its figure is the time setup
// gives a silent terminal, not setup's own.
//
//   bench_setup_terminal [runs, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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

enum class Answers { kEmulator, kSixel, kKitty, kNone };

struct Kind {
  const char* name;
  Answers answers;
  const char* shownBy;  // bytes that appear in the last picture
};

// Cells of 10 x 20 pixels on 80 x 25.
constexpr std::string_view kCellSize = "\x1b[6;20;10t";
constexpr std::string_view kTextArea = "\x1b[4;500;800t";
constexpr std::string_view kFence = "\x1b[c";

bool Has(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// Plays the terminal: the emulator's answers go back to the program, and a batch's fence answer
// (the device attributes, which end every batch) is preceded by what a terminal of the kind
// answers to the batch's other questions, and names the kind's attributes.
class Terminal {
 public:
  Terminal(PtySession& session, Answers answers) : s_(session), answers_(answers) {
    if (answers_ == Answers::kNone) return;
    s_.Screen().OnAnswer([this](std::string_view answer) { Answer(answer); });
  }

 private:
  static bool IsAttributes(std::string_view a) {
    return a.size() > 3 && a.substr(0, 3) == "\x1b[?" && a.back() == 'c';
  }

  void Answer(std::string_view answer) {
    if (answers_ == Answers::kEmulator || !IsAttributes(answer)) {
      s_.Send(answer);
      return;
    }
    // The batch: what the program sent since the last fence, up to this one.
    const std::string& out = s_.Output();
    const std::size_t fence = out.find(kFence, batchStart_);
    const std::string_view batch(out.data() + batchStart_,
                                 (fence == std::string::npos ? out.size() : fence) - batchStart_);
    batchStart_ = fence == std::string::npos ? out.size() : fence + kFence.size();
    std::string reply;
    if (answers_ == Answers::kKitty && Has(batch, "\x1b[?u")) reply += "\x1b[?0u";
    if (answers_ == Answers::kKitty && Has(batch, "\x1b_Gi=31,")) reply += "\x1b_Gi=31;OK\x1b\\";
    if (answers_ == Answers::kKitty && Has(batch, "\x1b_Gi=32,")) reply += "\x1b_Gi=32;OK\x1b\\";
    if (Has(batch, "\x1b[16t")) reply += kCellSize;
    if (Has(batch, "\x1b[14t")) reply += kTextArea;
    reply += answers_ == Answers::kSixel ? "\x1b[?62;4;22c" : "\x1b[?62;22c";
    s_.Send(reply);
  }

  PtySession& s_;
  Answers answers_;
  std::size_t batchStart_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const Kind kinds[] = {
      {"cells (texts at 80 x 25)", Answers::kEmulator, "Select by number..."},
      {"sixel, cells of 10 x 20", Answers::kSixel, "\x1bP"},
      {"kitty graphics, cells of 10 x 20", Answers::kKitty, "\x1b_Ga=T"},
      {"silent terminal (answers nothing)", Answers::kNone, "Select by number..."},
  };
  constexpr int kQuietMs = 150;
  std::printf("%-36s %12s %14s %10s\n", "terminal", "bytes", "pictures sent", "ms");
  for (const Kind& k : kinds) {
    std::vector<double> bytes, pictures, ms;
    for (int r = 0; r < runs; ++r) {
      testsupport::TempDir dir;
      PtySession::Options options;
      options.workingDirectory = dir.Path();
      options.answerQueries = k.answers != Answers::kNone;
      const auto start = Clock::now();
      PtySession s(QEL_SETUP, options);
      Terminal terminal(s, k.answers);
      // The question stands once the picture is on the screen and the program has gone quiet:
      // the time is that of the last byte read.
      s.WaitFor([&] { return s.Output().find(k.shownBy) != std::string::npos; }, 5000);
      auto last = Clock::now();
      for (std::size_t seen = s.Mark();;) {
        s.PumpNext(kQuietMs);
        if (s.Mark() == seen) break;
        seen = s.Mark();
        last = Clock::now();
      }
      const std::string& out = s.Output();
      int count = 0;
      for (std::size_t at = out.find("\x1b[2J"); at != std::string::npos;
           at = out.find("\x1b[2J", at + 1))
        ++count;
      bytes.push_back(static_cast<double>(out.size()));
      pictures.push_back(count);
      ms.push_back(std::chrono::duration<double, std::milli>(last - start).count());
      s.Send("\x1b");
      s.WaitExit();
    }
    std::printf("%-36s %12.0f %14.0f %10.1f\n", k.name, Median(bytes), Median(pictures),
                Median(ms));
  }
  return 0;
}
