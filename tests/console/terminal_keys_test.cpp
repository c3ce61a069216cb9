// The key decoder, as tables of terminal bytes to the PC's key bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Keys.h"
#include "console/terminal/KeyDecoder.h"
#include "console/terminal/KeyTables.h"
#include "tests/support/RowName.h"

namespace console::terminal {
namespace {

namespace keys = console::keys;

// The events written compactly: key bytes as they go to the keyboard buffer, "<BRK>" for a
// break, "<R:...>" for a reply with its bytes.
std::string Show(const std::vector<KeyEvent>& events) {
  // The text built here is compared as a whole with what K and X build, so the bracket format must
  // stay the same in all three, and a change in the order of events shows as a mismatch.
  std::string s;
  for (const auto& e : events) {
    switch (e.kind) {
      case KeyEvent::kKey:
        for (char c : e.bytes) {
          // The cast keeps bytes from 128 up positive where char is signed: e acute decodes to
          // byte 130 and shows as [130], not [-126], which K({130}) would not match.
          s += '[' + std::to_string(static_cast<unsigned char>(c)) + ']';
        }
        break;
      case KeyEvent::kBreak:
        s += "<BRK>";
        break;
      case KeyEvent::kReply:
        // substr(1) drops the reply's leading Esc so that failures print readably: the device
        // attributes answer shows as <R:[?62;4c>. It needs a reply of at least one byte, since
        // substr throws when the start is past the end.
        s += "<R:" + e.bytes.substr(1) + ">";
        break;
    }
  }
  return s;
}

// Values must be given as unsigned bytes, 0 to 255, because Show prints them that way. A character
// such as 'a' converts to its code, so K({'a'}) gives "[97]".
std::string K(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += '[' + std::to_string(b) + ']';
  return s;
}
// A key without a character is two bytes in the keyboard buffer, the prefix and then the scan
// code, so the expected text has two brackets for one key press.
std::string X(int scan) {
  return K({keys::kExtended, scan});
}

// One row of input that is decided completely: the bytes given, the keys expected and how long the
// terminal has been quiet when the decoder looks.
struct DecodeCase {
  const char* what;
  // A literal converted to std::string stops at its first NUL, so the Ctrl-@ row builds its one
  // zero byte with the count constructor.
  std::string input;
  // In the format of Show. An empty string means the input is swallowed without giving a key,
  // which still requires that its bytes are consumed.
  std::string keys;
  // A row that leaves this at 100 also joins the byte-by-byte stream test below, unless it expects
  // a reply. A row whose meaning depends on a pause sets its own value.
  int quietMs = 100;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be printed as a dump of the object's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << testsupport::RowName(c.what);
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

// Three things must hold together: the right events, no byte left over and nothing still waiting.
// Checking the events alone would miss a decoder that gives the key but keeps part of its sequence
// for the next call.
TEST_P(Decode, GivesThePcKeys) {
  const DecodeCase& c = GetParam();
  const Decoded d = DecodeKeys(c.input, c.quietMs);
  EXPECT_EQ(Show(d.events), c.keys) << c.what;
  EXPECT_EQ(d.consumed, c.input.size()) << c.what;
  // -1 means that nothing is pending, so the caller has no timeout to set.
  EXPECT_EQ(d.decideAfterMs, -1) << c.what;
}

const DecodeCase kCases[] = {
    {"printable", "aZ ~", K({'a', 'Z', ' ', '~'})},
    {"DEL is Backspace", "\x7f", K({keys::kBackspace})},
    {"^H is Backspace", "\x08", K({keys::kBackspace})},
    {"Enter", "\r", K({keys::kEnter})},
    {"Tab", "\t", K({keys::kTab})},
    {"lone Esc after the timeout", "\x1b", K({keys::kEsc}), kEscTimeoutMs},
    {"Ctrl+A", "\x01", K({keys::kCtrlA})},
    {"Ctrl-S and Ctrl-Q are keys", "\x13\x11", K({keys::kCtrlS, 17})},
    {"Ctrl-C is a break", "\x03", "<BRK>"},
    {"Ctrl-Z is a key", "\x1a", K({keys::kCtrlZ})},
    {"Ctrl-@ as the PC gives it", std::string(1, '\0'), X(keys::kCtrlAt)},
    {"Up", "\x1b[A", X(keys::kUp)},
    {"Down application mode", "\x1bOB", X(keys::kDown)},
    {"Right", "\x1b[C", X(keys::kRight)},
    {"Left application mode", "\x1bOD", X(keys::kLeft)},
    {"Ctrl+Right", "\x1b[1;5C", X(keys::kCtrlRight)},
    {"Ctrl+Left", "\x1b[1;5D", X(keys::kCtrlLeft)},
    {"Alt+Left", "\x1b[1;3D", X(keys::kAltLeft)},
    {"Shift+Up is Up", "\x1b[1;2A", X(keys::kUp)},
    {"Home xterm", "\x1b[H", X(keys::kHome)},
    {"Home application", "\x1bOH", X(keys::kHome)},
    {"Home vt", "\x1b[1~", X(keys::kHome)},
    {"Home rxvt", "\x1b[7~", X(keys::kHome)},
    {"End xterm", "\x1b[F", X(keys::kEnd)},
    {"End vt", "\x1b[4~", X(keys::kEnd)},
    {"End rxvt", "\x1b[8~", X(keys::kEnd)},
    {"PgUp", "\x1b[5~", X(keys::kPgUp)},
    {"PgDn", "\x1b[6~", X(keys::kPgDn)},
    {"Ins", "\x1b[2~", X(keys::kIns)},
    {"Del", "\x1b[3~", X(keys::kDel)},
    {"Ctrl+Del", "\x1b[3;5~", X(keys::kCtrlDel)},
    {"Ctrl+Home", "\x1b[1;5H", X(keys::kCtrlHome)},
    {"Ctrl+PgUp", "\x1b[5;5~", X(keys::kCtrlPgUp)},
    {"F1 SS3", "\x1bOP", X(keys::kF1)},
    {"F4 SS3", "\x1bOS", X(keys::kF4)},
    {"F1 vt", "\x1b[11~", X(keys::kF1)},
    {"F1 Linux console", "\x1b[[A", X(keys::kF1)},
    {"F5 Linux console", "\x1b[[E", X(keys::kF5)},
    {"F5", "\x1b[15~", X(keys::kF5)},
    {"F6", "\x1b[17~", X(keys::kF6)},
    {"F10", "\x1b[21~", X(keys::kF10)},
    {"F11", "\x1b[23~", X(keys::kF11)},
    {"F12", "\x1b[24~", X(keys::kF12)},
    {"Shift+F1", "\x1b[1;2P", X(keys::kShiftF1)},
    {"Shift+F3", "\x1b[1;2R", X(keys::kShiftF3)},
    {"Ctrl+F5", "\x1b[15;5~", X(keys::kCtrlF5)},
    {"Alt+F2", "\x1b[1;3Q", X(keys::kAltF2)},
    {"Alt+F12", "\x1b[24;3~", X(keys::kAltF12)},
    {"rxvt Shift+F3", "\x1b[25~", X(keys::kShiftF3)},
    {"rxvt Shift+F10", "\x1b[34~", X(keys::kShiftF10)},
    {"rxvt Ctrl+Ins", "\x1b[2^", X(keys::kCtrlIns)},
    {"rxvt Shift+Del", "\x1b[3$", X(keys::kDel)},
    {"rxvt Ctrl+Shift+PgUp", "\x1b[5@", X(keys::kCtrlPgUp)},
    {"rxvt Ctrl+Up", "\x1bOa", X(keys::kCtrlUp)},
    {"rxvt Shift+Right", "\x1b[c", X(keys::kRight)},
    {"Shift-Tab", "\x1b[Z", X(keys::kShiftTab)},
    {"keypad Enter", "\x1bOM", K({keys::kEnter})},
    {"keypad 7", "\x1bOw", K({'7'})},
    {"Alt+D",
     "\x1b"
     "d",
     X(keys::kAltD)},
    {"Alt+M", "\x1bm", X(keys::kAltM)},
    {"Alt+Shift+M", "\x1bM", X(keys::kAltM)},
    {"Alt+1",
     "\x1b"
     "1",
     X(keys::kAlt1)},
    {"Alt+0",
     "\x1b"
     "0",
     X(keys::kAlt0)},
    {"Alt+=", "\x1b=", X(keys::kAltEquals)},
    {"Alt+Backspace", "\x1b\x7f", X(keys::kAltBackspace)},
    {"Alt+Space is the space", "\x1b ", K({keys::kSpace})},
    // Alt with a shifted character is Alt with the key the character is on.
    {"Alt+< is Alt+,", "\x1b<", X(keys::kAltComma)},
    {"Alt+,", "\x1b,", X(keys::kAltComma)},
    {"Alt+> is Alt+.", "\x1b>", X(keys::kAltPeriod)},
    {"Alt+.", "\x1b.", X(keys::kAltPeriod)},
    {"Alt+} is Alt+]", "\x1b}", X(keys::kAltRightBracket)},
    {"Alt+? is Alt+/", "\x1b?", X(keys::kAltSlash)},
    {"Alt+/", "\x1b/", X(keys::kAltSlash)},
    {"Alt+{ is Alt+[", "\x1b{", X(keys::kAltLeftBracket)},
    {"Alt+: is Alt+;", "\x1b:", X(keys::kAltSemicolon)},
    {"Alt+@ is Alt+2", "\x1b@", X(keys::kAlt2)},
    {"Alt+) is Alt+0", "\x1b)", X(keys::kAlt0)},
    {"Alt+\" is Alt+'", "\x1b\"", X(keys::kAltQuote)},
    {"Alt+Enter", "\x1b\r", X(keys::kAltEnter)},
    {"Alt+[ after the timeout", "\x1b[", X(keys::kAltLeftBracket), kEscTimeoutMs},
    {"Alt+O after the timeout", "\x1bO", X(keys::kAltO), kEscTimeoutMs},
    {"Alt+! is Alt with the key of 1", "\x1b!", X(keys::kAlt1)},
    {"Alt with a non-ASCII character",
     "\x1b\xc3\xa9"
     "a",
     K({'a'})},
    {"Alt with an unfinished character", "\x1b\xe2\x95", "", kEscTimeoutMs},
    {"Alt+Esc", "\x1b\x1b", X(keys::kAltEsc), kEscTimeoutMs},
    // Esc pressed, then a key, delivered together (a link that packs them, a web terminal).
    {"Esc before Up is Esc and Up", "\x1b\x1b[A", K({keys::kEsc}) + X(keys::kUp)},
    {"Esc Down Enter in one read", "\x1b\x1bOB\r",
     K({keys::kEsc}) + X(keys::kDown) + K({keys::kEnter})},
    {"Esc before an answer is Esc", "\x1b\x1b[?62;4c", K({keys::kEsc}) + "<R:[?62;4c>"},
    // LF is Ctrl-J, which Ctrl+Enter gives on the PC too; it is no Enter.
    {"LF is Ctrl-J", "\n", K({keys::kLineFeed})},
    {"CR LF is Enter and Ctrl-J", "\r\n", K({keys::kEnter, keys::kLineFeed})},
    {"kitty Ctrl+J", "\x1b[106;5u", K({keys::kLineFeed})},
    {"kitty Ctrl+Enter", "\x1b[13;5u", K({keys::kLineFeed})},
    {"kitty Shift+Enter", "\x1b[13;2u", K({keys::kEnter})},
    {"kitty keypad Ctrl+Enter", "\x1b[57414;5u", K({keys::kLineFeed})},
    {"modifyOtherKeys Ctrl+Enter", "\x1b[27;5;13~", K({keys::kLineFeed})},
    // st's Delete and its other editing keys with the keypad numeric.
    {"st Delete", "\x1b[P", X(keys::kDel)},
    {"st Shift+End", "\x1b[K", X(keys::kEnd)},
    {"st Shift+Delete", "\x1b[2K", X(keys::kDel)},
    {"st Ctrl+End", "\x1b[J", X(keys::kCtrlEnd)},
    {"st Ctrl+Delete", "\x1b[M", X(keys::kCtrlDel)},
    {"st Ctrl+Insert", "\x1b[L", X(keys::kCtrlIns)},
    {"st Insert", "\x1b[4h", X(keys::kIns)},
    {"Esc then Ctrl-C", "\x1b\x03", K({keys::kEsc}) + "<BRK>"},
    {"e acute", "\xc3\xa9", K({130})},
    {"u umlaut", "\xc3\xbc", K({129})},
    {"sharp s", "\xc3\x9f", K({225})},
    {"box drawing typed", "\xe2\x95\x94", K({201})},
    {"euro sign dropped", "\xe2\x82\xac", ""},
    {"emoji dropped", "\xf0\x9f\x98\x80", ""},
    {"stray continuation byte",
     "\x80"
     "a",
     K({'a'})},
    {"invalid byte",
     "\xff"
     "a",
     K({'a'})},
    {"overlong form",
     "\xc0\xaf"
     "a",
     K({'a'})},
    {"surrogate", "\xed\xa0\x80", ""},
    {"broken UTF-8 keeps the next key",
     "\xc3"
     "a",
     K({'a'})},
    {"partial UTF-8 after the timeout", "\xc3", "", kEscTimeoutMs},
    {"unknown CSI dropped whole",
     "\x1b[5z"
     "a",
     K({'a'})},
    {"unknown tilde key dropped", "\x1b[99~", ""},
    {"bracketed paste marks dropped", "\x1b[200~x\x1b[201~", K({'x'})},
    {"focus report dropped", "\x1b[I", ""},
    {"mouse report dropped", "\x1b[<0;10;5M", ""},
    {"broken by Ctrl-C", "\x1b[1;5\x03", "<BRK>"},
    {"broken by Esc", "\x1b[1;\x1b[B", X(keys::kDown)},
    {"unfinished CSI after the timeout", "\x1b[12;", "", kEscTimeoutMs},
    {"unfinished SS3 after the timeout", "\x1bO5", "", kEscTimeoutMs},
    {"unfinished Linux F-key after the timeout", "\x1b[[", "", kEscTimeoutMs},
    {"device attributes", "\x1b[?62;4c", "<R:[?62;4c>"},
    {"cell size", "\x1b[6;16;8t", "<R:[6;16;8t>"},
    {"cursor report", "\x1b[12;40R", "<R:[12;40R>"},
    {"keyboard protocol flags", "\x1b[?1u", "<R:[?1u>"},
    {"mode report", "\x1b[?1036;1$y", "<R:[?1036;1$y>"},
    {"kitty graphics answer", "\x1b_Gi=31;OK\x1b\\", "<R:_Gi=31;OK\x1b\\>"},
    {"OSC answer with BEL", "\x1b]11;rgb:0000/0000/0000\a", "<R:]11;rgb:0000/0000/0000\a>"},
    {"answers among keys", "a\x1b[?62;4cb", K({'a'}) + "<R:[?62;4c>" + K({'b'})},
    // Esc and a string's first byte, with nothing after it, is Alt and that key; a string that
    // does not end as answers do was typed, and every key of it comes out.
    {"Alt+] after the timeout", "\x1b]", X(keys::kAltRightBracket), kEscTimeoutMs},
    {"Alt+Shift+P after the timeout", "\x1bP", X(keys::kAltP), kEscTimeoutMs},
    {"Alt+X after the timeout", "\x1bX", X(keys::kAltX), kEscTimeoutMs},
    {"Alt+_ after the timeout is Alt with the key of -", "\x1b_", X(keys::kAltMinus),
     kEscTimeoutMs},
    {"Alt+] and keys typed at once after it", "\x1b]ab", X(keys::kAltRightBracket) + K({'a', 'b'}),
     kEscTimeoutMs},
    {"Alt+P then Up", "\x1bP\x1b[A", X(keys::kAltP) + X(keys::kUp)},
    {"Alt+] then Alt+]", "\x1b]\x1b]", X(keys::kAltRightBracket) + X(keys::kAltRightBracket),
     kEscTimeoutMs},
    {"string broken by a sequence is typed", "\x1bPab\x1b[A",
     X(keys::kAltP) + K({'a', 'b'}) + X(keys::kUp)},
    // The kitty graphics answer's string is never typed: its start, broken off, is dropped.
    {"an answer's string broken by a sequence is dropped", "\x1b_Gi=31\x1b[A", X(keys::kUp)},
    {"unfinished string after the timeout is typed", "\x1b]1;O",
     X(keys::kAltRightBracket) + K({'1', ';', 'O'}), kEscTimeoutMs},
    {"kitty Esc", "\x1b[27u", K({keys::kEsc})},
    {"kitty Alt+D", "\x1b[100;3u", X(keys::kAltD)},
    {"kitty Ctrl+C", "\x1b[99;5u", "<BRK>"},
    {"kitty Ctrl+C with Num Lock on", "\x1b[99;133u", "<BRK>"},
    {"kitty Ctrl+A", "\x1b[97;5u", K({keys::kCtrlA})},
    {"kitty plain letter", "\x1b[97u", K({'a'})},
    {"kitty e acute", "\x1b[233u", K({130})},
    {"kitty Shift-Tab", "\x1b[9;2u", X(keys::kShiftTab)},
    {"kitty Alt+Enter", "\x1b[13;3u", X(keys::kAltEnter)},
    {"kitty Caps Lock dropped", "\x1b[57358u", ""},
    {"kitty Alt+Esc", "\x1b[27;3u", X(keys::kAltEsc)},
    {"kitty Ctrl+Backspace is DEL", "\x1b[127;5u", K({keys::kRubout})},
    {"kitty Ctrl+Tab", "\x1b[9;5u", X(keys::kCtrlTab)},
    {"modifyOtherKeys Ctrl+Tab", "\x1b[27;5;9~", X(keys::kCtrlTab)},
    {"kitty Alt+Space is the space", "\x1b[32;3u", K({keys::kSpace})},
    {"kitty Ctrl+Z is a key", "\x1b[122;5u", K({keys::kCtrlZ})},
    {"kitty Alt+< as Shift and the key of ,", "\x1b[44;4u", X(keys::kAltComma)},
    {"kitty keypad 3", "\x1b[57402u", K({'3'})},
    {"kitty keypad 0", "\x1b[57399u", K({'0'})},
    {"kitty keypad Enter", "\x1b[57414u", K({keys::kEnter})},
    {"kitty keypad Up", "\x1b[57419u", X(keys::kUp)},
    {"kitty keypad Delete", "\x1b[57426u", X(keys::kDel)},
    {"kitty keypad Ctrl+Home", "\x1b[57423;5u", X(keys::kCtrlHome)},
    {"modifyOtherKeys Ctrl+A", "\x1b[27;5;97~", K({keys::kCtrlA})},
};

// The lambda names each test after its row. googletest requires names within a suite to be unique,
// so two rows must not share a description.
INSTANTIATE_TEST_SUITE_P(Table, Decode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

// Keys whose bytes mean another key on some terminals, as the front end knows the terminal.
constexpr TerminalKeys kKittyKeys{.kittyProtocol = true};
constexpr TerminalKeys kAlacrittyKeys{.lineFeedIsKeypadEnter = true};
constexpr TerminalKeys kRxvtKeys{.escBeforeSequenceIsAlt = true};

struct TerminalCase {
  const char* what;
  TerminalKeys terminal;
  std::string input;
  std::string keys;
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
  *os << testsupport::RowName(c.what);
}

class DecodeOn : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(DecodeOn, GivesThePcKeys) {
  const TerminalCase& c = GetParam();
  const Decoded d = DecodeKeys(c.input, 100, true, false, c.terminal);
  EXPECT_EQ(Show(d.events), c.keys) << c.what;
  EXPECT_EQ(d.consumed, c.input.size()) << c.what;
}

const TerminalCase kTerminalCases[] = {
    // Under the kitty keyboard protocol F1 is a bare CSI P; its other forms are F1 everywhere.
    {"kitty protocol F1", kKittyKeys, "\x1b[P", X(keys::kF1)},
    {"kitty protocol Delete", kKittyKeys, "\x1b[3~", X(keys::kDel)},
    {"kitty protocol Ctrl+F1", kKittyKeys, "\x1b[1;5P", X(keys::kCtrlF1)},
    {"Ctrl+F1 elsewhere", {}, "\x1b[1;5P", X(keys::kCtrlF1)},
    {"SS3 F1 elsewhere", {}, "\x1bOP", X(keys::kF1)},
    // alacritty sends LF for the keypad's Enter.
    {"alacritty keypad Enter", kAlacrittyKeys, "\n", K({keys::kEnter})},
    {"alacritty keypad Enter twice", kAlacrittyKeys, "\n\n", K({keys::kEnter, keys::kEnter})},
    {"alacritty pasted line end", kAlacrittyKeys, "ab\r\ncd",
     K({'a', 'b', keys::kEnter, keys::kLineFeed, 'c', 'd'})},
    {"alacritty kitty Ctrl+J", kAlacrittyKeys, "\x1b[106;5u", K({keys::kLineFeed})},
    // rxvt sends Alt with a special key as Esc and the key's sequence in one write.
    {"rxvt Esc before Up is Alt+Up", kRxvtKeys, "\x1b\x1b[A", X(keys::kAltUp)},
    {"rxvt Esc before F1 is Alt+F1", kRxvtKeys, "\x1b\x1b[11~", X(keys::kAltF1)},
    {"rxvt Esc before SS3 Down is Alt+Down", kRxvtKeys, "\x1b\x1bOB", X(keys::kAltDown)},
    {"rxvt Esc before Ctrl+Up is Alt+Up", kRxvtKeys, "\x1b\x1b[1;5A", X(keys::kAltUp)},
    {"rxvt Esc before its Ctrl+Up is Alt+Up", kRxvtKeys, "\x1b\x1bOa", X(keys::kAltUp)},
    {"rxvt Esc before Linux console F2 is Alt+F2", kRxvtKeys, "\x1b\x1b[[B", X(keys::kAltF2)},
    {"rxvt Esc before kitty Alt+D is Alt+D", kRxvtKeys, "\x1b\x1b[100;3u", X(keys::kAltD)},
    {"rxvt Esc before an answer is Esc", kRxvtKeys, "\x1b\x1b[?62;4c",
     K({keys::kEsc}) + "<R:[?62;4c>"},
    {"rxvt Esc before an unknown sequence is Esc", kRxvtKeys, "\x1b\x1b[99~", K({keys::kEsc})},
};

INSTANTIATE_TEST_SUITE_P(Table, DecodeOn, ::testing::ValuesIn(kTerminalCases),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

// One row of input whose tail could still become something else. The tail has to stay with the
// caller, with a time after which it may be decided.
struct Pending {
  const char* what;
  std::string input;
  std::string keys;  // what comes out before the unfinished part
  std::size_t consumed;
  int decideAfterMs;
};

void PrintTo(const Pending& c, std::ostream* os) {
  *os << testsupport::RowName(c.what);
}

class Unfinished : public ::testing::TestWithParam<Pending> {};

TEST_P(Unfinished, WaitsForMoreBytes) {
  const Pending& c = GetParam();
  // A quiet of 0 says the bytes have only just come, so no timeout can settle the tail and the
  // decoder has to report it as unfinished.
  const Decoded d = DecodeKeys(c.input, 0);
  EXPECT_EQ(Show(d.events), c.keys) << c.what;
  EXPECT_EQ(d.consumed, c.consumed) << c.what;
  EXPECT_EQ(d.decideAfterMs, c.decideAfterMs) << c.what;
}

// The first rows here have twins in kCases with the Esc timeout as quiet time: the same lone Esc
// consumes nothing here and is the Esc key there.
const Pending kPending[] = {
    {"lone Esc", "\x1b", "", 0, kEscTimeoutMs},
    {"CSI start", "a\x1b[", K({'a'}), 1, kEscTimeoutMs},
    {"CSI parameters", "\x1b[1;5", "", 0, kEscTimeoutMs},
    {"SS3 start", "\x1bO", "", 0, kEscTimeoutMs},
    {"Alt+Esc or Esc twice", "\x1b\x1b", "", 0, kEscTimeoutMs},
    {"UTF-8 lead byte", "x\xe2\x95", K({'x'}), 1, kEscTimeoutMs},
    {"an answer in APC", "\x1b_Gi=31;OK\x1b", "", 0, kAnswerPartMs},
    {"the start of an answer's string", "\x1b_Gi=31;O", "", 0, kAnswerPartMs},
    {"the start of a device attributes answer", "a\x1b[?62", K({'a'}), 1, kAnswerPartMs},
    {"Alt+] or an answer's start", "a\x1b]", K({'a'}), 1, kEscTimeoutMs},
};

INSTANTIATE_TEST_SUITE_P(Table, Unfinished, ::testing::ValuesIn(kPending),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

// While the terminal owes an answer to a query, quiet does not decide what starts with Esc: an
// answer split across reads (Esc, then the rest a little later) is still an answer.
struct OwedCase {
  // The fields mean the same as those of Pending; the difference lies in the arguments the test
  // passes.
  const char* what;
  std::string input;
  std::string keys;
  std::size_t consumed;
  int decideAfterMs;
};

void PrintTo(const OwedCase& c, std::ostream* os) {
  *os << testsupport::RowName(c.what);
}

class AnswerOwed : public ::testing::TestWithParam<OwedCase> {};

TEST_P(AnswerOwed, QuietDoesNotDecideAnEscape) {
  const OwedCase& c = GetParam();
  // The quiet of five seconds is there to be ignored. The third argument turns UTF-8 on, and the
  // fourth says an answer is owed, which must outweigh the quiet.
  const Decoded d = DecodeKeys(c.input, 5000, true, true);
  EXPECT_EQ(Show(d.events), c.keys) << c.what;
  EXPECT_EQ(d.consumed, c.consumed) << c.what;
  EXPECT_EQ(d.decideAfterMs, c.decideAfterMs) << c.what;
}

// The hold covers what starts with Esc and nothing more: the lone UTF-8 lead byte in the last row
// is consumed and dropped at once. The complete answer is 8 bytes long and comes out without
// waiting.
const OwedCase kOwed[] = {
    {"lone Esc", "\x1b", "", 0, kEscTimeoutMs},
    {"the start of a device attributes answer", "\x1b[?62", "", 0, kAnswerPartMs},
    {"the start of a kitty answer", "\x1b_Gi=31;OK", "", 0, kAnswerPartMs},
    {"the start of a cell size answer", "\x1b[6;2", "", 0, kEscTimeoutMs},
    {"a CSI's introducer alone", "\x1b[", "", 0, kEscTimeoutMs},
    {"keys before it", "ab\x1b", K({'a', 'b'}), 2, kEscTimeoutMs},
    {"the whole answer", "\x1b[?62;4c", "<R:[?62;4c>", 8, -1},
    {"Alt+Esc waits like a lone Esc", "\x1b\x1b", "", 0, kEscTimeoutMs},
    {"a broken character is still dropped", "\xc3", "", 1, -1},
};

INSTANTIATE_TEST_SUITE_P(Table, AnswerOwed, ::testing::ValuesIn(kOwed),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

// Keys arriving one byte at a time, each byte at once after the last: the same keys come out as
// from the whole input at once, and nothing waits for the Esc timeout but a lone Esc.
TEST(DecodeStream, ByteByByteGivesTheSameKeys) {
  std::string all;
  std::string expected;
  for (const DecodeCase& c : kCases) {
    // Rows with a shorter quiet time need a pause after them, which a joined stream cannot give: a
    // lone Esc would run into the next row's bytes. Rows with replies are left out of this
    // comparison of keys.
    if (c.quietMs < 100 || c.keys.find("<R:") != std::string::npos) continue;
    all += c.input;
    expected += c.keys;
  }
  // Holds what the decoder has not consumed yet, as a caller reading from a terminal would.
  std::string pending;
  std::string got;
  for (char b : all) {
    pending += b;
    // Up arrives as three calls: Esc consumes nothing, Esc [ consumes nothing, and Esc [ A gives
    // the key and consumes 3. The unconsumed start must stay in pending, or the A would come out
    // as a letter.
    Decoded d = DecodeKeys(pending, 0);
    got += Show(d.events);
    pending.erase(0, d.consumed);
  }
  // One last look after the timeout settles whatever the final byte left open, so the comparison
  // covers the whole input.
  Decoded d = DecodeKeys(pending, kEscTimeoutMs);
  got += Show(d.events);
  EXPECT_EQ(d.consumed, pending.size());
  EXPECT_EQ(got, expected);
}

// Random runs of keys and answers, cut at random places: every key comes out exactly once, in
// order, and no answer leaks out as keys.
TEST(DecodeStream, RandomCutsNeverTypeAnswers) {
  // The second member is the text expected among the keys, so it is empty for answers. Each piece
  // is complete in itself; a piece that needed a pause would merge with the one after it.
  const std::vector<std::pair<std::string, std::string>> pieces = {
      {"a", K({'a'})},
      {"\x1b[A", X(keys::kUp)},
      {"\x1b[?62;4c", ""},
      {"\x1b[15;5~", X(keys::kCtrlF5)},
      {"\x1b_Gi=31;OK\x1b\\", ""},
      {"\xc3\xa9", K({130})},
      {"\x1b[6;16;8t", ""},
      {"\x1bOP", X(keys::kF1)},
      {"\x1b[27u", K({keys::kEsc})},
      {"\x1b[?1u", ""},
      {"\x7f", K({keys::kBackspace})},
  };
  // A fixed seed with mt19937, whose output the standard defines, makes a failing run repeat
  // exactly.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string input;
    std::string expected;
    for (int k = 0; k < 20; ++k) {
      const auto& p = pieces[rng() % pieces.size()];
      input += p.first;
      expected += p.second;
    }
    std::string pending;
    std::string got;
    std::size_t at = 0;
    while (at < input.size()) {
      // Reads of 1 to 7 bytes, shorter than several of the pieces, so that cuts fall inside
      // sequences, inside answers and between the two bytes of e acute.
      const std::size_t n = 1 + rng() % 7;
      // substr clamps at the end of the input. With 10 bytes, at 8 and n 5, it gives the last 2
      // bytes; at then becomes 13 and the loop ends.
      pending += input.substr(at, n);
      at += n;
      Decoded d = DecodeKeys(pending, 0);
      for (const auto& e : d.events) {
        // Replies are expected and skipped. Anything else is recorded, so an answer decoded as
        // keys, or a stray break, makes got differ from expected.
        if (e.kind != KeyEvent::kReply) got += Show({e});
      }
      pending.erase(0, d.consumed);
    }
    // The input ends with a complete piece, so even without a timeout nothing may be left.
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(got, expected);
  }
}

// Any bytes at all: once the terminal has been quiet long enough everything is decided, and
// what comes out are single key bytes or 0 and a scan code, never a run of stray bytes.
TEST(DecodeStream, AnyBytesAreDecidedAndGiveOnlyWholeKeys) {
  // Separate from the seed above, and fixed for the same reason.
  std::mt19937 rng(99);
  const std::string alphabet = "\x1b[O;0123456789~ABCDPQRSu?_\\\x07\xc3\xa9\xe2\x80\x03a";
  for (int round = 0; round < 2000; ++round) {
    std::string input;
    const int length = 1 + static_cast<int>(rng() % 24);
    for (int k = 0; k < length; ++k) {
      // About two bytes in three come from the alphabet, which is rich in bytes that start or
      // continue sequences; uniform bytes would seldom get far into one. The rest are the low 8
      // bits of the generator, so other byte values occur too.
      input += rng() % 3 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
    }
    // Callers erase this many bytes from their buffer, so a count beyond the input would break
    // them. With no quiet it may well be less than the size.
    ASSERT_LE(DecodeKeys(input, 0).consumed, input.size()) << ::testing::PrintToString(input);
    // The same bytes are decoded afresh, now after the timeout, when holding anything back is no
    // longer allowed: consumed must reach the full size.
    const Decoded d = DecodeKeys(input, kEscTimeoutMs);
    ASSERT_EQ(d.consumed, input.size()) << ::testing::PrintToString(input);
    ASSERT_EQ(d.decideAfterMs, -1);
    for (const auto& e : d.events) {
      if (e.kind != KeyEvent::kKey) continue;
      // A longer run, or two bytes that do not start with 0, would put the inside of a sequence
      // into the keyboard buffer.
      ASSERT_TRUE(e.bytes.size() == 1 || (e.bytes.size() == 2 && e.bytes[0] == '\0'))
          << ::testing::PrintToString(input);
    }
  }
}

// The input as the terminal front end keeps it: the bytes that come, in reads of `chunk`,
// decoded with what is left of the last read and the skip the last decode handed on.
struct Stream {
  TerminalKeys terminal;
  // Carried from one Feed to the next; it holds the unconsumed tail of earlier reads.
  std::string pending;
  // Remembers that the decoder is in the middle of something it is dropping. The bytes already
  // dropped are gone from pending, so without this the rest would look like typed text.
  Skip skip = Skip::kNone;
  std::string keys;  // the key events, shown
  std::string replies;
  // The highest size pending reached, by which the flood test shows that memory stays bounded.
  std::size_t mostPending = 0;

  // quietMs: how long the terminal has been quiet before these bytes.
  void Feed(std::string_view bytes, int quietMs = 0) {
    if (!bytes.empty()) skip = SkipAfterQuiet(skip, quietMs);
    pending += bytes;
    mostPending = std::max(mostPending, pending.size());
    Decoded d = DecodeKeys(pending, quietMs, true, false, terminal, skip);
    for (const auto& e : d.events) (e.kind == KeyEvent::kReply ? replies : keys) += Show({e});
    pending.erase(0, d.consumed);
    skip = d.skipping;
  }
};

// A flood that never ends as a key or an answer does (a bad paste, a noisy line): nothing of it
// is kept beyond one read and one sequence, nothing of it is typed, and the key after its end
// comes out.
struct Flood {
  // The start is fed once by itself, then the body many times, then the end.
  const char* what;
  std::string start;
  // Must not contain anything that ends the sequence, or the remaining repeats would be ordinary
  // typing.
  std::string body;  // repeated
  std::string end;   // what ends it, then the key 'x'
};

void PrintTo(const Flood& c, std::ostream* os) {
  *os << testsupport::RowName(c.what);
}

class FloodOfInput : public ::testing::TestWithParam<Flood> {};

// No call reports a pause, so the end of the skip has to be found from the bytes alone.
TEST_P(FloodOfInput, KeepsLittleAndTypesNothing) {
  const Flood& c = GetParam();
  Stream stream;
  stream.Feed(c.start);
  // Filled with whole bodies, so a chunk can run a little over: 13 bytes of "garbage text " repeat
  // 316 times to give 4108. Whole bodies also keep a UTF-8 character from being split between
  // chunks.
  std::string chunk;
  while (chunk.size() < 4096) chunk += c.body;
  for (int k = 0; k < 256; ++k) stream.Feed(chunk);  // 1 MB and more
  // The key comes in the same read as the terminator, so the skip must stop exactly there: one
  // byte too far loses the x, one too few types part of the end.
  stream.Feed(c.end + "x");
  EXPECT_EQ(stream.keys, K({'x'}));
  EXPECT_EQ(stream.replies, "");
  // At most one sequence's worth may be left from earlier reads when a new chunk is added. A
  // decoder that kept the flood would reach about a megabyte.
  EXPECT_LE(stream.mostPending, kMaxSequenceBytes + chunk.size());
  EXPECT_TRUE(stream.pending.empty());
}

// The row of an answer's shape ends in c, as a device attributes answer does, yet it must not be
// reported as a reply after its start has been dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, FloodOfInput,
    ::testing::Values(Flood{"OSC ended by BEL", "\x1b]", "garbage text ", "\a"},
                      Flood{"OSC ended by ST", "\x1b]", "garbage text ", "\x1b\\"},
                      Flood{"DCS ended by ST", "\x1bP", "garbage text ", "\x1b\\"},
                      Flood{"APC of UTF-8 text", "\x1b_", "\xc3\xa9t\xc3\xa9 ", "\x1b\\"},
                      Flood{"CSI parameters ended by a final", "\x1b[", "0123456789;", "m"},
                      Flood{"CSI of an answer's shape", "\x1b[?", "1;", "c"},
                      Flood{"SS3 parameters", "\x1bO", "1;", "A"}),
    [](const auto& info) { return testsupport::RowName(info.param.what); });

// After a pause the rest of a dropped string is over: what comes is keys again.
TEST(FloodOfInput, APauseEndsTheSkipOfAString) {
  // The string is long enough to be given up and skipped. Were it merely unfinished, the pause
  // would type it out as Alt+] and its letters.
  Stream stream;
  stream.Feed("\x1b]" + std::string(2000, 'a'));
  stream.Feed("bc", kAnswerPartMs);
  EXPECT_EQ(stream.keys, K({'b', 'c'}));
}

// Here the skip ends without the proper terminator and without a pause.
TEST(FloodOfInput, AControlByteEndsTheSkipAndIsAKey) {
  Stream stream;
  stream.Feed("\x1b]" + std::string(2000, 'a'));
  // The two letters still belong to the string and vanish. The carriage return ends the skip and
  // is itself Enter, and Up after it is decoded normally from the same read.
  stream.Feed("bb\r\x1b[A");
  EXPECT_EQ(stream.keys, K({keys::kEnter}) + X(keys::kUp));
  // The same for a CSI with too many parameters: the Esc that breaks it off also starts the next
  // sequence, so it must not be swallowed with the digits. keys keeps growing, which is why the
  // next check repeats the earlier keys.
  stream.Feed("\x1b[" + std::string(2000, '1') + "\x1b[B");
  EXPECT_EQ(stream.keys, K({keys::kEnter}) + X(keys::kUp) + X(keys::kDown));
}

// A line end split between two reads is still one Enter on alacritty; a LF after a pause is
// its keypad Enter.
TEST(LineEnd, ALineFeedAtOnceAfterACrIsNoEnterEvenInTheNextRead) {
  Stream atOnce;
  atOnce.terminal = kAlacrittyKeys;
  atOnce.Feed("a\r");
  atOnce.Feed("\nb");
  EXPECT_EQ(atOnce.keys, K({'a', keys::kEnter, keys::kLineFeed, 'b'}));
  Stream later;
  later.terminal = kAlacrittyKeys;
  later.Feed("a\r");
  later.Feed("\nb", kEscTimeoutMs);
  EXPECT_EQ(later.keys, K({'a', keys::kEnter, keys::kEnter, 'b'}));
}

// A late answer split by the network (no answer owed any more): its rest is never typed.
struct LateSplit {
  // An answer cut in two, with the same quiet time applied when the decoder looks again and when
  // the rest arrives.
  const char* what;
  std::string head;
  int quietMs;  // before the rest comes
  std::string rest;
  // Empty where the head was given up before the rest came; the rest is then dropped instead of
  // completing a reply.
  std::string replies;
};

void PrintTo(const LateSplit& c, std::ostream* os) {
  *os << testsupport::RowName(c.what);
}

class LateSplitAnswer : public ::testing::TestWithParam<LateSplit> {};

TEST_P(LateSplitAnswer, IsNeverTyped) {
  const LateSplit& c = GetParam();
  Stream stream;
  stream.Feed(c.head);
  // Stands for the caller's timer running out with no new bytes. The decoder either keeps the head
  // or drops it and hands on a skip, and the next Feed has to cope with both.
  stream.Feed("", c.quietMs);  // the decoder looks again after that long
  // The x shows that the skip covers the rest of the answer and no more. For Esc [ 6 ; 2 after 60
  // ms, the head is dropped, "0;10t" goes with it and x is typed.
  stream.Feed(c.rest + "x", c.quietMs);
  EXPECT_EQ(stream.keys, K({'x'}));
  EXPECT_EQ(stream.replies, c.replies);
}

// The device attributes rows differ in the pause alone: after 60 ms the answer is still put
// together, after a second it is lost. The cell size start gets less patience, as it may be a key,
// and is already given up at 60 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, LateSplitAnswer,
    ::testing::Values(
        LateSplit{"device attributes 60 ms apart", "\x1b[?6", 60, "2;4c", "<R:[?62;4c>"},
        LateSplit{"device attributes a second apart", "\x1b[?6", 1000, "2;4c", ""},
        LateSplit{"mode report 100 ms apart", "\x1b[?1036;", 100, "1$y", "<R:[?1036;1$y>"},
        LateSplit{"cell size 60 ms apart", "\x1b[6;2", 60, "0;10t", ""},
        LateSplit{"cell size a second apart", "\x1b[6;20;", 1000, "10t", ""},
        LateSplit{"kitty answer 100 ms apart", "\x1b_Gi=31", 100, ";OK\x1b\\",
                  "<R:_Gi=31;OK\x1b\\>"},
        LateSplit{"kitty answer 400 ms apart", "\x1b_Gi=31", 400, ";OK\x1b\\",
                  "<R:_Gi=31;OK\x1b\\>"}),
    [](const auto& info) { return testsupport::RowName(info.param.what); });

// The decoder's tables, read back through the decoder: every row's sequence gives its key, with
// every xterm modifier parameter (Alt before Ctrl before Shift, as the PC has one code a key).
std::uint8_t ExpectedScan(const ScanCodes& codes, int modifiers) {
  // The order of the tests is the rule: Ctrl with Alt gives the Alt code, Ctrl with Shift the Ctrl
  // code. Meta counts as Alt. It is written out here apart from the decoder, so that a wrong order
  // there does not confirm itself.
  if (modifiers & (kAltBit | kMetaBit)) return codes.alt;
  if (modifiers & kCtrlBit) return codes.ctrl;
  if (modifiers & kShiftBit) return codes.shift;
  return codes.plain;
}

std::string KeysOf(const std::string& input, TerminalKeys terminal = {}) {
  return Show(DecodeKeys(input, 100, true, false, terminal).events);
}

TEST(DecoderTables, EveryTildeNumberGivesItsKeyWithEveryModifier) {
  for (const TildeKey& row : kTildeKeys) {
    const std::string number = std::to_string(row.number);
    SCOPED_TRACE("CSI " + number + " ~");
    // Some numbers carry modifiers of their own even without a parameter: 25 is rxvt's Shift+F3,
    // so the expected code takes the row's added modifiers into account.
    EXPECT_EQ(KeysOf("\x1b[" + number + "~"),
              X(ExpectedScan(ScanCodesOf(row.key), row.addedModifiers)));
    // The 16 values cover the combinations of Shift, Alt, Ctrl and Meta. The parameter is the
    // value plus one, so 4, Ctrl, is sent as 5, and number 3 then reads Esc [ 3 ; 5 ~, which is
    // Ctrl+Del.
    for (int modifiers = 0; modifiers < 16; ++modifiers) {
      EXPECT_EQ(KeysOf("\x1b[" + number + ";" + std::to_string(modifiers + 1) + "~"),
                X(ExpectedScan(ScanCodesOf(row.key), modifiers | row.addedModifiers)))
          << "modifiers " << modifiers;
    }
    // rxvt puts the modifier in the final character instead: Esc [ 2 ^ is Ctrl+Ins. These add to
    // the row's own modifiers in the same way.
    for (const TildeFinal& final : kTildeFinals) {
      EXPECT_EQ(KeysOf("\x1b[" + number + final.final),
                X(ExpectedScan(ScanCodesOf(row.key), final.modifiers | row.addedModifiers)))
          << final.final;
    }
  }
}

TEST(DecoderTables, EveryFinalLetterGivesItsKeyAfterCsiAndSs3) {
  for (const LetterKey& row : kLetterKeys) {
    SCOPED_TRACE(std::string("final ") + row.final);
    const ScanCodes& codes = ScanCodesOf(row.key);
    if (row.rxvtModified) {
      EXPECT_EQ(KeysOf(std::string("\x1b[") + row.final), X(codes.shift));
      EXPECT_EQ(KeysOf(std::string("\x1bO") + row.final), X(codes.ctrl));
      continue;
    }
    // A bare CSI P is F1 only under the kitty keyboard protocol (st's Delete elsewhere).
    EXPECT_EQ(KeysOf(std::string("\x1b[") + row.final, kKittyKeys), X(codes.plain));
    EXPECT_EQ(KeysOf(std::string("\x1bO") + row.final), X(codes.plain));
    for (int modifiers = 1; modifiers < 16; ++modifiers) {
      const std::string parameter = "1;" + std::to_string(modifiers + 1);
      EXPECT_EQ(KeysOf("\x1b[" + parameter + row.final), X(ExpectedScan(codes, modifiers)))
          << "modifiers " << modifiers;
      EXPECT_EQ(KeysOf("\x1bO" + parameter + row.final), X(ExpectedScan(codes, modifiers)))
          << "modifiers " << modifiers;
    }
  }
}

TEST(DecoderTables, EveryNumberFinalRowGivesItsKey) {
  for (const NumberFinalKey& row : kNumberFinalKeys) {
    const std::string number = row.number == 0 ? "" : std::to_string(row.number);
    SCOPED_TRACE("CSI " + number + " " + row.final);
    EXPECT_EQ(KeysOf("\x1b[" + number + row.final),
              X(ExpectedScan(ScanCodesOf(row.key), row.modifiers)));
    EXPECT_EQ(KeysOf("\x1b[" + number + row.final, kKittyKeys),
              X(ExpectedScan(ScanCodesOf(row.key), row.modifiers)));
  }
}

TEST(DecoderTables, EveryAltRowGivesItsScanCode) {
  for (const AltKey& row : kAltKeys) {
    SCOPED_TRACE(static_cast<int>(row.character));
    EXPECT_EQ(KeysOf(std::string("\x1b") + row.character), X(row.scan));
    int rows = 0;
    // The row also meets itself, so a character that appears once counts 1; a second row for it
    // would make 2.
    for (const AltKey& other : kAltKeys) rows += other.character == row.character;
    EXPECT_EQ(rows, 1) << "one row a character";
  }
  // A letter gives the same code with and without Shift.
  for (char c = 'a'; c <= 'z'; ++c) {
    // For 'd' the right side sends Esc D. Comparing the two results also covers letters for which
    // one of the two starts a longer sequence, such as O and P.
    EXPECT_EQ(KeysOf(std::string("\x1b") + c),
              KeysOf(std::string("\x1b") + static_cast<char>(c - 'a' + 'A')));
  }
}

TEST(DecoderTables, EveryKeypadAndLinuxConsoleRowGivesItsKey) {
  for (const KeypadKey& row : kKeypadKeys) {
    SCOPED_TRACE(std::string("SS3 ") + row.final);
    EXPECT_EQ(KeysOf(std::string("\x1bO") + row.final),
              K({static_cast<unsigned char>(row.character)}));
  }
  for (const LinuxConsoleKey& row : kLinuxConsoleKeys) {
    SCOPED_TRACE(std::string("CSI [ ") + row.final);
    EXPECT_EQ(KeysOf(std::string("\x1b[[") + row.final), X(ScanCodesOf(row.key).plain));
  }
}

TEST(DecoderTables, NamedKeysHaveCodesOfTheirOwn) {
  // Each pair is compared once, column by column. A shared code would make two keys
  // indistinguishable to a program reading the buffer. The shift column is not compared.
  for (std::size_t a = 0; a < kScanCodes.size(); ++a) {
    for (std::size_t b = a + 1; b < kScanCodes.size(); ++b) {
      EXPECT_NE(kScanCodes[a].plain, kScanCodes[b].plain) << a << " " << b;
      EXPECT_NE(kScanCodes[a].ctrl, kScanCodes[b].ctrl) << a << " " << b;
      EXPECT_NE(kScanCodes[a].alt, kScanCodes[b].alt) << a << " " << b;
    }
  }
}

TEST(DecodeLatin1, HighBytesAreLatin1WithoutUtf8) {
  // With UTF-8 off, 0xE9 and 0xFC stand for e acute and u umlaut by themselves and become 130 and
  // 129, even with no quiet, where a UTF-8 lead byte would wait. 0x80 gives no key but is still
  // consumed, hence the count of 3.
  const Decoded d = DecodeKeys("\xe9\xfc\x80", 0, false);
  EXPECT_EQ(Show(d.events), K({130, 129}));
  EXPECT_EQ(d.consumed, 3u);
}

}  // namespace
}  // namespace console::terminal
