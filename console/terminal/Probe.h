#pragma once
// What the terminal can do, from its environment, its terminfo entry and its answers to queries:
// every rule about the environment (the colours, UTF-8, sextants, the keys, repeats, SSH, the
// Linux console, the multiplexers) and about the answers, as pure functions tested alone, and the
// probe itself, one object: what the terminal has been asked and owes, how long its link takes.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "console/terminal/Colours.h"
#include "console/terminal/DisplayInfo.h"
#include "console/terminal/Sequence.h"
#include "console/terminal/TerminalKeys.h"

namespace console::terminal {

// The environment variables the rules read ("" for one that is not set).
struct Environment {
  std::string term, colorterm, termProgram;
  std::string tmux, sty;              // set by tmux and GNU screen in their panes
  std::string sshConnection, sshTty;  // set by the SSH server
  std::string lcAll, lcCtype, lang;
  std::string terminalEmulator;  // TERMINAL_EMULATOR, set by some terminals to their own name
};
// The process's own.
Environment ProcessEnvironment();

// The colours to use: truecolour when COLORTERM says so or terminfo knows direct colour, else by
// terminfo's colour count (-1 when there is no terminfo entry: then by the terminal's name).
ColourMode ChooseColours(std::string_view term, std::string_view colorterm, int terminfoColours,
                         bool terminfoDirect);

// Whether the locale's character set is UTF-8, from LC_ALL, LC_CTYPE and LANG (the first that
// is set and not empty decides).
bool LocaleIsUtf8(const Environment& env);

// Whether the program runs over SSH: the link may be slow, and answers are waited for longer.
bool OverSsh(const Environment& env);

// Whether the terminal draws the sextant block characters (kitty, foot, WezTerm).
bool DrawsSextants(const Environment& env);

// Whether the terminal may be asked the state of its modes: the Linux console shows a question
// it does not know as text.
bool AsksModes(const Environment& env);

// Whether the terminal is taken to have an alternate screen where it does not say: not the
// Linux console, nor GNU screen (STY set), whose alternate screen is off unless the user's
// screenrc turns it on.
bool HasAlternateScreen(const Environment& env);

// Whether the terminal is tmux or GNU screen: TMUX or STY set, or TERM naming one of them.
bool UnderMultiplexer(const Environment& env);

// The keys whose bytes mean different keys on different terminals, where no terminfo entry
// tells: by TERM's first letters, the first row that matches; inside tmux (TMUX set) by tmux's
// row, whatever TERM says, since tmux sends every key its own way. The kitty keyboard protocol's
// part is the front end's, once the terminal has said it has it.
struct TerminalKeyRule {
  std::string_view termStart;
  TerminalKeys keys;
};
inline constexpr TerminalKeyRule kTerminalKeyRules[] = {
    {"alacritty", {.lineFeedIsKeypadEnter = true}},  // its keypad Enter and Ctrl-J send LF
    {"tmux", {.lineFeedIsKeypadEnter = true}},       // so do tmux's with the keypad numeric
    {"rxvt", {.escBeforeSequenceIsAlt = true}},      // rxvt-unicode's Alt+Up is ESC ESC [ A
    {"mlterm", {.escBeforeSequenceIsAlt = true}},    // mlterm's is ESC ESC [ 1 ; 3 A
};
TerminalKeys KeysOf(const Environment& env);

// Whether erasing fills with the current background, given what the terminfo entry says (bce).
// GNU screen erases in its default colours unless told otherwise (defbce), whatever the entry:
// inside it (STY set) an entry not of screen's own describes the terminal around it, not screen.
bool ErasesInColour(const Environment& env, bool terminfoSaysSo);

// Whether the terminal repeats characters (CSI b), given what the terminfo entry says: the
// terminals of this table call themselves by a name whose entry says they do, but do not; they
// are known by the name they give themselves in TERMINAL_EMULATOR.
inline constexpr std::string_view kTerminalsThatDoNotRepeat[] = {
    "JetBrains-JediTerm",  // JetBrains' terminal, which calls itself xterm-256color
};
bool Repeats(const Environment& env, bool terminfoSaysSo);

// Whether a terminal that erases in colour (bce) also erases the whole display in colour, so that
// a full frame's clear needs no row erased besides: the Linux console and alacritty by their
// names, WezTerm by the name it gives, and tmux and GNU screen, which draw their panes themselves.
// Every other terminal erases each row as well (some 125 bytes of a full frame): xterm.js keeps
// its own background on "erase display" (it pushes the screen into its history there), and it
// calls itself xterm-256color like xterm and the others that do not, in the code editors and in
// the browser terminals that embed it alike, which name themselves nowhere a program can read.
// (kitty's and foot's entries say no bce: they are sent no coloured clear at all.)
inline constexpr std::string_view kTermsThatEraseTheDisplayInColour[] = {
    "linux",      // the Linux console
    "alacritty",  // and its own entries, alacritty-direct
};
bool ErasesDisplayInColour(const Environment& env);

// The queries sent to learn about graphics: the kitty graphics query, whether those graphics
// take PNG files (a PNG of one pixel, which a terminal without PNG answers with an error), the
// cell size and the text area's size in pixels, and last the device attributes (the fence below).
inline constexpr std::string_view kKittyGraphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view kKittyPngQuery =
    "\x1b_Gi=32,a=q,f=100;"
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABAQAAAAA3bvkkAAAACklEQVR42mNgAAAAAgAB5Sfe/AAAAABJRU5ErkJggg=="
    "\x1b\\";
inline constexpr std::string_view kSizeAndAttributeQueries = "\x1b[16t\x1b[14t\x1b[c";

// The queries to send. tmux and screen pass no kitty graphics and would keep the kitty query's
// string as the pane's title, so they are not sent it.
std::string GraphicsQueries(bool underMultiplexer);

// The terminal's answers, each as the decoder parsed it.
// The device attributes (CSI ? ... c); sixel when 4 is among them.
bool IsDeviceAttributes(const Sequence& s);
void TakeDeviceAttributes(const Sequence& s, DisplayInfo& display);
// The cell size (CSI 6 ; height ; width t) or the text area's size (CSI 4 ; height ; width t).
bool IsWindowSize(const Sequence& s);
void TakeWindowSize(const Sequence& s, DisplayInfo& display);
// The kitty graphics answers (ESC _ G ... ESC \); the graphics are there when the first query's
// says OK, and take PNG when the second's does.
bool IsKittyGraphicsAnswer(const Sequence& s);
void TakeKittyGraphicsAnswer(const Sequence& s, DisplayInfo& display);
// The keyboard protocol's flags (CSI ? flags u).
bool IsKeyboardProtocolAnswer(const Sequence& s);

// Whether the terminal repeats characters (CSI b) as its terminfo entry says: many that call
// themselves xterm do not (mosh, JetBrains' terminal), and some repeat only ASCII (tmux before
// 3.5). On taking the terminal a frame character is written in the top-left corner, repeated
// twice, and the cursor's place asked (CSI ? 6 n, whose answer no key shares); the corner's row
// is erased again. Repeats are used once the answer puts the cursor in column 4; until then, and
// where the answer never comes, characters are written out.
std::string RepeatCheck(bool utf8);
// The cursor's place (CSI ? row ; column R, a page after them on some terminals).
bool IsCursorPlace(const Sequence& s);
// Whether the cursor's place shows the check's character repeated.
bool RepeatShown(const Sequence& s);

// The device attributes question ends every batch of questions: every terminal answers it, and
// answers in order, so its answer says that everything asked before it has been answered.
inline constexpr std::string_view kFence = "\x1b[c";

// The keyboard protocol that tells Esc apart: the question whether the terminal has it (its
// answer is its flags), and once it has said so, our flags pushed on taking the terminal and
// popped on giving it back.
inline constexpr std::string_view kKeyboardProtocolQuestion = "\x1b[?u";
inline constexpr std::string_view kKeyboardProtocolPush = "\x1b[>1u";
inline constexpr std::string_view kKeyboardProtocolPop = "\x1b[<u";

// How long a terminal is waited for, by what its link has shown: a terminal that has not yet
// answered at all gets kFirstAnswerMs (more over SSH); once one answer has come back, a batch
// gets three round trips, never less than kLeastAnswerMs nor more than kMostAnswerMs.
inline constexpr int kFirstAnswerMs = 1000;
inline constexpr int kFirstAnswerOverSshMs = 3000;
inline constexpr int kLeastAnswerMs = 300;
inline constexpr int kMostAnswerMs = 5000;
int AnswerWaitMs(int roundTripMs, bool overSsh);
// A terminal's answers are expected longer than the probe waits for them: until then what may
// begin an answer waits for the rest, and the end waits for them before the give-back, since a
// slow link need not say it is one (SSH's variables go with sudo) and an answer read as keys or
// left for the shell is typed text. For a terminal not heard from yet that is this long; it
// costs only on a terminal that answers late or never, in the first seconds.
inline constexpr int kFirstAnswerExpectedMs = 3000;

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
  // Something is owed and the probe still waits for it.
  bool Waiting(long long now) const { return Any() && now < GiveUpAt(); }
  // When the newest batch is given up on (answered or not, the older ones are then given up on
  // too); 0 when nothing is owed.
  long long GiveUpAt() const;
  // Until when the answers are expected at all (the probe's deadline, or for a terminal not heard
  // from yet kFirstAnswerExpectedMs): input that may begin one waits, the end waits for them.
  long long ExpectedUntil() const;
  bool Expected(long long now) const { return Any() && now < ExpectedUntil(); }
  int RoundTripMs() const { return roundTripMs_; }

 private:
  std::deque<long long> asked_;
  int roundTripMs_ = -1;
  bool overSsh_;
};

// The probe: the environment's rules applied once and the questions owed. Its answers are taken
// by the conversation (Conversation.h), one route a kind of answer.
class Probe {
 public:
  explicit Probe(Environment env) : env_(std::move(env)), owed_(OverSsh(env_)) {}

  const Environment& Env() const { return env_; }
  Owed& Questions() { return owed_; }
  const Owed& Questions() const { return owed_; }

  // What the environment says of the display, before any answer: the sextants.
  void Describe(DisplayInfo& display) const { display.sextants = DrawsSextants(env_); }
  // The graphics questions, asked once; empty when they have been asked.
  std::string AskGraphics(long long now);
  bool AskedGraphics() const { return askedGraphics_; }

 private:
  Environment env_;
  Owed owed_;
  bool askedGraphics_ = false;
};

}  // namespace console::terminal
