#pragma once
// The key decoder's tables: which terminal sequence is which PC key. The decoder's logic only
// parses sequences and looks them up here; the tests read the same tables.
#include <array>
#include <cstddef>
#include <cstdint>

#include "console/Keys.h"

namespace console::terminal {

// xterm's modifier parameter is 1 + a bit set of these.
inline constexpr int kShiftBit = 1;
inline constexpr int kAltBit = 2;
inline constexpr int kCtrlBit = 4;
inline constexpr int kMetaBit = 8;

// The extended keys a terminal names by a sequence of their own.
enum class Named {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
};
inline constexpr std::size_t kNamedCount = 22;

// A named key's scan codes: plain, with Shift, with Ctrl, with Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by Named.
inline constexpr std::array<ScanCodes, kNamedCount> kScanCodes = {{
    {keys::kF1, keys::kShiftF1, keys::kCtrlF1, keys::kAltF1},
    {keys::kF2, keys::kShiftF2, keys::kCtrlF2, keys::kAltF2},
    {keys::kF3, keys::kShiftF3, keys::kCtrlF3, keys::kAltF3},
    {keys::kF4, keys::kShiftF4, keys::kCtrlF4, keys::kAltF4},
    {keys::kF5, keys::kShiftF5, keys::kCtrlF5, keys::kAltF5},
    {keys::kF6, keys::kShiftF6, keys::kCtrlF6, keys::kAltF6},
    {keys::kF7, keys::kShiftF7, keys::kCtrlF7, keys::kAltF7},
    {keys::kF8, keys::kShiftF8, keys::kCtrlF8, keys::kAltF8},
    {keys::kF9, keys::kShiftF9, keys::kCtrlF9, keys::kAltF9},
    {keys::kF10, keys::kShiftF10, keys::kCtrlF10, keys::kAltF10},
    {keys::kF11, keys::kShiftF11, keys::kCtrlF11, keys::kAltF11},
    {keys::kF12, keys::kShiftF12, keys::kCtrlF12, keys::kAltF12},
    {keys::kHome, keys::kHome, keys::kCtrlHome, keys::kAltHome},
    {keys::kUp, keys::kUp, keys::kCtrlUp, keys::kAltUp},
    {keys::kPgUp, keys::kPgUp, keys::kCtrlPgUp, keys::kAltPgUp},
    {keys::kLeft, keys::kLeft, keys::kCtrlLeft, keys::kAltLeft},
    {keys::kRight, keys::kRight, keys::kCtrlRight, keys::kAltRight},
    {keys::kEnd, keys::kEnd, keys::kCtrlEnd, keys::kAltEnd},
    {keys::kDown, keys::kDown, keys::kCtrlDown, keys::kAltDown},
    {keys::kPgDn, keys::kPgDn, keys::kCtrlPgDn, keys::kAltPgDn},
    {keys::kIns, keys::kIns, keys::kCtrlIns, keys::kAltIns},
    {keys::kDel, keys::kDel, keys::kCtrlDel, keys::kAltDel},
}};

constexpr const ScanCodes& ScanCodesOf(Named key) {
  return kScanCodes[static_cast<std::size_t>(key)];
}

// The keys CSI and SS3 both send as one final letter: the cursor keys, Home, End and F1 to F4,
// with xterm's modifier parameter. rxvt sends its modified arrows as small letters, Shift after
// CSI and Ctrl after SS3: those rows carry the modifier of their introducer.
struct LetterKey {
  char final;
  Named key;
  bool rxvtModified;
};

inline constexpr LetterKey kLetterKeys[] = {
    {'A', Named::kUp, false},   {'B', Named::kDown, false}, {'C', Named::kRight, false},
    {'D', Named::kLeft, false}, {'H', Named::kHome, false}, {'F', Named::kEnd, false},
    {'P', Named::kF1, false},   {'Q', Named::kF2, false},   {'R', Named::kF3, false},
    {'S', Named::kF4, false},   {'a', Named::kUp, true},    {'b', Named::kDown, true},
    {'c', Named::kRight, true}, {'d', Named::kLeft, true},
};

// CSI number ~ (xterm, the VT220, rxvt, the Linux console, tmux and screen). rxvt's shifted F3
// to F10 have numbers of their own and carry Shift.
struct TildeKey {
  int number;
  Named key;
  int addedModifiers;
};

inline constexpr TildeKey kTildeKeys[] = {
    {1, Named::kHome, 0},         {7, Named::kHome, 0},        {2, Named::kIns, 0},
    {3, Named::kDel, 0},          {4, Named::kEnd, 0},         {8, Named::kEnd, 0},
    {5, Named::kPgUp, 0},         {6, Named::kPgDn, 0},        {11, Named::kF1, 0},
    {12, Named::kF2, 0},          {13, Named::kF3, 0},         {14, Named::kF4, 0},
    {15, Named::kF5, 0},          {17, Named::kF6, 0},         {18, Named::kF7, 0},
    {19, Named::kF8, 0},          {20, Named::kF9, 0},         {21, Named::kF10, 0},
    {23, Named::kF11, 0},         {24, Named::kF12, 0},        {25, Named::kF3, kShiftBit},
    {26, Named::kF4, kShiftBit},  {28, Named::kF5, kShiftBit}, {29, Named::kF6, kShiftBit},
    {31, Named::kF7, kShiftBit},  {32, Named::kF8, kShiftBit}, {33, Named::kF9, kShiftBit},
    {34, Named::kF10, kShiftBit},
};

// Keys a terminal sends as a control sequence of another kind, with the modifiers they carry:
// st's, with the keypad numeric (its Delete, CSI P, is in the decoder: it shares its sequence
// with F1 under the kitty keyboard protocol). number 0: the sequence has no parameter.
struct NumberFinalKey {
  int number;
  char final;
  Named key;
  int modifiers;
};

inline constexpr NumberFinalKey kNumberFinalKeys[] = {
    {4, 'h', Named::kIns, 0},         {0, 'L', Named::kIns, kCtrlBit},
    {0, 'M', Named::kDel, kCtrlBit},  {2, 'K', Named::kDel, kShiftBit},
    {0, 'K', Named::kEnd, kShiftBit}, {0, 'J', Named::kEnd, kCtrlBit},
};

// rxvt's final bytes in place of ~ that carry modifiers of their own.
struct TildeFinal {
  char final;
  int modifiers;
};

inline constexpr TildeFinal kTildeFinals[] = {
    {'~', 0},
    {'$', kShiftBit},
    {'^', kCtrlBit},
    {'@', kCtrlBit | kShiftBit},
};

// The Linux console's F1 to F5: CSI [ and a letter.
struct LinuxConsoleKey {
  char final;
  Named key;
};

inline constexpr LinuxConsoleKey kLinuxConsoleKeys[] = {
    {'A', Named::kF1}, {'B', Named::kF2}, {'C', Named::kF3}, {'D', Named::kF4}, {'E', Named::kF5},
};

// Alt with a key of the main block, as Esc and the key's character: the key's Alt scan code.
// A shifted character gives the code of the key it is on (US layout): Alt+< is Alt+,.
struct AltKey {
  char character;
  std::uint8_t scan;
};

inline constexpr AltKey kAltKeys[] = {
    {'a', keys::kAltA},
    {'b', keys::kAltB},
    {'c', keys::kAltC},
    {'d', keys::kAltD},
    {'e', keys::kAltE},
    {'f', keys::kAltF},
    {'g', keys::kAltG},
    {'h', keys::kAltH},
    {'i', keys::kAltI},
    {'j', keys::kAltJ},
    {'k', keys::kAltK},
    {'l', keys::kAltL},
    {'m', keys::kAltM},
    {'n', keys::kAltN},
    {'o', keys::kAltO},
    {'p', keys::kAltP},
    {'q', keys::kAltQ},
    {'r', keys::kAltR},
    {'s', keys::kAltS},
    {'t', keys::kAltT},
    {'u', keys::kAltU},
    {'v', keys::kAltV},
    {'w', keys::kAltW},
    {'x', keys::kAltX},
    {'y', keys::kAltY},
    {'z', keys::kAltZ},
    {'A', keys::kAltA},
    {'B', keys::kAltB},
    {'C', keys::kAltC},
    {'D', keys::kAltD},
    {'E', keys::kAltE},
    {'F', keys::kAltF},
    {'G', keys::kAltG},
    {'H', keys::kAltH},
    {'I', keys::kAltI},
    {'J', keys::kAltJ},
    {'K', keys::kAltK},
    {'L', keys::kAltL},
    {'M', keys::kAltM},
    {'N', keys::kAltN},
    {'O', keys::kAltO},
    {'P', keys::kAltP},
    {'Q', keys::kAltQ},
    {'R', keys::kAltR},
    {'S', keys::kAltS},
    {'T', keys::kAltT},
    {'U', keys::kAltU},
    {'V', keys::kAltV},
    {'W', keys::kAltW},
    {'X', keys::kAltX},
    {'Y', keys::kAltY},
    {'Z', keys::kAltZ},
    {'1', keys::kAlt1},
    {'2', keys::kAlt2},
    {'3', keys::kAlt3},
    {'4', keys::kAlt4},
    {'5', keys::kAlt5},
    {'6', keys::kAlt6},
    {'7', keys::kAlt7},
    {'8', keys::kAlt8},
    {'9', keys::kAlt9},
    {'0', keys::kAlt0},
    {'-', keys::kAltMinus},
    {'=', keys::kAltEquals},
    {'[', keys::kAltLeftBracket},
    {']', keys::kAltRightBracket},
    {';', keys::kAltSemicolon},
    {'\'', keys::kAltQuote},
    {'`', keys::kAltBackquote},
    {'\\', keys::kAltBackslash},
    {',', keys::kAltComma},
    {'.', keys::kAltPeriod},
    {'/', keys::kAltSlash},
    {'!', keys::kAlt1},
    {'@', keys::kAlt2},
    {'#', keys::kAlt3},
    {'$', keys::kAlt4},
    {'%', keys::kAlt5},
    {'^', keys::kAlt6},
    {'&', keys::kAlt7},
    {'*', keys::kAlt8},
    {'(', keys::kAlt9},
    {')', keys::kAlt0},
    {'_', keys::kAltMinus},
    {'+', keys::kAltEquals},
    {'{', keys::kAltLeftBracket},
    {'}', keys::kAltRightBracket},
    {':', keys::kAltSemicolon},
    {'"', keys::kAltQuote},
    {'~', keys::kAltBackquote},
    {'|', keys::kAltBackslash},
    {'<', keys::kAltComma},
    {'>', keys::kAltPeriod},
    {'?', keys::kAltSlash},
    {keys::kRubout, keys::kAltBackspace},
    {keys::kEnter, keys::kAltEnter},
    {keys::kTab, keys::kAltTab},
};

// The numeric keypad in application mode (SS3 and a letter) as the characters it types.
struct KeypadKey {
  char final;
  char character;
};

inline constexpr KeypadKey kKeypadKeys[] = {
    {'M', '\r'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},  {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'},  {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// The numeric keypad under the kitty keyboard protocol: CSI and a key number of its own, u.
// The digits and signs type their characters, the others are the cursor block's keys.
struct KittyKeypadCharacter {
  int code;
  char character;
};

inline constexpr KittyKeypadCharacter kKittyKeypadCharacters[] = {
    {57399, '0'}, {57400, '1'}, {57401, '2'}, {57402, '3'},  {57403, '4'}, {57404, '5'},
    {57405, '6'}, {57406, '7'}, {57407, '8'}, {57408, '9'},  {57409, '.'}, {57410, '/'},
    {57411, '*'}, {57412, '-'}, {57413, '+'}, {57414, '\r'}, {57415, '='}, {57416, ','},
};

struct KittyKeypadKey {
  int code;
  Named key;
};

inline constexpr KittyKeypadKey kKittyKeypadKeys[] = {
    {57417, Named::kLeft}, {57418, Named::kRight}, {57419, Named::kUp},   {57420, Named::kDown},
    {57421, Named::kPgUp}, {57422, Named::kPgDn},  {57423, Named::kHome}, {57424, Named::kEnd},
    {57425, Named::kIns},  {57426, Named::kDel},
};

}  // namespace console::terminal
