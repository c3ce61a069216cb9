// The key corpus: what real terminals send for the PC's keys in the programs' modes
// (keycorpus/*.txt, recorded by keycorpus/record.py), each key decoded as the program decodes it
// in that terminal to the bytes the PC gives for it, and each mode given back as it was found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "console/terminal/KeyDecoder.h"
#include "console/terminal/Probe.h"
#include "tests/support/RowName.h"

namespace console::terminal {
namespace {

namespace keys = console::keys;

// One recorded terminal.
struct Recording {
  std::string terminal, term;
  bool insideTmux = false, insideScreen = false;  // TMUX or STY set
  bool kittyKeys = false;
  std::map<std::string, std::string> before, after;  // mode: its report
  // "name modifiers": the bytes; in the order recorded.
  std::vector<std::pair<std::string, std::string>> keys;
};

std::string FromHex(const std::string& hex) {
  std::string bytes;
  if (hex == "-") return bytes;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
  }
  return bytes;
}

Recording Read(const std::filesystem::path& file) {
  Recording r;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what, a, b, c;
    words >> what >> a >> b >> c;
    if (what == "terminal") r.terminal = a;
    if (what == "term") r.term = a;
    if (what == "inside") (a == "TMUX" ? r.insideTmux : r.insideScreen) = true;
    if (what == "kitty-keys") r.kittyKeys = a == "yes";
    if (what == "before") r.before[a] = b;
    if (what == "after") r.after[a] = b;
    if (what == "key") r.keys.emplace_back(a + " " + b, FromHex(c));
  }
  return r;
}

std::vector<Recording> Corpus() {
  std::vector<Recording> all;
  for (const auto& entry : std::filesystem::directory_iterator(QEL_KEYCORPUS_DIR)) {
    if (entry.path().extension() == ".txt") all.push_back(Read(entry.path()));
  }
  std::sort(all.begin(), all.end(),
            [](const Recording& x, const Recording& y) { return x.terminal < y.terminal; });
  return all;
}

std::string Ext(std::uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
std::string Byte(int b) {
  return std::string(1, static_cast<char>(b));
}

// What the PC gives for a key with a modifier ("-", Shift, Ctrl, Alt; the keypad's NumLockOn
// and NumLockOff): the BIOS's bytes, an extended key as 0 and its scan code. Empty: the PC
// gives nothing for it.
struct Codes {
  std::string plain, shift, ctrl, alt;
};

const std::map<std::string, Codes>& NamedCodes() {
  static const std::map<std::string, Codes> codes = {
      {"F1", {Ext(keys::kF1), Ext(keys::kShiftF1), Ext(keys::kCtrlF1), Ext(keys::kAltF1)}},
      {"F2", {Ext(keys::kF2), Ext(keys::kShiftF2), Ext(keys::kCtrlF2), Ext(keys::kAltF2)}},
      {"F3", {Ext(keys::kF3), Ext(keys::kShiftF3), Ext(keys::kCtrlF3), Ext(keys::kAltF3)}},
      {"F4", {Ext(keys::kF4), Ext(keys::kShiftF4), Ext(keys::kCtrlF4), Ext(keys::kAltF4)}},
      {"F10", {Ext(keys::kF10), Ext(keys::kShiftF10), Ext(keys::kCtrlF10), Ext(keys::kAltF10)}},
      {"F11", {Ext(keys::kF11), Ext(keys::kShiftF11), Ext(keys::kCtrlF11), Ext(keys::kAltF11)}},
      {"F12", {Ext(keys::kF12), Ext(keys::kShiftF12), Ext(keys::kCtrlF12), Ext(keys::kAltF12)}},
      // The cursor block with Shift gives its plain codes.
      {"Home", {Ext(keys::kHome), Ext(keys::kHome), Ext(keys::kCtrlHome), Ext(keys::kAltHome)}},
      {"End", {Ext(keys::kEnd), Ext(keys::kEnd), Ext(keys::kCtrlEnd), Ext(keys::kAltEnd)}},
      {"Up", {Ext(keys::kUp), Ext(keys::kUp), Ext(keys::kCtrlUp), Ext(keys::kAltUp)}},
      {"Down", {Ext(keys::kDown), Ext(keys::kDown), Ext(keys::kCtrlDown), Ext(keys::kAltDown)}},
      {"Left", {Ext(keys::kLeft), Ext(keys::kLeft), Ext(keys::kCtrlLeft), Ext(keys::kAltLeft)}},
      {"Right",
       {Ext(keys::kRight), Ext(keys::kRight), Ext(keys::kCtrlRight), Ext(keys::kAltRight)}},
      {"PgUp", {Ext(keys::kPgUp), Ext(keys::kPgUp), Ext(keys::kCtrlPgUp), Ext(keys::kAltPgUp)}},
      {"PgDn", {Ext(keys::kPgDn), Ext(keys::kPgDn), Ext(keys::kCtrlPgDn), Ext(keys::kAltPgDn)}},
      {"Insert", {Ext(keys::kIns), Ext(keys::kIns), Ext(keys::kCtrlIns), Ext(keys::kAltIns)}},
      {"Delete", {Ext(keys::kDel), Ext(keys::kDel), Ext(keys::kCtrlDel), Ext(keys::kAltDel)}},
      {"Enter", {Byte(13), Byte(13), Byte(10), Ext(keys::kAltEnter)}},
      {"Backspace", {Byte(8), Byte(8), Byte(127), Ext(keys::kAltBackspace)}},
      {"Esc", {Byte(27), Byte(27), Byte(27), Ext(keys::kAltEsc)}},
      {"Tab", {Byte(9), Ext(keys::kShiftTab), Ext(keys::kCtrlTab), Ext(keys::kAltTab)}},
      {"a", {"a", "A", Byte(1), Ext(keys::kAltA)}},
      {"j", {"j", "J", Byte(10), Ext(keys::kAltJ)}},
      {"m", {"m", "M", Byte(13), Ext(keys::kAltM)}},
      {"z", {"z", "Z", Byte(26), Ext(keys::kAltZ)}},
      {"1", {"1", "!", "", Ext(keys::kAlt1)}},
      {"0", {"0", ")", "", Ext(keys::kAlt0)}},
      {"Minus", {"-", "_", Byte(31), Ext(keys::kAltMinus)}},
      {"Equals", {"=", "+", "", Ext(keys::kAltEquals)}},
      {"Semicolon", {";", ":", "", Ext(keys::kAltSemicolon)}},
      {"Comma", {",", "<", "", Ext(keys::kAltComma)}},
      {"Period", {".", ">", "", Ext(keys::kAltPeriod)}},
      {"Slash", {"/", "?", "", Ext(keys::kAltSlash)}},
      {"LeftBracket", {"[", "{", Byte(27), Ext(keys::kAltLeftBracket)}},
      // Space gives the space with every modifier.
      {"Space", {" ", " ", " ", " "}},
  };
  return codes;
}

// The keypad: with Num Lock on, its characters; off, the cursor block's keys.
const std::map<std::string, std::pair<std::string, std::string>>& KeypadCodes() {
  static const std::map<std::string, std::pair<std::string, std::string>> codes = {
      {"Keypad0", {"0", Ext(keys::kIns)}},  {"Keypad1", {"1", Ext(keys::kEnd)}},
      {"Keypad2", {"2", Ext(keys::kDown)}}, {"Keypad3", {"3", Ext(keys::kPgDn)}},
      {"Keypad4", {"4", Ext(keys::kLeft)}}, {"Keypad6", {"6", Ext(keys::kRight)}},
      {"Keypad7", {"7", Ext(keys::kHome)}}, {"Keypad8", {"8", Ext(keys::kUp)}},
      {"Keypad9", {"9", Ext(keys::kPgUp)}}, {"KeypadPeriod", {".", Ext(keys::kDel)}},
      {"KeypadEnter", {"\r", "\r"}},        {"KeypadPlus", {"+", "+"}},
      {"KeypadMinus", {"-", "-"}},          {"KeypadStar", {"*", "*"}},
      {"KeypadSlash", {"/", "/"}},
  };
  return codes;
}

std::optional<std::string> PcBytes(const std::string& key, const std::string& mods) {
  if (auto pad = KeypadCodes().find(key); pad != KeypadCodes().end()) {
    return mods == "NumLockOn" ? pad->second.first : pad->second.second;
  }
  auto named = NamedCodes().find(key);
  if (named == NamedCodes().end()) return std::nullopt;
  const Codes& c = named->second;
  if (mods == "Shift") return c.shift;
  if (mods == "Ctrl") return c.ctrl;
  if (mods == "Alt") return c.alt;
  return c.plain;
}

struct KeyRow {
  std::string terminal, term;
  bool insideTmux, insideScreen;
  std::string key, mods, bytes;
  std::vector<std::string> pc;  // what the PC gives for the keys that send these bytes
  bool kittyKeys;
  std::string Name() const {
    return testsupport::RowName(terminal + " " + key + (mods == "-" ? "" : " " + mods));
  }
};

void PrintTo(const KeyRow& r, std::ostream* os) {
  *os << r.Name();
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (char c : bytes) {
    std::snprintf(two, sizeof two, "%02x ", static_cast<unsigned char>(c));
    out += two;
  }
  return out.empty() ? "(none)" : out;
}

// Where a terminal sends the same bytes for several keys (Ctrl+Enter as Enter, Ctrl-J as
// alacritty's keypad Enter) the program cannot tell them apart: what the PC gives for any of them
// is right. A Ctrl key sent as a control byte (Ctrl+Backspace as ^H) is that byte's Ctrl letter
// too. A key the terminal keeps for itself (xterm's Alt+Enter) sends nothing: there is no row.
std::vector<KeyRow> KeyRows() {
  std::vector<KeyRow> rows;
  for (const Recording& r : Corpus()) {
    std::multimap<std::string, std::string> sentBy;  // bytes: what the PC gives for a key
    for (const auto& [name, bytes] : r.keys) {
      const std::size_t space = name.find(' ');
      if (auto pc = PcBytes(name.substr(0, space), name.substr(space + 1))) {
        sentBy.emplace(bytes, *pc);
      }
    }
    for (const auto& [name, bytes] : r.keys) {
      const std::size_t space = name.find(' ');
      const std::string key = name.substr(0, space), mods = name.substr(space + 1);
      const std::optional<std::string> pc = PcBytes(key, mods);
      if (bytes.empty() || !pc) continue;
      KeyRow row{r.terminal, r.term, r.insideTmux, r.insideScreen, key,
                 mods,       bytes,  {*pc},        r.kittyKeys};
      const auto [first, last] = sentBy.equal_range(bytes);
      for (auto other = first; other != last; ++other) row.pc.push_back(other->second);
      if (mods == "Ctrl" && bytes.size() == 1 && bytes[0] >= 1 && bytes[0] <= 26) {
        row.pc.push_back(bytes);
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// The key bytes the program takes from a key's bytes, read at once and followed by quiet.
std::string TakenKeys(const KeyRow& row) {
  // What the program knows of the terminal's keys: its environment's, and the keyboard protocol
  // where it answered the protocol's question.
  Environment env;
  env.term = row.term;
  if (row.insideTmux) env.tmux = "set";
  if (row.insideScreen) env.sty = "set";
  TerminalKeys keys = KeysOf(env);
  keys.kittyProtocol = row.kittyKeys;
  const Decoded d = DecodeKeys(row.bytes, 1000, true, false, keys);
  std::string out;
  for (const KeyEvent& e : d.events) {
    if (e.kind == KeyEvent::kKey) out += e.bytes;
    if (e.kind == KeyEvent::kBreak) out += "<break>";
  }
  return out;
}

class TerminalKey : public ::testing::TestWithParam<KeyRow> {};

TEST_P(TerminalKey, GivesWhatThePcKeyGives) {
  const KeyRow& row = GetParam();
  const std::string taken = TakenKeys(row);
  std::string pc;
  for (const std::string& bytes : row.pc) pc += (pc.empty() ? "" : "or ") + Hex(bytes);
  EXPECT_NE(std::find(row.pc.begin(), row.pc.end(), taken), row.pc.end())
      << row.terminal << " (TERM=" << row.term << ") sends " << Hex(row.bytes) << "for " << row.mods
      << " " << row.key << ": the program takes " << Hex(taken) << "where the PC gives " << pc;
}

INSTANTIATE_TEST_SUITE_P(Corpus, TerminalKey, ::testing::ValuesIn(KeyRows()),
                         [](const auto& info) { return info.param.Name(); });

struct ModeRow {
  std::string terminal, mode, before, after;
  std::string Name() const { return testsupport::RowName(terminal + " mode " + mode); }
};

void PrintTo(const ModeRow& r, std::ostream* os) {
  *os << r.Name();
}

// Every mode the terminal reported before the program, as it reported it after.
std::vector<ModeRow> ModeRows() {
  std::vector<ModeRow> rows;
  for (const Recording& r : Corpus()) {
    for (const auto& [mode, report] : r.before) {
      const auto after = r.after.find(mode);
      rows.push_back({r.terminal, mode, report, after == r.after.end() ? "none" : after->second});
    }
  }
  return rows;
}

class TerminalMode : public ::testing::TestWithParam<ModeRow> {};

TEST_P(TerminalMode, IsGivenBackAsFound) {
  const ModeRow& row = GetParam();
  EXPECT_EQ(row.after, row.before) << row.terminal << " mode " << row.mode;
}

INSTANTIATE_TEST_SUITE_P(Corpus, TerminalMode, ::testing::ValuesIn(ModeRows()),
                         [](const auto& info) { return info.param.Name(); });

// The corpus is there and whole: every terminal recorded every key of the script (the keypad
// with Num Lock on, where the terminal has a Num Lock to press).
TEST(KeyCorpus, HoldsEveryKeyOfEveryTerminal) {
  const std::vector<Recording> corpus = Corpus();
  ASSERT_FALSE(corpus.empty());
  auto names = [](const Recording& r) {
    std::vector<std::string> out;
    for (const auto& key : r.keys) {
      if (!key.first.ends_with("NumLockOn")) out.push_back(key.first);
    }
    return out;
  };
  for (const Recording& r : corpus) {
    SCOPED_TRACE(r.terminal);
    EXPECT_FALSE(r.term.empty());
    EXPECT_EQ(names(r), names(corpus.front()));
  }
}

}  // namespace
}  // namespace console::terminal
