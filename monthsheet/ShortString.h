#pragma once
// A text value of fixed capacity N (N <= 255) and a current length 0..N. Assigning a longer
// value keeps its first N characters. Positions are 1-based, as the month sheet counts them.
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace monthsheet {

template <int N>
struct ShortString {
  static_assert(N >= 1 && N <= 255);
  static constexpr int kCapacity = N;

  std::uint8_t length = 0;
  std::uint8_t chars[N] = {};

  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: assigning text is the point

  // Keeps the first N characters of a longer text.
  void Assign(std::string_view text) {
    length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), N));
    std::copy_n(text.begin(), length, chars);
  }
  template <int M>
  void Assign(const ShortString<M>& other) {
    Assign(other.View());
  }
  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  // The character at position pos, 1..N (positions past the length hold whatever they held).
  std::uint8_t& At(int pos) { return chars[pos - 1]; }
  std::uint8_t At(int pos) const { return chars[pos - 1]; }

  std::string_view View() const {
    return std::string_view(reinterpret_cast<const char*>(chars), length);
  }
  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.View() == b.View();
  }
};

}  // namespace monthsheet
