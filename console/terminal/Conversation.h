#pragma once
// The conversation with the terminal, in one room: what the front end asks it (on taking it, the
// take batch: our modes and the questions what they were, the repeat check, the keyboard
// protocol's question, the fence; before the first picture, the graphics questions), what it
// owes (and the crash path's mirror of that, OwedAnswers.h), where each kind of answer goes (one
// route a kind), and the waits for answers. What to ask and what an answer means are the rules
// of Probe.h; keys go on to the console through Input.
#include <functional>
#include <vector>

#include "console/terminal/Display.h"
#include "console/terminal/Input.h"
#include "console/terminal/Probe.h"
#include "console/terminal/Sequence.h"

namespace console::terminal {

class Conversation {
 public:
  // checksRepeat: a terminal just taken is asked whether it repeats characters (the check
  // written with the locale's frame character, utf8). The answers go into `display` and its
  // description; input is read through `input`.
  Conversation(Environment env, bool checksRepeat, bool utf8, Display& display, Input& input);

  const Environment& Env() const { return probe_.Env(); }

  // The terminal has just been taken: the take batch goes out, owed before it does.
  void Taken();

  // Reads input for up to waitMs milliseconds (negative: until something comes): keys go to
  // the console, each answer to its route.
  void Read(int waitMs);
  // How long a wait for input may be (leftMs the caller's own limit, negative for none): an
  // unfinished sequence is decided in time, one that may be an answer once that is given up.
  int WaitLimit(int leftMs, long long now) const;

  // Waits for the repeat check's answer after a take, kRepeatCheckWaitMs at most, so that a
  // terminal that answers at once gets the short frame; over a slow link the frame is drawn
  // without repeats and the ones after the answer have them. Keys typed meanwhile are kept.
  void AwaitRepeatCheck();
  static constexpr int kRepeatCheckWaitMs = 100;

  // Asks the terminal once what it can show beyond text, and waits for the answers until the
  // fence's answer comes or the link's deadline passes (Owed::GiveUpAt), running `betweenReads`
  // (the front end's signals) after each read. An answer that comes later is still taken as an
  // answer, never as keys. Nothing once asked.
  void AskAboutGraphics(const std::function<void()>& betweenReads);

  // Waits, bounded by what the link has shown, for the answers the terminal still owes, and takes
  // them as answers (keys typed meanwhile are dropped): the terminal is given back next. A
  // further ending signal cuts the wait short.
  void SwallowOwedAnswers();

  // The program is leaving: an answer pushes no keyboard protocol and asks no redraw.
  void Leave() { leaving_ = true; }

  // Whether a late graphics answer changed what the display can show, since the last call: the
  // screen is to be drawn again (the display has been told already).
  bool TakeRedrawAsked();

 private:
  // Who takes each kind of answer: the first row that matches. An answer no row takes (one
  // nobody asked for) is dropped.
  struct Route {
    bool (*matches)(const Sequence&);
    void (Conversation::*take)(const Sequence&);
  };

  void TakeAnswers(const std::vector<Sequence>& answers);
  void OnKeyboardProtocol(const Sequence& answer);
  void OnModeReport(const Sequence& answer);
  void OnRepeatCheck(const Sequence& answer);
  void OnDeviceAttributes(const Sequence& answer);
  void OnWindowSize(const Sequence& answer);
  void OnKittyGraphics(const Sequence& answer);
  // A graphics answer taken into the display's description by `take`; fence: it answers a batch.
  // One that comes after the probe stopped waiting still counts: the picture is drawn again the
  // way it now says.
  void TakeGraphicsAnswer(const Sequence& answer, void (*take)(const Sequence&, DisplayInfo&),
                          bool fence);
  // The crash path learns what is owed.
  void MirrorOwed() const;

  Probe probe_;  // the environment's rules, the questions asked and owed
  Display& display_;
  Input& input_;
  std::string repeatCheck_;       // the check's bytes, empty where it is not asked
  bool repeatCheckOwed_ = false;  // asked since the terminal was taken, not yet answered
  bool leaving_ = false;
  bool waitingForGraphics_ = false;  // AskAboutGraphics waits for its answers
  bool redrawAsked_ = false;
};

}  // namespace console::terminal
