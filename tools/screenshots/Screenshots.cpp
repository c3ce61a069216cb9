// screenshots: the README's pictures, made from the programs' real screens. Each picture runs
// the real program on the headless front end with scripted keys; when the script runs out the
// program stops where it waits for the next key, and its screen memory is drawn with a VGA-like
// 8 x 16 console font (a PSF file) in the PC's sixteen colours, the cursor as an underline.
// setup's question is its framebuffer as it stands when the first key is read.
//
//   screenshots FONT.psf.gz OUTPUT-DIRECTORY
#include <stdlib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/CodePage437.h"
#include "console/Keys.h"
#include "console/ScreenMemory.h"
#include "console/headless/Headless.h"
#include "dataentry/Program.h"
#include "graphics/Framebuffer.h"
#include "graphics/Picture.h"
#include "runtime/ProgramEnd.h"
#include "runtime/SystemDate.h"
#include "setup/Program.h"
#include "tools/screenshots/PngWriter.h"

namespace {

namespace fs = std::filesystem;

// A console font: 8-pixel-wide glyphs of `height` rows, and the glyph of each code point.
struct Font {
  int height = 0;
  std::vector<std::uint8_t> glyphs;  // height bytes a glyph, one bit a pixel, leftmost high
  std::map<char32_t, int> glyphOf;
};

std::vector<std::uint8_t> ReadGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  int got;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  gzclose(file);
  if (got < 0) throw std::runtime_error("cannot read " + path);
  return bytes;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
         static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

// A PSF font (version 1 or 2, 8 pixels wide) with its table of code points.
Font ReadPsf(const std::string& path) {
  const std::vector<std::uint8_t> b = ReadGzip(path);
  Font font;
  std::size_t glyphs = 0, bytesPerGlyph = 0, start = 0;
  bool hasTable = false, version2 = false;
  if (b.size() > 4 && b[0] == 0x36 && b[1] == 0x04) {
    glyphs = (b[2] & 1) ? 512 : 256;
    hasTable = (b[2] & 2) != 0;
    font.height = b[3];
    bytesPerGlyph = b[3];
    start = 4;
  } else if (b.size() > 32 && Le32(b, 0) == 0x864ab572) {
    version2 = true;
    start = Le32(b, 8);
    hasTable = (Le32(b, 12) & 1) != 0;
    glyphs = Le32(b, 16);
    bytesPerGlyph = Le32(b, 20);
    font.height = static_cast<int>(Le32(b, 24));
    if (Le32(b, 28) != 8) throw std::runtime_error(path + ": glyphs are not 8 pixels wide");
  } else {
    throw std::runtime_error(path + " is not a PSF font");
  }
  if (!hasTable) throw std::runtime_error(path + " has no table of code points");
  const std::size_t tableAt = start + glyphs * bytesPerGlyph;
  font.glyphs.assign(b.begin() + static_cast<long>(start), b.begin() + static_cast<long>(tableAt));
  int glyph = 0;
  for (std::size_t i = tableAt; i < b.size() && glyph < static_cast<int>(glyphs);) {
    if (!version2) {
      const char32_t c = b[i] | b[i + 1] << 8;
      i += 2;
      if (c == 0xFFFF)
        ++glyph;
      else if (c != 0xFFFE)
        font.glyphOf.emplace(c, glyph);
      continue;
    }
    const std::uint8_t lead = b[i];
    if (lead == 0xFF) {
      ++glyph, ++i;
      continue;
    }
    if (lead == 0xFE) {  // a sequence of code points: not a single character
      while (i < b.size() && b[i] != 0xFF) ++i;
      continue;
    }
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) c = c << 6 | (b.at(i + k) & 0x3F);
    font.glyphOf.emplace(c, glyph);
    i += length;
  }
  return font;
}

// The screen memory drawn in the font, each cell 8 pixels wide, as colour numbers 0..15.
std::vector<std::uint8_t> DrawScreen(const Font& font) {
  const int width = console::kColumns * 8, height = console::kRows * font.height;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const std::uint8_t ch = console::headless::CharAt(column, row);
      const std::uint8_t attr = console::headless::AttrAt(column, row);
      const char32_t code = ch == 0 ? U' ' : console::Cp437Glyph(ch);
      const auto found = font.glyphOf.find(code);
      if (found == font.glyphOf.end())
        throw std::runtime_error("the font has no glyph for code page 437 byte " +
                                 std::to_string(ch));
      const std::uint8_t* glyph =
          &font.glyphs[static_cast<std::size_t>(found->second) * font.height];
      const bool cursorHere =
          column == console::headless::CursorColumn() && row == console::headless::CursorRow();
      for (int y = 0; y < font.height; ++y) {
        // The text cursor, an underline: the cell's two lowest lines in the foreground colour.
        const std::uint8_t bits = cursorHere && y >= font.height - 2 ? 0xFF : glyph[y];
        for (int x = 0; x < 8; ++x) {
          const bool on = (bits & (0x80 >> x)) != 0;
          // Bit 7 of the attribute blinks; the picture shows the text as it stands.
          pixels[static_cast<std::size_t>((row - 1) * font.height + y) * width + (column - 1) * 8 +
                 x] = on ? attr & 15 : (attr >> 4) & 7;
        }
      }
    }
  }
  return pixels;
}

void Write(const std::string& path, int width, int height,
           const std::vector<std::uint8_t>& pixels) {
  if (!screenshots::WritePalettePng(path, width, height, pixels))
    throw std::runtime_error("cannot write " + path);
  std::printf("%s\n", path.c_str());
}

std::string Ext(std::uint8_t scanCode) {
  return std::string(1, static_cast<char>(console::keys::kExtended)) + static_cast<char>(scanCode);
}

// A month's notes, to show the editor with a filled sheet.
const char* const kMarchNotes[12] = {
    "1ST - GAS METER READ 40127, PHOTO FILED",
    "3RD - DENTIST 9.30, TAKE THE FORM",
    "5TH - PAID RATES FOR THE QUARTER",
    "8TH - BIKE SERVICE BOOKED FOR THE 15TH",
    "10TH - BIRTHDAY CARD FOR ANNA, POSTED",
    "12TH - LIBRARY BOOKS BACK",
    "15TH - BIKE SERVICE, NEW CHAIN",
    "19TH - CAR INSURANCE RENEWED",
    "22ND - PLANTED THE BEANS",
    "25TH - WATER BILL PAID",
    "28TH - CLOCKS GO FORWARD",
    "31ST - ",
};

void WriteMarchFile(const std::string& directory) {
  std::ofstream file(directory + "/QELMar.DAT", std::ios::binary);
  for (const char* note : kMarchNotes) {
    std::string entry = note;
    entry.resize(70, ' ');
    file << entry << "]\r\n";
  }
}

// Runs dataentry with these keys until it waits for one more.
void RunDataentry(const std::string& keys) {
  console::headless::InstallHeadless().Keys(keys);
  try {
    runtime::Run(dataentry::Program);
  } catch (const console::headless::ScriptExhausted&) {
    return;  // waiting for the next key: the screen to take
  }
  throw std::runtime_error("dataentry ended before its keys ran out");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.psf.gz OUTPUT-DIRECTORY\n", argv[0]);
    return 2;
  }
  try {
    const Font font = ReadPsf(argv[1]);
    const std::string out = fs::absolute(argv[2]).string();
    const int width = console::kColumns * 8, height = console::kRows * font.height;

    // The programs run in a directory of their own, holding March's notes, on a fixed date.
    char pattern[] = "/tmp/qel-screenshots-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a directory");
    const std::string work = pattern;
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    WriteMarchFile(work);
    runtime::SetDateForTests(runtime::Date{2027, 3, 31, 3});  // Wednesday 31 March 2027

    const std::string toMarch = Ext(console::keys::kRight) + Ext(console::keys::kRight);
    RunDataentry(toMarch);
    Write(out + "/month-grid.png", width, height, DrawScreen(font));
    // The last line's note is finished: lower-case letters are typed as capitals.
    std::string toEndOfNote = Ext(console::keys::kHome);
    for (int i = 0; i < 7; ++i) toEndOfNote += Ext(console::keys::kRight);
    RunDataentry(toMarch + "\r" + toEndOfNote + "train to Leeds, 8.15");
    Write(out + "/editor.png", width, height, DrawScreen(font));
    RunDataentry(toMarch + "\r" + Ext(console::keys::kF2));
    Write(out + "/file-menu.png", width, height, DrawScreen(font));
    RunDataentry(toMarch + "\r" + Ext(console::keys::kF1));
    Write(out + "/editor-help.png", width, height, DrawScreen(font));

    // setup stops at its first key with a break: the question is all drawn by then.
    console::headless::InstallHeadless().Break();
    runtime::Run(setup::Program);
    const graphics::IndexedImage frame = graphics::FramebufferImage();
    const graphics::Palette colours = graphics::PictureColours();
    std::vector<std::uint8_t> question(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        question[static_cast<std::size_t>(y) * frame.width + x] = colours[frame.At(x, y)];
    Write(out + "/setup-question.png", frame.width, frame.height, question);

    fs::current_path(previous);
    fs::remove_all(work);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshots: %s\n", e.what());
    return 1;
  }
  return 0;
}
