#pragma once
// Letter case as the file layer compares names: A-Z and a-z only, every other byte as it is, so
// that the result is the same whatever the locale and whether char is signed.
#include <algorithm>
#include <string>
#include <string_view>

namespace runtime {

constexpr char SmallLetter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char CapitalLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string InSmallLetters(std::string_view name) {
  std::string small(name);
  std::transform(small.begin(), small.end(), small.begin(), SmallLetter);
  return small;
}

// True when `a` and `b` are the same name in any letter case.
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return SmallLetter(x) == SmallLetter(y);
         });
}

}  // namespace runtime
