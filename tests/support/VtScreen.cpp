/*
 * Wraps libvterm as a screen that tests can read. Feed parses the program's bytes; libvterm then
 * calls back for property changes, bells and answers to queries, while cells, cursor and palette
 * are read from it on demand. Callers count columns and rows from 1 and libvterm from 0, so the
 * conversion is made here at each access.
 */
#include "tests/support/VtScreen.h"

extern "C" {
#include <vterm.h>
}

namespace testsupport {
namespace {

// The colour comes by value because libvterm converts it in place; the caller's copy keeps its
// default-colour mark.
std::uint32_t Rgb(VTermScreen* screen, VTermColor c) {
  vterm_screen_convert_color_to_rgb(screen, &c);
  return (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) | c.rgb.blue;
}

}  // namespace

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2588 takes this branch: its top 4 bits give E2, the next 6 give 96 and the last 6 give 88.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

VtScreen::VtScreen(int columns, int rows) : columns_(columns), rows_(rows) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  // libvterm keeps the pointer to this table, so it has to outlive the constructor; hence static.
  // The entries go by position, and a null one is an event not listened to.
  static const VTermScreenCallbacks kCallbacks = {
      nullptr,
      nullptr,
      nullptr,
      [](VTermProp prop, VTermValue* value, void* user) {
        return OnSetTermProp(static_cast<int>(prop), value, user);
      },
      &VtScreen::OnBell,
      nullptr,
      nullptr,
      nullptr,
  };
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // Unless this is enabled, libvterm ignores a program's switch to the alternate screen.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_output_set_callback(vt_, &VtScreen::OnOutput, this);
  // The reset comes after the callbacks are set, so the initial properties it reports, such as a
  // visible cursor, reach this object.
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
  vterm_free(vt_);
}

int VtScreen::OnSetTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  const auto* v = static_cast<VTermValue*>(value);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = v->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = v->boolean;
  // Returning 1 tells libvterm that the event was handled.
  return 1;
}

int VtScreen::OnBell(void* user) {
  ++static_cast<VtScreen*>(user)->bells_;
  return 1;
}

void VtScreen::OnOutput(const char* s, std::size_t len, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  // With no handler set, answers are dropped.
  if (self->answer_) self->answer_(std::string_view(s, len));
}

void VtScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtScreen::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
}

VtCell VtScreen::Cell(int column, int row) const {
  VTermScreenCell c{};
  // VTermPos takes the row first, the reverse of this method's parameters.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  VtCell out;
  // A cell never written holds 0 and reads as a space. Only the first code point is kept, so
  // combining marks are left out.
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.fgDefault = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
  out.bgDefault = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
  out.fg = Rgb(screen_, c.fg);
  out.bg = Rgb(screen_, c.bg);
  out.bold = c.attrs.bold;
  out.underline = c.attrs.underline != 0;
  out.blink = c.attrs.blink;
  out.reverse = c.attrs.reverse;
  return out;
}

std::string VtScreen::Text(int column, int row, int length) const {
  std::string s;
  for (int k = 0; k < length; ++k) s += Utf8(Cell(column + k, row).ch);
  return s;
}

std::uint32_t VtScreen::Palette(int index) const {
  VTermColor c;
  vterm_state_get_palette_color(state_, index, &c);
  return Rgb(screen_, c);
}

int VtScreen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col + 1;
}

int VtScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

}  // namespace testsupport
