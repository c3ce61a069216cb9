// The key decoder, as tables of terminal bytes to the PC's key bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/terminal/KeyDecoder.h"

namespace console::terminal {
namespace {

// The events written compactly: key bytes as they go to the keyboard buffer, "<BRK>" for a
// break, "<SUSP>" for a suspend, "<R:...>" for a reply with its bytes.
std::string Show(const std::vector<KeyEvent>& events) {
  std::string s;
  for (const auto& e : events) {
    switch (e.kind) {
      case KeyEvent::kKey:
        for (char c : e.bytes) {
          s += '[' + std::to_string(static_cast<unsigned char>(c)) + ']';
        }
        break;
      case KeyEvent::kBreak:
        s += "<BRK>";
        break;
      case KeyEvent::kSuspend:
        s += "<SUSP>";
        break;
      case KeyEvent::kReply:
        s += "<R:" + e.bytes.substr(1) + ">";
        break;
    }
  }
  return s;
}

std::string K(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += '[' + std::to_string(b) + ']';
  return s;
}
std::string X(int scan) {
  return K({0, scan});
}

struct Case {
  const char* what;
  std::string input;
  std::string keys;
  int quietMs = 100;
};

class Decode : public ::testing::TestWithParam<Case> {};

TEST_P(Decode, GivesThePcKeys) {
  const Case& c = GetParam();
  const Decoded d = DecodeKeys(c.input, c.quietMs);
  EXPECT_EQ(Show(d.events), c.keys) << c.what;
  EXPECT_EQ(d.consumed, c.input.size()) << c.what;
  EXPECT_EQ(d.decideAfterMs, -1) << c.what;
}

const Case kCases[] = {
    {"printable", "aZ ~", K({'a', 'Z', ' ', '~'})},
    {"DEL is Backspace", "\x7f", K({8})},
    {"^H is Backspace", "\x08", K({8})},
    {"Enter", "\r", K({13})},
    {"Tab", "\t", K({9})},
    {"lone Esc after the timeout", "\x1b", K({27}), kEscTimeoutMs},
    {"Ctrl+A", "\x01", K({1})},
    {"Ctrl-S and Ctrl-Q are keys", "\x13\x11", K({19, 17})},
    {"Ctrl-C is a break", "\x03", "<BRK>"},
    {"Ctrl-Z suspends", "\x1a", "<SUSP>"},
    {"Ctrl-@ as the PC gives it", std::string(1, '\0'), X(3)},
    {"Up", "\x1b[A", X(72)},
    {"Down application mode", "\x1bOB", X(80)},
    {"Right", "\x1b[C", X(77)},
    {"Left application mode", "\x1bOD", X(75)},
    {"Ctrl+Right", "\x1b[1;5C", X(116)},
    {"Ctrl+Left", "\x1b[1;5D", X(115)},
    {"Alt+Left", "\x1b[1;3D", X(155)},
    {"Shift+Up is Up", "\x1b[1;2A", X(72)},
    {"Home xterm", "\x1b[H", X(71)},
    {"Home application", "\x1bOH", X(71)},
    {"Home vt", "\x1b[1~", X(71)},
    {"Home rxvt", "\x1b[7~", X(71)},
    {"End xterm", "\x1b[F", X(79)},
    {"End vt", "\x1b[4~", X(79)},
    {"End rxvt", "\x1b[8~", X(79)},
    {"PgUp", "\x1b[5~", X(73)},
    {"PgDn", "\x1b[6~", X(81)},
    {"Ins", "\x1b[2~", X(82)},
    {"Del", "\x1b[3~", X(83)},
    {"Ctrl+Del", "\x1b[3;5~", X(147)},
    {"Ctrl+Home", "\x1b[1;5H", X(119)},
    {"Ctrl+PgUp", "\x1b[5;5~", X(132)},
    {"F1 SS3", "\x1bOP", X(59)},
    {"F4 SS3", "\x1bOS", X(62)},
    {"F1 vt", "\x1b[11~", X(59)},
    {"F1 Linux console", "\x1b[[A", X(59)},
    {"F5 Linux console", "\x1b[[E", X(63)},
    {"F5", "\x1b[15~", X(63)},
    {"F6", "\x1b[17~", X(64)},
    {"F10", "\x1b[21~", X(68)},
    {"F11", "\x1b[23~", X(133)},
    {"F12", "\x1b[24~", X(134)},
    {"Shift+F1", "\x1b[1;2P", X(84)},
    {"Shift+F3", "\x1b[1;2R", X(86)},
    {"Ctrl+F5", "\x1b[15;5~", X(98)},
    {"Alt+F2", "\x1b[1;3Q", X(105)},
    {"Alt+F12", "\x1b[24;3~", X(140)},
    {"rxvt Shift+F3", "\x1b[25~", X(86)},
    {"rxvt Shift+F10", "\x1b[34~", X(93)},
    {"rxvt Ctrl+Ins", "\x1b[2^", X(146)},
    {"rxvt Shift+Del", "\x1b[3$", X(83)},
    {"rxvt Ctrl+Shift+PgUp", "\x1b[5@", X(132)},
    {"rxvt Ctrl+Up", "\x1bOa", X(141)},
    {"rxvt Shift+Right", "\x1b[c", X(77)},
    {"Shift-Tab", "\x1b[Z", X(15)},
    {"keypad Enter", "\x1bOM", K({13})},
    {"keypad 7", "\x1bOw", K({'7'})},
    {"Alt+D",
     "\x1b"
     "d",
     X(32)},
    {"Alt+M", "\x1bm", X(50)},
    {"Alt+Shift+M", "\x1bM", X(50)},
    {"Alt+1",
     "\x1b"
     "1",
     X(120)},
    {"Alt+0",
     "\x1b"
     "0",
     X(129)},
    {"Alt+=", "\x1b=", X(131)},
    {"Alt+Backspace", "\x1b\x7f", X(14)},
    {"Alt+Enter", "\x1b\r", X(28)},
    {"Alt+[ after the timeout", "\x1b[", X(26), kEscTimeoutMs},
    {"Alt+O after the timeout", "\x1bO", X(24), kEscTimeoutMs},
    {"Alt with a key the PC lacks", "\x1b!", ""},
    {"Alt with a non-ASCII character",
     "\x1b\xc3\xa9"
     "a",
     K({'a'})},
    {"Alt with an unfinished character", "\x1b\xe2\x95", "", kEscTimeoutMs},
    {"Esc twice", "\x1b\x1b", K({27, 27}), kEscTimeoutMs},
    {"Esc then Up", "\x1b\x1b[A", K({27}) + X(72)},
    {"Esc then Ctrl-C", "\x1b\x03", K({27}) + "<BRK>"},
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
    {"broken by Esc", "\x1b[1;\x1b[B", X(80)},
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
    {"Alt+] after the timeout", "\x1b]", X(27), kEscTimeoutMs},
    {"Alt+Shift+P after the timeout", "\x1bP", X(25), kEscTimeoutMs},
    {"Alt+X after the timeout", "\x1bX", X(45), kEscTimeoutMs},
    {"Alt+_ after the timeout: the PC has no code", "\x1b_", "", kEscTimeoutMs},
    {"Alt+] and keys typed at once after it", "\x1b]ab", X(27) + K({'a', 'b'}), kEscTimeoutMs},
    {"Alt+P then Up", "\x1bP\x1b[A", X(25) + X(72)},
    {"Alt+] then Alt+]", "\x1b]\x1b]", X(27) + X(27), kEscTimeoutMs},
    {"string broken by a sequence is typed", "\x1b_Gi=31\x1b[A",
     K({'G', 'i', '=', '3', '1'}) + X(72)},
    {"unfinished string after the timeout is typed", "\x1b]1;O", X(27) + K({'1', ';', 'O'}),
     kEscTimeoutMs},
    {"kitty Esc", "\x1b[27u", K({27})},
    {"kitty Alt+D", "\x1b[100;3u", X(32)},
    {"kitty Ctrl+C", "\x1b[99;5u", "<BRK>"},
    {"kitty Ctrl+A", "\x1b[97;5u", K({1})},
    {"kitty plain letter", "\x1b[97u", K({'a'})},
    {"kitty e acute", "\x1b[233u", K({130})},
    {"kitty Shift-Tab", "\x1b[9;2u", X(15)},
    {"kitty Alt+Enter", "\x1b[13;3u", X(28)},
    {"kitty private-use key dropped", "\x1b[57399u", ""},
    {"modifyOtherKeys Ctrl+A", "\x1b[27;5;97~", K({1})},
};

INSTANTIATE_TEST_SUITE_P(Table, Decode, ::testing::ValuesIn(kCases));

struct Pending {
  const char* what;
  std::string input;
  std::string keys;  // what comes out before the unfinished part
  std::size_t consumed;
  int decideAfterMs;
};

class Unfinished : public ::testing::TestWithParam<Pending> {};

TEST_P(Unfinished, WaitsForMoreBytes) {
  const Pending& c = GetParam();
  const Decoded d = DecodeKeys(c.input, 0);
  EXPECT_EQ(Show(d.events), c.keys) << c.what;
  EXPECT_EQ(d.consumed, c.consumed) << c.what;
  EXPECT_EQ(d.decideAfterMs, c.decideAfterMs) << c.what;
}

const Pending kPending[] = {
    {"lone Esc", "\x1b", "", 0, kEscTimeoutMs},
    {"CSI start", "a\x1b[", K({'a'}), 1, kEscTimeoutMs},
    {"CSI parameters", "\x1b[1;5", "", 0, kEscTimeoutMs},
    {"SS3 start", "\x1bO", "", 0, kEscTimeoutMs},
    {"Esc twice", "\x1b\x1b", K({27}), 1, kEscTimeoutMs},
    {"UTF-8 lead byte", "x\xe2\x95", K({'x'}), 1, kEscTimeoutMs},
    {"an answer in APC", "\x1b_Gi=31;OK\x1b", "", 0, kEscTimeoutMs},
    {"Alt+] or an answer's start", "a\x1b]", K({'a'}), 1, kEscTimeoutMs},
};

INSTANTIATE_TEST_SUITE_P(Table, Unfinished, ::testing::ValuesIn(kPending));

// While the terminal owes an answer to a query, quiet does not decide what starts with Esc: an
// answer split across reads (Esc, then the rest a little later) is still an answer.
struct Owed {
  const char* what;
  std::string input;
  std::string keys;
  std::size_t consumed;
  int decideAfterMs;
};

class AnswerOwed : public ::testing::TestWithParam<Owed> {};

TEST_P(AnswerOwed, QuietDoesNotDecideAnEscape) {
  const Owed& c = GetParam();
  const Decoded d = DecodeKeys(c.input, 5000, true, true);
  EXPECT_EQ(Show(d.events), c.keys) << c.what;
  EXPECT_EQ(d.consumed, c.consumed) << c.what;
  EXPECT_EQ(d.decideAfterMs, c.decideAfterMs) << c.what;
}

const Owed kOwed[] = {
    {"lone Esc", "\x1b", "", 0, kEscTimeoutMs},
    {"the start of a device attributes answer", "\x1b[?62", "", 0, kEscTimeoutMs},
    {"the start of a kitty answer", "\x1b_Gi=31;OK", "", 0, kEscTimeoutMs},
    {"keys before it", "ab\x1b", K({'a', 'b'}), 2, kEscTimeoutMs},
    {"the whole answer", "\x1b[?62;4c", "<R:[?62;4c>", 8, -1},
    {"Esc typed twice: the first is a key", "\x1b\x1b", K({27}), 1, kEscTimeoutMs},
    {"a broken character is still dropped", "\xc3", "", 1, -1},
};

INSTANTIATE_TEST_SUITE_P(Table, AnswerOwed, ::testing::ValuesIn(kOwed));

// Keys arriving one byte at a time, each byte at once after the last: the same keys come out as
// from the whole input at once, and nothing waits for the Esc timeout but a lone Esc.
TEST(DecodeStream, ByteByByteGivesTheSameKeys) {
  std::string all;
  std::string expected;
  for (const Case& c : kCases) {
    if (c.quietMs < 100 || c.keys.find("<R:") != std::string::npos) continue;
    all += c.input;
    expected += c.keys;
  }
  std::string pending;
  std::string got;
  for (char b : all) {
    pending += b;
    Decoded d = DecodeKeys(pending, 0);
    got += Show(d.events);
    pending.erase(0, d.consumed);
  }
  Decoded d = DecodeKeys(pending, kEscTimeoutMs);
  got += Show(d.events);
  EXPECT_EQ(d.consumed, pending.size());
  EXPECT_EQ(got, expected);
}

// Random runs of keys and answers, cut at random places: every key comes out exactly once, in
// order, and no answer leaks out as keys.
TEST(DecodeStream, RandomCutsNeverTypeAnswers) {
  const std::vector<std::pair<std::string, std::string>> pieces = {
      {"a", K({'a'})},
      {"\x1b[A", X(72)},
      {"\x1b[?62;4c", ""},
      {"\x1b[15;5~", X(98)},
      {"\x1b_Gi=31;OK\x1b\\", ""},
      {"\xc3\xa9", K({130})},
      {"\x1b[6;16;8t", ""},
      {"\x1bOP", X(59)},
      {"\x1b[27u", K({27})},
      {"\x1b[?1u", ""},
      {"\x7f", K({8})},
  };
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
      const std::size_t n = 1 + rng() % 7;
      pending += input.substr(at, n);
      at += n;
      Decoded d = DecodeKeys(pending, 0);
      for (const auto& e : d.events) {
        if (e.kind != KeyEvent::kReply) got += Show({e});
      }
      pending.erase(0, d.consumed);
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(got, expected);
  }
}

// Any bytes at all: once the terminal has been quiet long enough everything is decided, and
// what comes out are single key bytes or 0 and a scan code, never a run of stray bytes.
TEST(DecodeStream, AnyBytesAreDecidedAndGiveOnlyWholeKeys) {
  std::mt19937 rng(99);
  const std::string alphabet = "\x1b[O;0123456789~ABCDPQRSu?_\\\x07\xc3\xa9\xe2\x80\x03a";
  for (int round = 0; round < 2000; ++round) {
    std::string input;
    const int length = 1 + static_cast<int>(rng() % 24);
    for (int k = 0; k < length; ++k) {
      input += rng() % 3 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
    }
    ASSERT_LE(DecodeKeys(input, 0).consumed, input.size()) << ::testing::PrintToString(input);
    const Decoded d = DecodeKeys(input, kEscTimeoutMs);
    ASSERT_EQ(d.consumed, input.size()) << ::testing::PrintToString(input);
    ASSERT_EQ(d.decideAfterMs, -1);
    for (const auto& e : d.events) {
      if (e.kind != KeyEvent::kKey) continue;
      ASSERT_TRUE(e.bytes.size() == 1 || (e.bytes.size() == 2 && e.bytes[0] == '\0'))
          << ::testing::PrintToString(input);
    }
  }
}

TEST(DecodeLatin1, HighBytesAreLatin1WithoutUtf8) {
  const Decoded d = DecodeKeys("\xe9\xfc\x80", 0, false);
  EXPECT_EQ(Show(d.events), K({130, 129}));
  EXPECT_EQ(d.consumed, 3u);
}

}  // namespace
}  // namespace console::terminal
