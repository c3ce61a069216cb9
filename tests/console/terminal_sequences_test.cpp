// What the terminals people use send for every key the programs use, row by row, and the PC key
// each becomes. The bytes come from each terminal's terminfo entry (as `infocmp -1 ENTRY` shows
// it, from Debian's ncurses-base and ncurses-term) or from its documentation, never from the
// decoder; every row that cites a terminfo capability is checked against the installed entry.
//
// terminfo describes the keypad in transmit mode (after smkx, application cursor and keypad
// keys), which the programs switch on; the normal modes come from the terminals' documents.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "console/terminal/KeyDecoder.h"
#include "console/terminal/Probe.h"
#include "tests/support/RowName.h"
#include "tests/support/TerminfoEntry.h"

namespace console::terminal {
namespace {

namespace keys = console::keys;

// The bytes ReadKey gives for an extended key, and for any other.
std::string PcExt(std::uint8_t scan) {
  // The braces make a string of two characters, a zero byte and then the scan code. Built from a C
  // string it would end at the zero and come out empty, so extended keys must be put together
  // here.
  return std::string{'\0', static_cast<char>(scan)};
}
// Round brackets matter: they mean one character of this value. With braces the 1 would become a
// character itself and the string would hold two bytes.
std::string PcKey(std::uint8_t key) {
  return std::string(1, static_cast<char>(key));
}

// The keys every terminal below sends, each with the terminfo capability that names it.
struct KeyName {
  // The key's part of the test's name, put after the terminal's name, so it must differ from the
  // other keys here and from the single rows of the same terminal.
  const char* key;
  // Used twice: to look the key up in the installed terminfo entry, and at the end of the source
  // text, so that a failure names the exact capability.
  const char* capability;
  std::string pc;  // the bytes ReadKey gives
};

// The order of this table is the index into every terminal's sent array. A key added or moved here
// must be added or moved at the same place in each array, or the bytes of one key would be tested
// against the PC code of another. Only keys that every terminal in the table sends belong here;
// the others go into SingleRows.
const KeyName kKeys[] = {
    {"Up", "kcuu1", PcExt(keys::kUp)},
    {"Down", "kcud1", PcExt(keys::kDown)},
    {"Right", "kcuf1", PcExt(keys::kRight)},
    {"Left", "kcub1", PcExt(keys::kLeft)},
    {"Home", "khome", PcExt(keys::kHome)},
    {"End", "kend", PcExt(keys::kEnd)},
    {"PgUp", "kpp", PcExt(keys::kPgUp)},
    {"PgDn", "knp", PcExt(keys::kPgDn)},
    {"Ins", "kich1", PcExt(keys::kIns)},
    {"Del", "kdch1", PcExt(keys::kDel)},
    {"F1", "kf1", PcExt(keys::kF1)},
    {"F2", "kf2", PcExt(keys::kF2)},
    {"F3", "kf3", PcExt(keys::kF3)},
    {"F4", "kf4", PcExt(keys::kF4)},
    {"F5", "kf5", PcExt(keys::kF5)},
    {"F6", "kf6", PcExt(keys::kF6)},
    {"F7", "kf7", PcExt(keys::kF7)},
    {"F8", "kf8", PcExt(keys::kF8)},
    {"F9", "kf9", PcExt(keys::kF9)},
    {"F10", "kf10", PcExt(keys::kF10)},
    {"Backspace 127", "kbs", PcKey(keys::kBackspace)},
};
// std::size needs only the array's type, so this is a constant although the strings in kKeys are
// made at run time. That lets it set the size of the sent arrays.
constexpr std::size_t kKeyCount = std::size(kKeys);

// One terminal in one mode: what it sends for each of kKeys, in that order.
struct Terminal {
  // More than a label: KeysOfTerminal compares the start of this name with its list to find the
  // terminal's key rules. Renaming a terminal can therefore change how its bytes are decoded.
  const char* name;
  // With nullptr the comparison with the installed entries passes over the terminal, so its bytes
  // rest on the source alone.
  const char* terminfo;  // the entry the bytes are copied from, or nullptr
  const char* source;    // where the bytes come from
  // Must be filled completely. Too many strings do not compile, but with too few the remaining
  // pointers are null, and AllRows makes a std::string from each of them, which must not be done
  // with null.
  std::array<const char*, kKeyCount> sent;
};

// The same key comes in several forms, and all of them must end as one PC key. Home is ESC O H,
// ESC [H, ESC [1~ or ESC [7~, depending on the terminal and its mode; F1 is ESC O P, ESC [11~, ESC
// [[A or ESC [P. The numbers of the function keys have a gap, F5 being 15 and F6 17, so they
// cannot be counted on from F1.
const Terminal kTerminals[] = {
    {"xterm application",
     "xterm-256color",
     "terminfo xterm-256color",
     {"\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033OH",   "\033OF",   "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"xterm normal",
     "xterm-noapp",
     "terminfo xterm-noapp (xterm with the cursor keys in normal mode)",
     {"\033[A",   "\033[B",   "\033[C",   "\033[D",   "\033[H",   "\033[F",   "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"urxvt",
     "rxvt-unicode-256color",
     "terminfo rxvt-unicode-256color (smkx is ESC =: the cursor keys stay normal)",
     {"\033[A",   "\033[B",   "\033[C",   "\033[D",   "\033[7~",  "\033[8~",  "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033[11~", "\033[12~", "\033[13~", "\033[14~",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"st keypad transmit",
     "st-256color",
     "terminfo st-256color",
     {"\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033[1~",  "\033[4~",  "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"Linux console",
     "linux",
     "terminfo linux",
     {"\033[A",  "\033[B",   "\033[C",   "\033[D",   "\033[1~",  "\033[4~",  "\033[5~",
      "\033[6~", "\033[2~",  "\033[3~",  "\033[[A",  "\033[[B",  "\033[[C",  "\033[[D",
      "\033[[E", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"tmux",
     "tmux-256color",
     "terminfo tmux-256color",
     {"\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033[1~",  "\033[4~",  "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"GNU screen",
     "screen",
     "terminfo screen",
     {"\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033[1~",  "\033[4~",  "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"GNU screen 256 colours",
     "screen-256color",
     "terminfo screen-256color",
     {"\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033[1~",  "\033[4~",  "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"kitty legacy",
     "kitty",
     "terminfo kitty",
     {"\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033OH",   "\033OF",   "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"kitty keyboard protocol",
     nullptr,
     "kitty docs, keyboard-protocol: Disambiguate escape codes (CSI 1; modifier [~ABCDEFHPQRS] "
     "with the 1 left out) and Functional key definitions (F3 is CSI 13 ~)",
     {"\033[A",   "\033[B",   "\033[C",   "\033[D",   "\033[H",   "\033[F",   "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033[P",   "\033[Q",   "\033[13~", "\033[S",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"PuTTY",
     "putty",
     "terminfo putty; PuTTY docs 4.4.3: in the default mode, ESC [n~, F1 is ESC [11~",
     {"\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033[1~",  "\033[4~",  "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033[11~", "\033[12~", "\033[13~", "\033[14~",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
    {"VTE",
     "vte-256color",
     "terminfo vte-256color",
     {"\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033OH",   "\033OF",   "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\177"}},
};

// Single keys of a terminal, beyond the table above: other modes, Enter, Esc, Backspace as 8,
// the keypad's Enter and Alt with letters, digits and punctuation.
struct Single {
  // The terminal with its mode, if that matters. The start of it selects the key rules as with
  // Terminal::name, so "urxvt application cursor" still gets urxvt's rules.
  const char* terminal;
  const char* key;
  std::string sent;
  // The expected bytes, made by PcExt for extended keys and by PcKey for the others, so that a
  // zero byte in front is kept.
  std::string pc;
  // Shown when the row fails, so that the expected bytes can be checked against where they came
  // from.
  const char* source;
};

// The sources that several rows share are named once here, so rows resting on the same evidence
// cite it in the same words.
const char kXtermAlt[] = "xterm ctlseqs, DECSET 1036 (metaSendsEscape, which the programs set)";
const char kUrxvtAlt[] = "urxvt(1), meta8: false, the default, sends Alt as an ESC prefix";
const char kStAlt[] = "st's x.c, kpress: Alt (Mod1) with a character prefixes ESC";
const char kTmuxKeys[] = "tmux input-keys.c: a key with Meta is written after an ESC";
const char kScreenKeys[] =
    "GNU screen manual 11.2 Input Translation, and typed bytes pass as they are";
const char kMoshKeys[] =
    "mosh terminaluserinput.cc: cursor keys follow the program's cursor mode, other bytes pass";
const char kKittyLegacy[] = "kitty docs, keyboard-protocol: Legacy text keys (alt: ESC first)";
const char kKittyC0[] = "kitty docs, keyboard-protocol: Legacy functional keys, C0 controls";
const char kKittyProtocol[] =
    "kitty docs, keyboard-protocol: Disambiguate escape codes (alt+key, shift+alt+key and Esc "
    "as CSI u, the key's unshifted code)";
const char kKitty026F3[] =
    "kitty 0.26.5 (Debian 12) from its pty; kitty discussion 5813: F3 is CSI R until CSI 13 ~";
const char kKittyLocks[] =
    "kitty docs, keyboard-protocol: Modifiers, caps_lock 64 and num_lock 128; kitty 0.26.5 pty";
const char kPuttyAlt[] = "PuTTY wishlist xterm216-altfn-escape: Alt + b sends ESC and then b";
const char kVteKeymap[] = "VTE src/keymap.cc (Alt+Esc: GDK_Escape with Alt is ESC ESC)";
// The sources from here to the one before the last group of Alt rows are observations of a running
// terminal. They name the version and the modes, because the bytes hold for just those.
const char kUrxvtPty[] = "rxvt-unicode 9.30 (Debian 12) from its pty, keypad numeric, ?1h";
const char kStPty[] = "stterm 0.9 (Debian 12) from its pty, keypad numeric, ?1h";
const char kMltermPty[] = "mlterm 3.9.0 (Debian 12) from its pty, keypad numeric, ?1h";
const char kKitty026Pty[] = "kitty 0.26.5 (Debian 12) from its pty, CSI > 1 u pushed";
const char kTmuxPty[] = "tmux 3.3a (Debian 12) in xterm, from its pane's pty, keypad numeric";
const char kAlacrittyPty[] = "alacritty 0.11.0 (Debian 12) from its pty, either keypad mode";
const char kLinuxMeta[] = "setmetamode(1): esc, the console's default, sends Alt as an ESC prefix";

// Alt rows every terminal that sends Alt as an ESC prefix shares.
std::vector<Single> AltPrefixRows(const char* terminal, const char* source) {
  // The octal escapes matter here. An octal escape ends after three digits, so "\0331" is ESC and
  // then 1, while a hexadecimal one would swallow a following d, D, 1 or 0 as part of its number.
  // A character and its shifted partner give the same PC key: ESC , and ESC < are both Alt+comma.
  // ESC ] is also the start of an operating system command, and with nothing after it must still
  // come out as Alt+].
  return {
      {terminal, "Alt+D", "\033d", PcExt(keys::kAltD), source},
      {terminal, "Alt+Shift+D", "\033D", PcExt(keys::kAltD), source},
      {terminal, "Alt+1", "\0331", PcExt(keys::kAlt1), source},
      {terminal, "Alt+0", "\0330", PcExt(keys::kAlt0), source},
      {terminal, "Alt+,", "\033,", PcExt(keys::kAltComma), source},
      {terminal, "Alt+< (Shift+,)", "\033<", PcExt(keys::kAltComma), source},
      {terminal, "Alt+.", "\033.", PcExt(keys::kAltPeriod), source},
      {terminal, "Alt+> (Shift+.)", "\033>", PcExt(keys::kAltPeriod), source},
      {terminal, "Alt+]", "\033]", PcExt(keys::kAltRightBracket), source},
      {terminal, "Alt+} (Shift+])", "\033}", PcExt(keys::kAltRightBracket), source},
      {terminal, "Alt+/", "\033/", PcExt(keys::kAltSlash), source},
      {terminal, "Alt+? (Shift+/)", "\033?", PcExt(keys::kAltSlash), source},
      {terminal, "Alt+Esc", "\033\033", PcExt(keys::kAltEsc), source},
  };
}

// Gathers the single rows in three steps: the rows from documents, the rows observed on running
// terminals, and the shared Alt rows for each terminal that puts ESC first. Two rows must not have
// the same terminal and key together, since that pair becomes the test's name. Where a key sends
// different bytes in another mode, the mode is therefore written into one of the two.
std::vector<Single> SingleRows() {
  // In the kitty protocol's rows the number after the semicolon is 1 plus the modifiers: Shift 1,
  // Alt 2, Ctrl 4, Caps Lock 64, Num Lock 128. So 3 is Alt, 4 is Shift+Alt, 5 is Ctrl, 67 is Alt
  // with Caps Lock, 69 is Ctrl with Caps Lock and 131 is Alt with Num Lock. The locks must not
  // change the resulting key. The first number is the key's unshifted code: Alt+Shift+D sends 100,
  // a small d, and only the modifier tells of Shift.
  std::vector<Single> rows = {
      // Enter and Esc send their control characters everywhere.
      {"xterm", "Enter", "\r", PcKey(keys::kEnter), "ASCII CR"},
      {"xterm", "Esc", "\033", PcKey(keys::kEsc), "ASCII ESC"},
      {"xterm", "Backspace 8", "\b", PcKey(keys::kBackspace),
       "xterm ctlseqs, DECSET 67 (DECBKM: the backarrow key sends BS)"},
      {"xterm application", "keypad Enter", "\033OM", PcKey(keys::kEnter),
       "terminfo xterm-256color kent"},
      // The keypad's digits in application keypad mode, as the answers to setup's question.
      {"xterm application keypad", "keypad 1", "\033Oq", PcKey('1'),
       "xterm ctlseqs, PC-Style keypad in application mode: 1 is SS3 q"},
      {"xterm application keypad", "keypad 4", "\033Ot", PcKey('4'),
       "xterm ctlseqs, application keypad"},
      {"st keypad transmit", "keypad 3", "\033Os", PcKey('3'),
       "st config.def.h, key[]: XK_KP_3, appkey +2"},
      {"tmux keypad transmit", "keypad 2", "\033Or", PcKey('2'),
       "tmux input-keys.c: KEYC_KP_TWO|KEYC_KEYPAD"},
      {"tmux keypad transmit", "keypad 0", "\033Op", PcKey('0'),
       "tmux input-keys.c: KEYC_KP_ZERO|KEYC_KEYPAD"},
      {"urxvt application cursor", "Up", "\033OA", PcExt(keys::kUp),
       "urxvt(7), Key Codes: Up in application mode"},
      {"urxvt application cursor", "Left", "\033OD", PcExt(keys::kLeft), "urxvt(7), Key Codes"},
      {"urxvt", "keypad Enter", "\033OM", PcKey(keys::kEnter),
       "terminfo rxvt-unicode-256color kent"},
      {"urxvt", "Enter", "\r", PcKey(keys::kEnter), "ASCII CR"},
      {"urxvt", "Backspace 8 (Ctrl+Backspace)", "\b", PcKey(keys::kBackspace),
       "urxvt(1), backspaceKey: DEC or unset sends 127, with Ctrl 8"},
      {"urxvt", "Esc", "\033", PcKey(keys::kEsc), "ASCII ESC"},
      // st without keypad transmit mode (st's config.def.h key table, appkey -1, appcursor -1).
      {"st normal", "Up", "\033[A", PcExt(keys::kUp),
       "st config.def.h, key[]: XK_Up, appcursor -1"},
      {"st normal", "Home", "\033[H", PcExt(keys::kHome),
       "st config.def.h, key[]: XK_Home, appcursor -1"},
      {"st normal", "End", "\033[4~", PcExt(keys::kEnd), "st config.def.h, key[]: XK_End"},
      {"st normal", "Ins", "\033[4h", PcExt(keys::kIns),
       "st config.def.h, key[]: XK_Insert, appkey -1"},
      {"st normal", "keypad Enter", "\r", PcKey(keys::kEnter),
       "st config.def.h, key[]: XK_KP_Enter"},
      {"st keypad transmit", "keypad Enter", "\033OM", PcKey(keys::kEnter),
       "st config.def.h, key[]: XK_KP_Enter, appkey +2"},
      {"st", "Enter", "\r", PcKey(keys::kEnter), "st config.def.h, key[]: XK_Return"},
      {"st", "Backspace 8 (Ctrl+Backspace)", "\b", PcKey(keys::kBackspace),
       "st config.def.h, key[]: XK_BackSpace, ControlMask"},
      {"st", "Esc", "\033", PcKey(keys::kEsc), "ASCII ESC"},
      {"Linux console application cursor", "Up", "\033OA", PcExt(keys::kUp),
       "console_codes(4), DECCKM: the cursor keys send ESC O"},
      {"Linux console", "Enter", "\r", PcKey(keys::kEnter), "ASCII CR"},
      {"Linux console", "Backspace 8 (Ctrl+Backspace)", "\b", PcKey(keys::kBackspace),
       "the kernel's default keymap, defkeymap.map: control keycode 14 = BackSpace"},
      {"Linux console", "Esc", "\033", PcKey(keys::kEsc), "ASCII ESC"},
      {"tmux normal", "Up", "\033[A", PcExt(keys::kUp), "tmux input-keys.c: KEYC_UP"},
      {"tmux normal", "Left", "\033[D", PcExt(keys::kLeft), "tmux input-keys.c: KEYC_LEFT"},
      {"tmux", "keypad Enter", "\033OM", PcKey(keys::kEnter),
       "tmux input-keys.c: KEYC_KP_ENTER|KEYC_KEYPAD"},
      {"tmux", "Enter", "\r", PcKey(keys::kEnter), "ASCII CR"},
      {"tmux", "Backspace 8 (backspace option C-h)", "\b", PcKey(keys::kBackspace),
       "tmux input-keys.c: Backspace sends the backspace option's key"},
      {"tmux", "Esc", "\033", PcKey(keys::kEsc), "ASCII ESC"},
      {"GNU screen normal", "Up", "\033[A", PcExt(keys::kUp), kScreenKeys},
      {"GNU screen normal", "Right", "\033[C", PcExt(keys::kRight), kScreenKeys},
      {"GNU screen", "Enter", "\r", PcKey(keys::kEnter), "ASCII CR"},
      {"GNU screen", "Backspace 8", "\b", PcKey(keys::kBackspace), kScreenKeys},
      {"GNU screen", "Esc", "\033", PcKey(keys::kEsc), "ASCII ESC"},
      {"mosh normal", "Up", "\033[A", PcExt(keys::kUp), kMoshKeys},
      {"mosh normal", "Down", "\033[B", PcExt(keys::kDown), kMoshKeys},
      {"mosh application", "Up", "\033OA", PcExt(keys::kUp), kMoshKeys},
      {"mosh application", "Left", "\033OD", PcExt(keys::kLeft), kMoshKeys},
      {"mosh", "Home", "\033OH", PcExt(keys::kHome), kMoshKeys},
      {"mosh", "Del", "\033[3~", PcExt(keys::kDel), kMoshKeys},
      {"mosh", "F1", "\033OP", PcExt(keys::kF1), kMoshKeys},
      {"mosh", "Backspace 127", "\177", PcKey(keys::kBackspace), kMoshKeys},
      {"mosh", "Backspace 8", "\b", PcKey(keys::kBackspace), kMoshKeys},
      {"mosh", "Enter", "\r", PcKey(keys::kEnter), kMoshKeys},
      {"mosh", "Esc", "\033", PcKey(keys::kEsc), kMoshKeys},
      {"kitty legacy normal", "Up", "\033[A", PcExt(keys::kUp),
       "kitty docs, keyboard-protocol: Legacy functional encoding"},
      {"kitty legacy normal", "Home", "\033[H", PcExt(keys::kHome),
       "kitty docs, keyboard-protocol: Legacy functional encoding"},
      {"kitty legacy normal", "End", "\033[F", PcExt(keys::kEnd),
       "kitty docs, keyboard-protocol: Legacy functional encoding"},
      {"kitty legacy", "Enter", "\r", PcKey(keys::kEnter), kKittyC0},
      {"kitty legacy", "Esc", "\033", PcKey(keys::kEsc), kKittyC0},
      {"kitty legacy", "Backspace 8 (Ctrl+Backspace)", "\b", PcKey(keys::kBackspace), kKittyC0},
      {"kitty keyboard protocol", "Enter", "\r", PcKey(keys::kEnter), kKittyProtocol},
      {"kitty keyboard protocol", "Esc", "\033[27u", PcKey(keys::kEsc), kKittyProtocol},
      {"kitty keyboard protocol", "Alt+Esc", "\033[27;3u", PcExt(keys::kAltEsc), kKittyProtocol},
      {"kitty keyboard protocol", "Alt+D", "\033[100;3u", PcExt(keys::kAltD), kKittyProtocol},
      {"kitty keyboard protocol", "Alt+Shift+D", "\033[100;4u", PcExt(keys::kAltD), kKittyProtocol},
      {"kitty keyboard protocol", "Alt+1", "\033[49;3u", PcExt(keys::kAlt1), kKittyProtocol},
      {"kitty keyboard protocol", "Alt+,", "\033[44;3u", PcExt(keys::kAltComma), kKittyProtocol},
      {"kitty keyboard protocol", "Alt+< (Shift+,)", "\033[44;4u", PcExt(keys::kAltComma),
       kKittyProtocol},
      {"kitty keyboard protocol", "Alt+> (Shift+.)", "\033[46;4u", PcExt(keys::kAltPeriod),
       kKittyProtocol},
      {"kitty keyboard protocol", "Alt+} (Shift+])", "\033[93;4u", PcExt(keys::kAltRightBracket),
       kKittyProtocol},
      {"kitty keyboard protocol", "Alt+? (Shift+/)", "\033[47;4u", PcExt(keys::kAltSlash),
       kKittyProtocol},
      {"kitty keyboard protocol", "Ctrl+Z", "\033[122;5u", PcKey(keys::kCtrlZ), kKittyProtocol},
      {"kitty keyboard protocol", "keypad 1", "\033[57400u", PcKey('1'),
       "kitty docs, keyboard-protocol: Functional key definitions, KP_1"},
      {"kitty keyboard protocol", "keypad Enter", "\033[57414u", PcKey(keys::kEnter),
       "kitty docs, keyboard-protocol: Functional key definitions, KP_ENTER"},
      {"kitty keyboard protocol", "keypad Up", "\033[57419u", PcExt(keys::kUp),
       "kitty docs, keyboard-protocol: Functional key definitions, KP_UP"},
      // Debian 12's kitty (0.26.5), its bytes read from its pty: F3 is still CSI R there, and
      // Caps Lock and Num Lock come as modifiers of the keys that type no text.
      {"kitty 0.26 keyboard protocol", "F3", "\033[R", PcExt(keys::kF3), kKitty026F3},
      {"kitty 0.26 keyboard protocol", "Shift+F3", "\033[1;2R", PcExt(keys::kShiftF3), kKitty026F3},
      {"kitty keyboard protocol with Caps Lock", "Esc", "\033[27;65u", PcKey(keys::kEsc),
       kKittyLocks},
      {"kitty keyboard protocol with Caps Lock", "Alt+D", "\033[100;67u", PcExt(keys::kAltD),
       kKittyLocks},
      {"kitty keyboard protocol with Caps Lock", "Ctrl+Z", "\033[122;69u", PcKey(keys::kCtrlZ),
       kKittyLocks},
      {"kitty keyboard protocol with Caps Lock", "F1", "\033[1;65P", PcExt(keys::kF1), kKittyLocks},
      {"kitty keyboard protocol with Caps Lock", "F3", "\033[1;65R", PcExt(keys::kF3), kKittyLocks},
      {"kitty keyboard protocol with Num Lock", "Esc", "\033[27;129u", PcKey(keys::kEsc),
       kKittyLocks},
      {"kitty keyboard protocol with Num Lock", "Alt+Esc", "\033[27;131u", PcExt(keys::kAltEsc),
       kKittyLocks},
      {"PuTTY normal", "Up", "\033[A", PcExt(keys::kUp),
       "PuTTY docs 4.4.4: in normal mode the arrow keys send ESC [A"},
      {"PuTTY normal", "Right", "\033[C", PcExt(keys::kRight), "PuTTY docs 4.4.4"},
      {"PuTTY", "keypad Enter", "\033OM", PcKey(keys::kEnter), "terminfo putty kent"},
      {"PuTTY", "Backspace 8", "\b", PcKey(keys::kBackspace),
       "PuTTY docs 4.4.1: Backspace as Control-H"},
      {"PuTTY", "Enter", "\r", PcKey(keys::kEnter), "ASCII CR"},
      {"PuTTY", "Esc", "\033", PcKey(keys::kEsc), "ASCII ESC"},
      {"VTE normal", "Up", "\033[A", PcExt(keys::kUp), "VTE src/keymap.cc: GDK_Up, cursor_default"},
      {"VTE normal", "Home", "\033[H", PcExt(keys::kHome),
       "VTE src/keymap.cc: GDK_Home, cursor_default"},
      {"VTE normal", "End", "\033[F", PcExt(keys::kEnd),
       "VTE src/keymap.cc: GDK_End, cursor_default"},
      {"VTE", "keypad Enter", "\033OM", PcKey(keys::kEnter), "terminfo vte-256color kent"},
      {"VTE application keypad", "keypad Del", "\033O3~", PcExt(keys::kDel),
       "VTE src/keymap.cc: GDK_KP_Delete, keypad_app"},
      {"VTE", "Enter", "\r", PcKey(keys::kEnter), "VTE src/keymap.cc: GDK_Return"},
      {"VTE", "Backspace 8 (backspace binding ASCII BS)", "\b", PcKey(keys::kBackspace),
       "VTE's backspace-binding, VTE_ERASE_ASCII_BACKSPACE"},
      {"VTE", "Esc", "\033", PcKey(keys::kEsc), "VTE src/keymap.cc: GDK_Escape"},
  };
  // Read from each terminal's pty under Xvfb (xdotool keys), in the modes the programs set:
  // the cursor keys in application mode, the keypad numeric.
  const std::vector<Single> observed = {
      {"urxvt", "keypad Up, Num Lock off", "\033OA", PcExt(keys::kUp), kUrxvtPty},
      {"urxvt", "keypad Home, Num Lock off", "\033[7~", PcExt(keys::kHome), kUrxvtPty},
      {"urxvt", "keypad PgDn, Num Lock off", "\033[6~", PcExt(keys::kPgDn), kUrxvtPty},
      {"urxvt", "keypad 8, Num Lock on", "8", PcKey('8'), kUrxvtPty},
      {"urxvt", "keypad 7, Num Lock on", "7", PcKey('7'), kUrxvtPty},
      {"urxvt", "keypad Enter in numeric mode", "\r", PcKey(keys::kEnter), kUrxvtPty},
      {"urxvt", "Alt+Up", "\033\033OA", PcExt(keys::kAltUp), kUrxvtPty},
      {"urxvt", "Alt+F1", "\033\033[11~", PcExt(keys::kAltF1), kUrxvtPty},
      {"urxvt", "Alt+Home", "\033\033[7~", PcExt(keys::kAltHome), kUrxvtPty},
      {"urxvt normal cursor", "Alt+Up", "\033\033[A", PcExt(keys::kAltUp),
       "urxvt(7), Key Codes: Up is ESC [ A outside application mode; Alt puts ESC first"},
      {"st", "keypad Left, Num Lock off", "\033OD", PcExt(keys::kLeft), kStPty},
      {"st", "keypad Home, Num Lock off", "\033[1~", PcExt(keys::kHome), kStPty},
      {"st", "keypad 4, Num Lock on", "4", PcKey('4'), kStPty},
      {"st", "keypad Enter in numeric mode", "\r", PcKey(keys::kEnter), kStPty},
      {"st", "Alt+Up", "\033[1;3A", PcExt(keys::kAltUp), kStPty},
      {"st", "Alt+F1", "\033[1;3P", PcExt(keys::kAltF1), kStPty},
      {"st", "Del", "\033[P", PcExt(keys::kDel), kStPty},
      {"st", "keypad Del, Num Lock off", "\033[P", PcExt(keys::kDel), kStPty},
      {"st", "Shift+End", "\033[K", PcExt(keys::kEnd), kStPty},
      {"st", "Shift+Del", "\033[2K", PcExt(keys::kDel), kStPty},
      {"st", "Ctrl+End", "\033[J", PcExt(keys::kCtrlEnd), kStPty},
      {"st", "Ctrl+Del", "\033[M", PcExt(keys::kCtrlDel), kStPty},
      {"st", "Ctrl+Ins", "\033[L", PcExt(keys::kCtrlIns), kStPty},
      {"st", "Ctrl+J", "\n", PcKey(keys::kLineFeed), kStPty},
      {"kitty 0.26 keyboard protocol", "F1", "\033[P", PcExt(keys::kF1), kKitty026Pty},
      {"kitty 0.26 keyboard protocol", "Ctrl+Enter", "\033[13;5u", PcKey(keys::kLineFeed),
       kKitty026Pty},
      {"kitty 0.26 keyboard protocol", "Ctrl+J", "\033[106;5u", PcKey(keys::kLineFeed),
       kKitty026Pty},
      {"kitty 0.26 keyboard protocol", "Ctrl+keypad Enter", "\033[57414;5u", PcKey(keys::kLineFeed),
       kKitty026Pty},
      {"xterm modifyOtherKeys", "Ctrl+Enter", "\033[27;5;13~", PcKey(keys::kLineFeed),
       "xterm ctlseqs, modifyOtherKeys: CSI 27 ; modifiers ; code ~"},
      {"mlterm", "keypad Down, Num Lock off", "\033OB", PcExt(keys::kDown), kMltermPty},
      {"mlterm", "keypad Home, Num Lock off", "\033OH", PcExt(keys::kHome), kMltermPty},
      {"mlterm", "keypad End, Num Lock off", "\033OF", PcExt(keys::kEnd), kMltermPty},
      {"mlterm", "keypad 2, Num Lock on", "2", PcKey('2'), kMltermPty},
      {"mlterm", "keypad Enter in numeric mode", "\r", PcKey(keys::kEnter), kMltermPty},
      {"mlterm", "Alt+Home", "\033[1;3H", PcExt(keys::kAltHome), kMltermPty},
      {"alacritty", "keypad Right, Num Lock off", "\033OC", PcExt(keys::kRight), kAlacrittyPty},
      {"alacritty", "keypad 6, Num Lock on", "6", PcKey('6'), kAlacrittyPty},
      {"alacritty", "keypad Enter", "\n", PcKey(keys::kEnter), kAlacrittyPty},
      {"tmux", "keypad Enter, keypad numeric", "\n", PcKey(keys::kEnter), kTmuxPty},
      {"tmux", "Alt+Up", "\033[1;3A", PcExt(keys::kAltUp), kTmuxPty},
      {"alacritty", "Alt+F1", "\033[1;3P", PcExt(keys::kAltF1), kAlacrittyPty},
  };
  // Some observed rows look alike and still expect different keys. A line feed is Enter from
  // alacritty and tmux but Ctrl+J from st, and ESC [P is Del from st but F1 under the kitty
  // protocol. The bytes alone cannot decide this; the key rules that AllRows adds to each row do.
  rows.insert(rows.end(), observed.begin(), observed.end());
  // Each pair is the terminal's name and its source. The kitty keyboard protocol is not among
  // them, because there Alt+D is ESC [100;3u and not ESC d, and its Alt rows are written out
  // above. std::pair turns the string arrays into plain pointers, so all the elements have one
  // type, as a list in a for loop needs.
  for (const auto& [terminal, source] :
       {std::pair{"xterm", kXtermAlt}, std::pair{"urxvt", kUrxvtAlt}, std::pair{"st", kStAlt},
        std::pair{"Linux console", kLinuxMeta}, std::pair{"tmux", kTmuxKeys},
        std::pair{"GNU screen", kScreenKeys}, std::pair{"mosh", kMoshKeys},
        std::pair{"kitty legacy", kKittyLegacy}, std::pair{"PuTTY", kPuttyAlt},
        std::pair{"VTE", kVteKeymap}}) {
    for (Single& row : AltPrefixRows(terminal, source)) rows.push_back(row);
  }
  return rows;
}

// Every row, both tables together.
struct Row {
  // The terminal and the key with a space between, as in "xterm application Up". googletest
  // refuses two tests of one suite with the same name, so it must be unique across both tables.
  std::string name;
  // Held as a string with its length, which the test compares with the number of bytes the decoder
  // consumed.
  std::string sent;
  std::string pc;
  std::string source;
  // Worked out once per row from the terminal's name and handed to the decoder with the bytes.
  TerminalKeys keys;  // what the front end knows of the terminal's keys
};

// What the front end knows of a terminal's keys: the probe's rules for the TERM it sets, and
// the kitty keyboard protocol once the terminal has said it has it.
TerminalKeys KeysOfTerminal(const std::string& name) {
  // Searched from the top, and the first name that fits ends the search. Only terminals whose keys
  // need rules of their own are listed. Both kitty entries give the full start up to "protocol",
  // so "kitty legacy" matches neither and is decoded without the protocol.
  const struct {
    const char* nameStart;
    const char* term;
    // Stands in for the terminal's own answer, which a table of bytes cannot give.
    bool kittyProtocol;
  } kKnown[] = {
      {"kitty keyboard protocol", "xterm-kitty", true},
      {"kitty 0.26 keyboard protocol", "xterm-kitty", true},
      {"urxvt", "rxvt-unicode-256color", false},
      {"alacritty", "alacritty", false},
      {"tmux", "tmux-256color", false},
  };
  for (const auto& known : kKnown) {
    // Searching backwards from position 0 can only find a match at the very start, so this asks
    // whether the name begins with nameStart. "tmux normal" and "tmux keypad transmit" both fit
    // "tmux".
    if (name.rfind(known.nameStart, 0) != 0) continue;
    // TERM is the only variable set, so the rules see the terminal as run directly, with no sign
    // of a multiplexer other than its name.
    Environment env;
    env.term = known.term;
    TerminalKeys keys = KeysOf(env);
    // Has to come after KeysOf, whose result would otherwise replace it; from the environment
    // KeysOf leaves the protocol off, even for xterm-kitty.
    keys.kittyProtocol = known.kittyProtocol;
    return keys;
  }
  // A terminal not listed, such as xterm or st, gets the default rules. The row for st's Ctrl+J
  // depends on it: there a line feed must stay a line feed.
  return {};
}

// Lets googletest print a row by its name instead of its contents, which include control bytes. It
// must stay in the namespace of Row to be found.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// Brings both tables into one form, so that a single test covers them. The first gives every
// terminal with every key, 12 times 21 or 252 rows, and the single rows follow.
std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (const Terminal& t : kTerminals) {
    for (std::size_t k = 0; k < kKeyCount; ++k) {
      // The index k joins a key with its bytes, which is why both arrays must keep the same order.
      // The capability is added to the source: xterm's Up cites "terminfo xterm-256color kcuu1".
      rows.push_back({std::string(t.name) + " " + kKeys[k].key, t.sent[k], kKeys[k].pc,
                      std::string(t.source) + " " + kKeys[k].capability, KeysOfTerminal(t.name)});
    }
  }
  for (const Single& s : SingleRows()) {
    // A single row already names its source in full, so nothing is added to it.
    rows.push_back({std::string(s.terminal) + " " + s.key, s.sent, s.pc, s.source,
                    KeysOfTerminal(s.terminal)});
  }
  return rows;
}

// Joins the bytes of all the key events, not just the first. A sequence wrongly split into several
// keys then gives a longer string and fails, instead of passing on its first part. Events of other
// kinds add nothing, so a key taken for a reply gives an empty string and fails too.
std::string KeyBytes(const Decoded& d) {
  std::string out;
  for (const KeyEvent& e : d.events) {
    if (e.kind == KeyEvent::kKey) out += e.bytes;
  }
  return out;
}

class TerminalSends : public ::testing::TestWithParam<Row> {};

TEST_P(TerminalSends, ThePcKey) {
  const Row& row = GetParam();
  // The row's own rules go in with the bytes. Without them urxvt's ESC ESC O A could not be told
  // to be Alt+Up, nor the line feed of tmux to be the keypad's Enter.
  const Decoded d = DecodeKeys(row.sent, 100, true, false, row.keys);
  EXPECT_EQ(KeyBytes(d), row.pc) << row.source;
  // The right key is not enough: a byte left over would be read as the start of the next key. The
  // rows with a lone ESC need this check as well, since ESC also begins the longer sequences, and
  // here it has to be taken as the Esc key with its one byte consumed.
  EXPECT_EQ(d.consumed, row.sent.size()) << row.source;
}

// The names hold spaces, plus signs and brackets, which googletest does not allow in a test's
// name, so they pass through RowName first.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalSends, ::testing::ValuesIn(AllRows()),
                         [](const auto& info) { return testsupport::RowName(info.param.name); });

// The rows copied from terminfo say what the installed entry says.
TEST(TerminalSends, TheTerminfoRowsMatchTheInstalledEntries) {
  // Checks the expectations themselves and not the decoder: a slip in copying the bytes would
  // otherwise be tested as if a terminal really sent them. It reads the entries installed on the
  // machine, so the result depends on the terminfo packages there.
  for (const Terminal& t : kTerminals) {
    if (t.terminfo == nullptr) continue;
    SCOPED_TRACE(t.terminfo);
    for (std::size_t k = 0; k < kKeyCount; ++k) {
      // The comparison is between optionals, so a capability without a value cannot pass as an
      // empty string; it is unequal to any bytes in the table.
      EXPECT_EQ(testsupport::TerminfoString(t.terminfo, kKeys[k].capability),
                std::optional<std::string>(t.sent[k]))
          << kKeys[k].capability;
    }
  }
  // The keypad's Enter has no place in kKeys, so the installed-entry loop above does not reach it.
  // These four entries are the ones that single rows cite for kent, and a new row citing kent from
  // another entry should be added here.
  for (const auto& [entry, kent] :
       {std::pair{"xterm-256color", "\033OM"}, std::pair{"rxvt-unicode-256color", "\033OM"},
        std::pair{"putty", "\033OM"}, std::pair{"vte-256color", "\033OM"}}) {
    EXPECT_EQ(testsupport::TerminfoString(entry, "kent"), std::optional<std::string>(kent))
        << entry;
  }
}

}  // namespace
}  // namespace console::terminal
