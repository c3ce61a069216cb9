#include "console/terminal/CursorMoves.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "console/terminal/Controls.h"

namespace console::terminal {

namespace {

// A few bytes built on the stack: the cursor movements are built and compared by length
// without a string for each candidate. The longest, two CSI sequences of one number each (or
// CSI row;column H), stays under 30 bytes even for numbers of ten digits.
class Short {
 public:
  void Add(char c) { bytes_[size_++] = c; }
  void Add(std::string_view s) {
    std::memcpy(bytes_ + size_, s.data(), s.size());
    size_ += s.size();
  }
  void Add(const Short& s) { Add(s.View()); }
  void Number(int n) {
    const std::to_chars_result r = std::to_chars(bytes_ + size_, bytes_ + sizeof bytes_, n);
    size_ = static_cast<std::size_t>(r.ptr - bytes_);
  }
  // CSI n final.
  void Csi(int n, char final) {
    Add(kCsi);
    Number(n);
    Add(final);
  }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  std::string_view View() const { return {bytes_, size_}; }

 private:
  char bytes_[48];
  std::size_t size_ = 0;
};

// The column from the line's start: CR, then forward.
Short FromLeft(int column) {
  Short s;
  s.Add('\r');
  if (column == 2) {
    s.Add("\x1b[C");
  } else if (column > 2) {
    s.Csi(column - 1, 'C');
  }
  return s;
}

Short ColumnOnly(int column) {
  Short s;
  s.Csi(column, 'G');
  return s;
}

}  // namespace

std::string CursorMove(const Pen& pen, int column, int row) {
  Short best;
  best.Add(kCsi);
  if (row != 1 || column != 1) {
    best.Number(row);
    if (column != 1) {
      best.Add(';');
      best.Number(column);
    }
  }
  best.Add('H');
  if (!pen.placeKnown && !pen.rowKnown) return std::string(best.View());
  if (pen.placeKnown && pen.column == column && pen.row == row) return {};

  // Vertical part, then horizontal part from wherever the vertical part leaves the cursor.
  Short relative;
  if (row > pen.row) {
    const int n = row - pen.row;
    if (n <= 3) {
      for (int k = 0; k < n; ++k) relative.Add('\n');
    } else {
      relative.Csi(n, 'B');
    }
  } else if (row < pen.row) {
    const int n = pen.row - row;
    if (n == 1) {
      relative.Add("\x1b[A");
    } else {
      relative.Csi(n, 'A');
    }
  }
  const Short fromLeft = FromLeft(column);
  const Short columnOnly = ColumnOnly(column);
  if (!pen.placeKnown) {
    // Only the row is known: a carriage return, or the column itself, sets the column.
    relative.Add(columnOnly.Size() < fromLeft.Size() ? columnOnly : fromLeft);
    return std::string(relative.Size() < best.Size() ? relative.View() : best.View());
  }
  Short horizontal;
  if (column > pen.column) {
    const int n = column - pen.column;
    if (n == 1) {
      horizontal.Add("\x1b[C");
    } else {
      horizontal.Csi(n, 'C');
    }
  } else if (column < pen.column) {
    const int n = pen.column - column;
    if (n == 1) {
      horizontal.Add('\b');
    } else {
      horizontal.Csi(n, 'D');
    }
  }
  if (fromLeft.Size() < horizontal.Size() || (horizontal.Empty() && column != pen.column)) {
    horizontal = fromLeft;
  }
  if (column != pen.column && columnOnly.Size() < horizontal.Size()) horizontal = columnOnly;
  relative.Add(horizontal);
  return std::string(relative.Size() < best.Size() ? relative.View() : best.View());
}

}  // namespace console::terminal
