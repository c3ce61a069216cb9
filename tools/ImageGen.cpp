// Makes the graphics interface's driver and font images at build time and writes them as one C++
// source of byte arrays (graphics/Images.h declares them).
//
//   imagegen OUT.cpp HERSHEY_DIR SMALL_FONT.txt
//
// The five driver images come from the table below. Gothic, Sans Serif and Triplex are converted
// from the Hershey vector fonts (the .jhf files of HERSHEY_DIR); the small font is drawn as pixels
// in SMALL_FONT.txt and turned into strokes that, at character size 5, cover exactly those pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/ImageFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fmt = graphics::format;

void Put16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

Bytes Header(const std::array<std::uint8_t, 4>& magic, const std::string& name) {
  Bytes b(magic.begin(), magic.end());
  Put16(b, fmt::kImageVersion);
  Put16(b, 0);
  for (int k = 0; k < 8; ++k) b.push_back(0);  // length and check, set by Seal
  for (std::size_t k = 0; k < fmt::kNameSize; ++k)
    b.push_back(k < name.size() ? static_cast<std::uint8_t>(name[k]) : 0);
  return b;
}

// Fills in the length and the check once the body is complete.
void Seal(Bytes& b) {
  Set32(b, 8, static_cast<std::uint32_t>(b.size()));
  Set32(b, 12, fmt::Crc32(std::span<const std::uint8_t>(b).subspan(fmt::kCheckedFrom)));
}

struct Mode {
  int adapter, mode, width, height, colours;
};

Bytes Driver(const std::string& name, const std::vector<Mode>& modes) {
  Bytes b = Header(fmt::kDriverMagic, name);
  b.push_back(static_cast<std::uint8_t>(modes.size()));
  b.insert(b.end(), {0, 0, 0});
  for (const Mode& m : modes) {
    b.push_back(static_cast<std::uint8_t>(m.adapter));
    b.push_back(static_cast<std::uint8_t>(m.mode));
    Put16(b, m.width);
    Put16(b, m.height);
    Put16(b, m.colours);
  }
  Seal(b);
  return b;
}

struct Stroke {
  int op, x, y;
};
struct Glyph {
  int advance = 0;
  std::vector<Stroke> strokes;
};

Bytes Font(const std::string& name, int ascent, int descent, int divisor,
           const std::map<int, Glyph>& glyphs) {
  int first = glyphs.begin()->first;
  int last = glyphs.rbegin()->first;
  Bytes strokes;
  Bytes table;
  for (int c = first; c <= last; ++c) {
    auto it = glyphs.find(c);
    Put16(table, static_cast<int>(strokes.size()));
    table.push_back(static_cast<std::uint8_t>(it == glyphs.end() ? 0 : it->second.advance));
    table.push_back(0);
    if (it != glyphs.end()) {
      for (const Stroke& s : it->second.strokes) {
        if (s.x < -128 || s.x > 127 || s.y < -128 || s.y > 127)
          throw std::runtime_error("stroke out of range in " + name);
        strokes.push_back(static_cast<std::uint8_t>(s.op));
        strokes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(s.x)));
        strokes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(s.y)));
      }
    }
    strokes.insert(strokes.end(), {fmt::kEndOfChar, 0, 0});
  }
  Bytes b = Header(fmt::kFontMagic, name);
  b.push_back(static_cast<std::uint8_t>(first));
  b.push_back(static_cast<std::uint8_t>(last - first + 1));
  b.push_back(static_cast<std::uint8_t>(ascent));
  b.push_back(static_cast<std::uint8_t>(descent));
  b.push_back(static_cast<std::uint8_t>(divisor));
  b.push_back(0);
  Put16(b, static_cast<int>(strokes.size()));
  b.insert(b.end(), table.begin(), table.end());
  b.insert(b.end(), strokes.begin(), strokes.end());
  Seal(b);
  return b;
}

// A Hershey font file: one character a line from code 32 on; five digits of number, three of
// vertex count, then pairs of letters, each coordinate its distance from 'R'; the first pair is
// the left and right margin, " R" lifts the pen. The base line is at y = 9, capitals reach -12.
Bytes Hershey(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  constexpr int kBaseLine = 9;
  constexpr int kCapTop = -12;
  std::map<int, Glyph> glyphs;
  int code = 32;
  int descent = 0;
  std::string line;
  while (std::getline(in, line) && code <= 126) {
    if (line.size() < 10) continue;
    int count = std::stoi(line.substr(5, 3));
    std::string pairs = line.substr(8);
    if (static_cast<int>(pairs.size()) < 2 * count)
      throw std::runtime_error("short line in " + path);
    int left = pairs[0] - 'R';
    int right = pairs[1] - 'R';
    Glyph g;
    g.advance = right - left;
    bool penUp = true;
    for (int k = 1; k < count; ++k) {
      char a = pairs[2 * k];
      char b = pairs[2 * k + 1];
      if (a == ' ' && b == 'R') {
        penUp = true;
        continue;
      }
      int x = (a - 'R') - left;
      int y = kBaseLine - (b - 'R');
      descent = std::max(descent, -y);
      g.strokes.push_back({penUp ? fmt::kMove : fmt::kDraw, x, y});
      penUp = false;
    }
    // A few characters of the data have margins that leave no room (triplex "J" has both at
    // the same place); those advance past their strokes and a small gap instead.
    if (g.advance <= 0 && !g.strokes.empty()) {
      int right = 0;
      for (const Stroke& s : g.strokes) right = std::max(right, s.x);
      g.advance = right + 3;
    }
    glyphs[code++] = g;
  }
  if (code <= 126) throw std::runtime_error("too few characters in " + path);
  // Size 4 draws one unit a pixel.
  return Font(name, kBaseLine - kCapTop, descent, 4, glyphs);
}

// The small font's pixel drawing: "= c" starts the character c ("= space" the blank), then up to
// kRows rows of '#' (a pixel) and '.', top row first; missing rows are blank. The top row is the
// top line (y = kAscent), the base line is row kAscent, the rest hang below it. A character's
// advance is its drawing's width plus one column of space.
constexpr int kAscent = 8;
constexpr int kRows = 12;

Glyph StrokesOf(const std::vector<std::string>& rows, int width) {
  auto set = [&](int c, int r) {
    return r >= 0 && r < static_cast<int>(rows.size()) && c >= 0 &&
           c < static_cast<int>(rows[r].size()) && rows[r][c] == '#';
  };
  Glyph g;
  g.advance = width + 1;
  auto line = [&](int c0, int r0, int c1, int r1) {
    g.strokes.push_back({fmt::kMove, c0, kAscent - r0});
    g.strokes.push_back({fmt::kDraw, c1, kAscent - r1});
  };
  // Steps between neighbouring pixels, each direction walked as long straight runs. A diagonal
  // step is taken only where no corner pixel already joins the two.
  struct Dir {
    int dc, dr;
    bool diagonal;
  };
  const Dir dirs[] = {{1, 0, false}, {0, 1, false}, {1, 1, true}, {-1, 1, true}};
  auto step = [&](int c, int r, const Dir& d) {
    if (!set(c, r) || !set(c + d.dc, r + d.dr)) return false;
    if (d.diagonal && (set(c + d.dc, r) || set(c, r + d.dr))) return false;
    return true;
  };
  for (const Dir& d : dirs) {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      for (int c = 0; c < width; ++c) {
        if (!step(c, r, d) || step(c - d.dc, r - d.dr, d)) continue;
        int c1 = c, r1 = r;
        while (step(c1, r1, d)) c1 += d.dc, r1 += d.dr;
        line(c, r, c1, r1);
      }
    }
  }
  // Pixels with no neighbour at all are dots.
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < width; ++c) {
      if (!set(c, r)) continue;
      bool alone = true;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          if ((dr || dc) && set(c + dc, r + dr)) alone = false;
      if (alone) line(c, r, c, r);
    }
  }
  return g;
}

Bytes SmallFont(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::map<int, Glyph> glyphs;
  std::string line;
  int code = -1;
  std::vector<std::string> rows;
  auto finish = [&] {
    if (code < 0) return;
    std::size_t width = rows.empty() ? 0 : rows[0].size();
    for (const std::string& r : rows)
      if (r.size() != width)
        throw std::runtime_error("ragged rows in character " + std::to_string(code));
    if (rows.size() > kRows) throw std::runtime_error("too many rows");
    if (glyphs.count(code)) throw std::runtime_error("character twice: " + std::to_string(code));
    glyphs[code] = StrokesOf(rows, static_cast<int>(width));
    rows.clear();
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '%') continue;
    if (line.rfind("= ", 0) == 0) {
      finish();
      std::string what = line.substr(2);
      code = what == "space" ? 32 : static_cast<unsigned char>(what[0]);
      continue;
    }
    if (line.find_first_not_of("#.") != std::string::npos)
      throw std::runtime_error("bad row: " + line);
    rows.push_back(line);
  }
  finish();
  // The blank is as wide as a narrow letter.
  if (glyphs.count(32)) glyphs[32].advance = 4;
  for (int c = 32; c <= 126; ++c)
    if (!glyphs.count(c)) throw std::runtime_error("small font lacks " + std::to_string(c));
  return Font("SMALL", kAscent, kRows - 1 - kAscent, 5, glyphs);
}

void Emit(std::ostream& out, const std::string& name, const Bytes& b) {
  out << "namespace {\nalignas(4) const std::uint8_t " << name << "Bytes[" << b.size() << "] = {";
  for (std::size_t k = 0; k < b.size(); ++k) {
    if (k % 16 == 0) out << "\n   ";
    out << ' ' << static_cast<int>(b[k]) << ',';
  }
  out << "\n};\n}  // namespace\nconst std::span<const std::uint8_t> " << name << "{" << name
      << "Bytes};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: imagegen OUT.cpp HERSHEY_DIR SMALL_FONT.txt\n";
    return 2;
  }
  try {
    std::string dir = argv[2];
    // Adapter numbers (graphics/Interface.h): 1 CGA, 2 MCGA, 3 EGA, 4 EGA monochrome, 5 VGA,
    // 6 Hercules, 7 AT&T, 8 IBM 3270. Modes from 0 up, the lowest resolution first.
    std::vector<std::pair<std::string, Bytes>> images = {
        {"kAttDriver",
         Driver("AT&T", {{7, 0, 320, 200, 4}, {7, 1, 640, 200, 2}, {7, 2, 640, 400, 2}})},
        {"kCgaDriver", Driver("CGA+MCGA", {{1, 0, 320, 200, 4},
                                           {1, 1, 640, 200, 2},
                                           {2, 0, 320, 200, 4},
                                           {2, 1, 640, 200, 2},
                                           {2, 2, 640, 480, 2}})},
        {"kEgaVgaDriver", Driver("EGA+VGA", {{3, 0, 640, 200, 16},
                                             {3, 1, 640, 350, 16},
                                             {4, 0, 640, 350, 2},
                                             {5, 0, 640, 200, 16},
                                             {5, 1, 640, 350, 16},
                                             {5, 2, 640, 480, 16}})},
        {"kHercDriver", Driver("HERCULES", {{6, 0, 720, 348, 2}})},
        {"kPc3270Driver", Driver("IBM3270", {{8, 0, 720, 350, 2}})},
        {"kGothicFont", Hershey(dir + "/gothiceng.jhf", "GOTHIC")},
        {"kSansSerifFont", Hershey(dir + "/futural.jhf", "SANSSERF")},
        {"kSmallFont", SmallFont(argv[3])},
        {"kTriplexFont", Hershey(dir + "/rowmant.jhf", "TRIPLEX")},
    };
    std::ostringstream out;
    out << "// Made by tools/ImageGen.cpp at build time; do not edit.\n"
        << "#include \"graphics/Images.h\"\n\nnamespace graphics::images {\n\n";
    for (const auto& [name, bytes] : images) Emit(out, name, bytes);
    out << "}  // namespace graphics::images\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    if (!file) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "imagegen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
