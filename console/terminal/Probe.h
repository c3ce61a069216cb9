#pragma once
// What the terminal can do, from its environment, its terminfo entry and its answers to queries.
// Pure functions, so that each rule is tested alone.
#include <deque>
#include <string>
#include <string_view>

#include "console/terminal/Colours.h"
#include "console/terminal/pictures/DisplayInfo.h"

namespace console::terminal {

// The colours to use: truecolour when COLORTERM says so or terminfo knows direct colour, else by
// terminfo's colour count (-1 when there is no terminfo entry: then by the terminal's name).
ColourMode ChooseColours(std::string_view term, std::string_view colorterm, int terminfoColours,
                         bool terminfoDirect);

// Whether the locale's character set is UTF-8, from LC_ALL, LC_CTYPE and LANG (the first that
// is set and not empty decides).
bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// The queries sent to learn about graphics: the kitty graphics query, the cell size and the text
// area's size in pixels, and last the device attributes, which every terminal answers, so that
// its answer marks the end of the answers.
inline constexpr std::string_view kKittyGraphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view kSizeAndAttributeQueries = "\x1b[16t\x1b[14t\x1b[c";

// Whether the terminal is tmux or GNU screen: TMUX or STY set, or TERM naming one of them.
bool UnderMultiplexer(std::string_view term, const char* tmux, const char* sty);

// The queries to send. tmux and screen pass no kitty graphics and would keep the kitty query's
// string as the pane's title, so they are not sent it.
std::string GraphicsQueries(bool underMultiplexer);

// Takes one answer into `display`. Returns true when the answer was the device attributes.
bool TakeAnswer(std::string_view reply, pictures::DisplayInfo& display);

// Whether an answer is the keyboard protocol's flags (CSI ? flags u).
bool IsKeyboardProtocolAnswer(std::string_view reply);

// The device attributes question ends every batch of questions: every terminal answers it, and
// answers in order, so its answer says that everything asked before it has been answered.
inline constexpr std::string_view kFence = "\x1b[c";

// How long a terminal is waited for, by what its link has shown: a terminal that has not yet
// answered at all gets kFirstAnswerMs (more over SSH); once one answer has come back, a batch
// gets three round trips, never less than kLeastAnswerMs nor more than kMostAnswerMs.
inline constexpr int kFirstAnswerMs = 1000;
inline constexpr int kFirstAnswerOverSshMs = 3000;
inline constexpr int kLeastAnswerMs = 300;
inline constexpr int kMostAnswerMs = 5000;
int AnswerWaitMs(int roundTripMs, bool overSsh);

// The batches of questions the terminal has yet to answer, and the link's round trip as their
// answers showed it. Times are milliseconds of a steady clock.
class Owed {
 public:
  explicit Owed(bool overSsh = false) : overSsh_(overSsh) {}
  // A batch ending with the fence went out.
  void Asked(long long now) { asked_.push_back(now); }
  // The fence's answer came: the oldest batch is answered.
  void FenceCame(long long now);
  // Some batch is unanswered.
  bool Any() const { return !asked_.empty(); }
  // Batches asked so far and not yet answered.
  std::size_t Count() const { return asked_.size(); }
  // Something is owed and not yet given up on: until then an Esc may begin an answer.
  bool Waiting(long long now) const { return Any() && now < GiveUpAt(); }
  // When the newest batch is given up on (answered or not, the older ones are then given up on
  // too); 0 when nothing is owed.
  long long GiveUpAt() const;
  int RoundTripMs() const { return roundTripMs_; }

 private:
  std::deque<long long> asked_;
  int roundTripMs_ = -1;
  bool overSsh_;
};

}  // namespace console::terminal
