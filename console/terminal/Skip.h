#pragma once
// The key decoder's one state carried from a read to the next, so that its caller can keep it
// without the decoder.
namespace console::terminal {

// What the decoder is in the middle of when a read ends: the rest of a sequence it dropped, or
// of a line end.
enum class Skip {
  kNone,
  kCsiRest,     // parameter and intermediate bytes up to a final byte
  kStringRest,  // a string's text up to its terminator (BEL or ESC backslash)
  kLineEnd,     // a CR came: a LF at once after it ends the line (a paste), and is no Enter
};

}  // namespace console::terminal
