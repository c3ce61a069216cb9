#pragma once
// The key bytes ReadKey gives, named once for the programs, the key decoder and the tests.
//
// A plain key is one byte, its character or control byte. An extended key is two: kExtended,
// then its scan code on the next ReadKey. The scan codes are the PC keyboard's; the programs
// take some of them as keys of their own, and a few share their value with a printable
// character (Up is 72, the capital H), which the programs rely on.
#include <cstdint>

namespace console::keys {

// The byte that announces an extended key.
inline constexpr std::uint8_t kExtended = 0;

// Control bytes and the plain keys the programs test for.
inline constexpr std::uint8_t kCtrlA = 1;
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kCtrlD = 4;
inline constexpr std::uint8_t kCtrlF = 6;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlS = 19;
inline constexpr std::uint8_t kCtrlZ = 26;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
// The byte most terminals send for the Backspace key; it arrives as kBackspace.
inline constexpr std::uint8_t kRubout = 127;

// The typeable characters: a byte in kFirstTypeable..kLastTypeable is a character to type.
inline constexpr std::uint8_t kFirstTypeable = 32;
inline constexpr std::uint8_t kLastTypeable = 126;

// Scan codes of the function keys and the cursor block.
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF4 = 62;
inline constexpr std::uint8_t kF5 = 63;
inline constexpr std::uint8_t kF6 = 64;
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kF8 = 66;
inline constexpr std::uint8_t kF9 = 67;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;

// The function keys with Shift, Ctrl and Alt.
inline constexpr std::uint8_t kShiftF1 = 84;
inline constexpr std::uint8_t kShiftF2 = 85;
inline constexpr std::uint8_t kShiftF3 = 86;
inline constexpr std::uint8_t kShiftF4 = 87;
inline constexpr std::uint8_t kShiftF5 = 88;
inline constexpr std::uint8_t kShiftF6 = 89;
inline constexpr std::uint8_t kShiftF7 = 90;
inline constexpr std::uint8_t kShiftF8 = 91;
inline constexpr std::uint8_t kShiftF9 = 92;
inline constexpr std::uint8_t kShiftF10 = 93;
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kCtrlF2 = 95;
inline constexpr std::uint8_t kCtrlF3 = 96;
inline constexpr std::uint8_t kCtrlF4 = 97;
inline constexpr std::uint8_t kCtrlF5 = 98;
inline constexpr std::uint8_t kCtrlF6 = 99;
inline constexpr std::uint8_t kCtrlF7 = 100;
inline constexpr std::uint8_t kCtrlF8 = 101;
inline constexpr std::uint8_t kCtrlF9 = 102;
inline constexpr std::uint8_t kCtrlF10 = 103;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kAltF2 = 105;
inline constexpr std::uint8_t kAltF3 = 106;
inline constexpr std::uint8_t kAltF4 = 107;
inline constexpr std::uint8_t kAltF5 = 108;
inline constexpr std::uint8_t kAltF6 = 109;
inline constexpr std::uint8_t kAltF7 = 110;
inline constexpr std::uint8_t kAltF8 = 111;
inline constexpr std::uint8_t kAltF9 = 112;
inline constexpr std::uint8_t kAltF10 = 113;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kCtrlF12 = 138;
inline constexpr std::uint8_t kAltF11 = 139;
inline constexpr std::uint8_t kAltF12 = 140;

// The cursor block with Ctrl and Alt (with Shift it gives its plain codes).
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlPgUp = 132;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlIns = 146;
inline constexpr std::uint8_t kCtrlDel = 147;
inline constexpr std::uint8_t kAltHome = 151;
inline constexpr std::uint8_t kAltUp = 152;
inline constexpr std::uint8_t kAltPgUp = 153;
inline constexpr std::uint8_t kAltLeft = 155;
inline constexpr std::uint8_t kAltRight = 157;
inline constexpr std::uint8_t kAltEnd = 159;
inline constexpr std::uint8_t kAltDown = 160;
inline constexpr std::uint8_t kAltPgDn = 161;
inline constexpr std::uint8_t kAltIns = 162;
inline constexpr std::uint8_t kAltDel = 163;

// Other extended keys of the main block.
inline constexpr std::uint8_t kAltEsc = 1;
inline constexpr std::uint8_t kCtrlAt = 3;  // Ctrl-@ (Ctrl+Space), the NUL key
inline constexpr std::uint8_t kAltBackspace = 14;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltEnter = 28;
inline constexpr std::uint8_t kAltTab = 165;
inline constexpr std::uint8_t kCtrlTab = 148;

// Alt with a letter, digit or punctuation key: the scan code of the key itself, whatever Shift
// makes of its character.
inline constexpr std::uint8_t kAltQ = 16;
inline constexpr std::uint8_t kAltW = 17;
inline constexpr std::uint8_t kAltE = 18;
inline constexpr std::uint8_t kAltR = 19;
inline constexpr std::uint8_t kAltT = 20;
inline constexpr std::uint8_t kAltY = 21;
inline constexpr std::uint8_t kAltU = 22;
inline constexpr std::uint8_t kAltI = 23;
inline constexpr std::uint8_t kAltO = 24;
inline constexpr std::uint8_t kAltP = 25;
inline constexpr std::uint8_t kAltLeftBracket = 26;
inline constexpr std::uint8_t kAltRightBracket = 27;
inline constexpr std::uint8_t kAltA = 30;
inline constexpr std::uint8_t kAltS = 31;
inline constexpr std::uint8_t kAltD = 32;
inline constexpr std::uint8_t kAltF = 33;
inline constexpr std::uint8_t kAltG = 34;
inline constexpr std::uint8_t kAltH = 35;
inline constexpr std::uint8_t kAltJ = 36;
inline constexpr std::uint8_t kAltK = 37;
inline constexpr std::uint8_t kAltL = 38;
inline constexpr std::uint8_t kAltSemicolon = 39;
inline constexpr std::uint8_t kAltQuote = 40;
inline constexpr std::uint8_t kAltBackquote = 41;
inline constexpr std::uint8_t kAltBackslash = 43;
inline constexpr std::uint8_t kAltZ = 44;
inline constexpr std::uint8_t kAltX = 45;
inline constexpr std::uint8_t kAltC = 46;
inline constexpr std::uint8_t kAltV = 47;
inline constexpr std::uint8_t kAltB = 48;
inline constexpr std::uint8_t kAltN = 49;
inline constexpr std::uint8_t kAltM = 50;
inline constexpr std::uint8_t kAltComma = 51;
inline constexpr std::uint8_t kAltPeriod = 52;
inline constexpr std::uint8_t kAltSlash = 53;
inline constexpr std::uint8_t kAlt1 = 120;
inline constexpr std::uint8_t kAlt2 = 121;
inline constexpr std::uint8_t kAlt3 = 122;
inline constexpr std::uint8_t kAlt4 = 123;
inline constexpr std::uint8_t kAlt5 = 124;
inline constexpr std::uint8_t kAlt6 = 125;
inline constexpr std::uint8_t kAlt7 = 126;
inline constexpr std::uint8_t kAlt8 = 127;
inline constexpr std::uint8_t kAlt9 = 128;
inline constexpr std::uint8_t kAlt0 = 129;
inline constexpr std::uint8_t kAltMinus = 130;
inline constexpr std::uint8_t kAltEquals = 131;

}  // namespace console::keys
