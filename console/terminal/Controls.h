#pragma once
// The terminal controls the front end sends from more than one place, each named once.

namespace console::terminal {

inline constexpr char kCsi[] = "\x1b[";                // the control sequence introducer
inline constexpr char kStringTerminator[] = "\x1b\\";  // ends a DCS or APC string
inline constexpr char kResetAttributes[] = "\x1b[0m";  // SGR 0: the terminal's own colours
inline constexpr char kEraseDisplay[] = "\x1b[2J";     // in the current background
inline constexpr char kCursorHome[] = "\x1b[H";        // the top-left cell
inline constexpr char kEraseLine[] = "\x1b[2K";        // the cursor's row, whole

}  // namespace console::terminal
