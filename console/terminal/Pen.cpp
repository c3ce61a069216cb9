/*
 * Turns a change of text attribute into SGR parameters that cover just the difference. The pen
 * holds the attribute last sent, so a caller that changes the terminal's attribute by other means
 * has to mark it unknown, or the next difference starts from the wrong state.
 */
#include "console/terminal/Pen.h"

#include <string_view>

#include "console/terminal/Controls.h"

namespace console::terminal {
namespace {

// Appends one SGR parameter, separated by ';'.
void AddParam(std::string& sgr, std::string_view p) {
  if (!sgr.empty()) sgr += ';';
  sgr += p;
}

}  // namespace

// 0x1F has a background, so it becomes bold and reverse; 0x01 becomes underlined. Reverse rules
// out underline.
MonoLook MonoOf(std::uint8_t attr) {
  MonoLook look;
  look.blink = attr & 0x80;
  look.bold = attr & 8;
  const int fg = attr & 7;
  const int bg = (attr >> 4) & 7;
  look.reverse = bg != 0;
  look.underline = !look.reverse && fg == 1;
  return look;
}

// In monochrome, 0x07 to 0x70 gives "7", and from an unknown attribute "0;7", since the comparison
// then starts from a plain look.
std::string SgrChange(int from, std::uint8_t to, ColourMode colours) {
  std::string sgr;
  const bool reset = from < 0;
  if (reset) sgr.push_back('0');
  const auto old = static_cast<std::uint8_t>(reset ? 0 : from);
  if (!reset && old == to) return sgr;
  if (colours == ColourMode::kMonochrome) {
    const MonoLook a = reset ? MonoLook{} : MonoOf(old);
    const MonoLook b = MonoOf(to);
    if (a.bold != b.bold) AddParam(sgr, b.bold ? "1" : "22");
    if (a.underline != b.underline) AddParam(sgr, b.underline ? "4" : "24");
    if (a.blink != b.blink) AddParam(sgr, b.blink ? "5" : "25");
    if (a.reverse != b.reverse) AddParam(sgr, b.reverse ? "7" : "27");
    return sgr;
  }
  const int fg = to & 15, oldFg = old & 15;
  const int bg = (to >> 4) & 7, oldBg = (old >> 4) & 7;
  const bool blink = to & 0x80, oldBlink = old & 0x80;
  if (colours == ColourMode::kAnsi8) {
    const bool bright = fg & 8, oldBright = oldFg & 8;
    if (reset ? bright : bright != oldBright) AddParam(sgr, bright ? "1" : "22");
  }
  if (reset || fg != oldFg) AddParam(sgr, ColourParameter(fg, false, colours));
  if (reset || bg != oldBg) AddParam(sgr, ColourParameter(bg, true, colours));
  if (reset ? blink : blink != oldBlink) AddParam(sgr, blink ? "5" : "25");
  return sgr;
}

void UseAttribute(std::string& out, Pen& pen, std::uint8_t attr, ColourMode colours) {
  if (pen.attrKnown && pen.attr == attr) return;
  const std::string sgr = SgrChange(pen.attrKnown ? pen.attr : -1, attr, colours);
  // Two attributes can look alike in monochrome, such as 0x07 and 0x02. Nothing is sent then,
  // because an SGR without parameters would reset everything.
  if (!sgr.empty()) {
    out += kCsi;
    out += sgr;
    out += 'm';
  }
  pen.attrKnown = true;
  pen.attr = attr;
}

}  // namespace console::terminal
