#include "console/terminal/Conversation.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/Console.h"
#include "console/terminal/Clock.h"
#include "console/terminal/Modes.h"
#include "console/terminal/OwedAnswers.h"
#include "console/terminal/Signals.h"
#include "console/terminal/Tty.h"

namespace console::terminal {

using tty::TerminalState;

Conversation::Conversation(Environment env, bool checksRepeat, bool utf8, Display& display,
                           Input& input)
    : probe_(std::move(env)),
      display_(display),
      input_(input),
      repeatCheck_(checksRepeat ? RepeatCheck(utf8) : "") {}

void Conversation::Taken() {
  probe_.Questions().Asked(NowMs());
  repeatCheckOwed_ = !repeatCheck_.empty();
  // Owed from the moment it goes out: a crash just after still reads the answers away rather
  // than leave them to the shell.
  MirrorOwed();
  // Our modes and the questions what they were, the repeat check, the question whether the
  // keyboard protocol that tells Esc apart is there (or its flags pushed again), and the fence.
  tty::Send(tty::ModesToTake() + repeatCheck_ +
            std::string(tty::UsesKittyKeys() ? kKeyboardProtocolPush : kKeyboardProtocolQuestion) +
            std::string(kFence));
}

void Conversation::Read(int waitMs) {
  std::vector<Sequence> answers;
  if (!input_.Read(waitMs, display_.DropsKeys(), probe_.Questions().Expected(NowMs()), answers)) {
    tty::Lose();
  }
  TakeAnswers(answers);
}

int Conversation::WaitLimit(int leftMs, long long now) const {
  int wait = input_.WaitLimit(leftMs, now);
  // An unfinished sequence that may be an answer is decided when the answer is given up.
  const Owed& owed = probe_.Questions();
  if (owed.Expected(now) && wait == 0) {
    wait = static_cast<int>(owed.ExpectedUntil() - now);
    if (leftMs >= 0) wait = std::min(wait, leftMs);
  }
  return wait;
}

void Conversation::AwaitRepeatCheck() {
  const long long until = NowMs() + kRepeatCheckWaitMs;
  while (repeatCheckOwed_ && probe_.Questions().Any() && NowMs() < until) {
    Read(static_cast<int>(until - NowMs()));
  }
  repeatCheckOwed_ = false;
}

void Conversation::AskAboutGraphics(const std::function<void()>& betweenReads) {
  if (probe_.AskedGraphics()) return;
  DisplayInfo& info = display_.Info();
  info.utf8 = display_.Utf8();
  info.colours = display_.Colours();
  probe_.Describe(info);
  if (tty::State() == TerminalState::kLost) return;
  // Owed before they go out: a crash just after reads their answers away.
  const std::string questions = probe_.AskGraphics(NowMs());
  MirrorOwed();
  tty::Send(questions);
  const bool hadKey = input_.TakeGotKey();
  const Owed& owed = probe_.Questions();
  waitingForGraphics_ = true;
  while (tty::State() != TerminalState::kLost && !BreakPending()) {
    const long long now = NowMs();
    if (!owed.Waiting(now)) break;
    Read(static_cast<int>(owed.GiveUpAt() - now));
    betweenReads();
  }
  waitingForGraphics_ = false;
  if (hadKey) input_.NoteGotKey();
  // A terminal that does not know a query may have shown some of it as text.
  display_.RedrawAll();
}

void Conversation::SwallowOwedAnswers() {
  const Owed& owed = probe_.Questions();
  const int endings = signals::EndingSignalsCome();
  while (tty::State() == TerminalState::kTaken && signals::EndingSignalsCome() == endings) {
    const long long now = NowMs();
    if (!owed.Expected(now)) break;
    std::vector<Sequence> answers;
    if (!input_.Read(static_cast<int>(owed.ExpectedUntil() - now), true, true, answers)) {
      tty::Lose();
    }
    TakeAnswers(answers);
  }
}

bool Conversation::TakeRedrawAsked() {
  const bool asked = redrawAsked_;
  redrawAsked_ = false;
  return asked;
}

void Conversation::TakeAnswers(const std::vector<Sequence>& answers) {
  static constexpr Route kRoutes[] = {
      {IsKeyboardProtocolAnswer, &Conversation::OnKeyboardProtocol},
      {IsModeReport, &Conversation::OnModeReport},
      {IsCursorPlace, &Conversation::OnRepeatCheck},
      {IsDeviceAttributes, &Conversation::OnDeviceAttributes},
      {IsWindowSize, &Conversation::OnWindowSize},
      {IsKittyGraphicsAnswer, &Conversation::OnKittyGraphics},
  };
  for (const Sequence& answer : answers) {
    for (const Route& route : kRoutes) {
      if (!route.matches(answer)) continue;
      (this->*route.take)(answer);
      break;
    }
  }
}

// The keyboard protocol is there: from now on it tells Esc apart (not pushed while leaving), and
// a bare CSI P is its F1.
void Conversation::OnKeyboardProtocol(const Sequence&) {
  if (leaving_) return;
  tty::UseKittyKeys();
  input_.UseKittyProtocol();
}

void Conversation::OnModeReport(const Sequence& answer) {
  tty::TakeModeReport(answer);
}

void Conversation::OnRepeatCheck(const Sequence& answer) {
  repeatCheckOwed_ = false;
  display_.UseRepeat(RepeatShown(answer));
}

void Conversation::OnDeviceAttributes(const Sequence& answer) {
  TakeGraphicsAnswer(answer, TakeDeviceAttributes, true);
}

void Conversation::OnWindowSize(const Sequence& answer) {
  TakeGraphicsAnswer(answer, TakeWindowSize, false);
}

void Conversation::OnKittyGraphics(const Sequence& answer) {
  TakeGraphicsAnswer(answer, TakeKittyGraphicsAnswer, false);
}

void Conversation::TakeGraphicsAnswer(const Sequence& answer,
                                      void (*take)(const Sequence&, DisplayInfo&), bool fence) {
  DisplayInfo& info = display_.Info();
  const DisplayInfo before = info;
  const long long now = NowMs();
  take(answer, info);
  if (fence) probe_.Questions().FenceCame(now);
  MirrorOwed();
  const bool changed = info.sixel != before.sixel || info.kittyGraphics != before.kittyGraphics ||
                       info.kittyPng != before.kittyPng || info.cellWidthPx != before.cellWidthPx ||
                       info.cellHeightPx != before.cellHeightPx;
  if (changed && probe_.AskedGraphics() && !waitingForGraphics_ && !leaving_) {
    display_.RedrawAll();
    redrawAsked_ = true;
  }
}

void Conversation::MirrorOwed() const {
  const Owed& owed = probe_.Questions();
  terminal::MirrorOwed(static_cast<int>(owed.Count()), owed.GiveUpAt());
}

}  // namespace console::terminal
