#pragma once
// A table row's description as a test name that CTest and GoogleTest take.
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

// Words run together, each capitalised; punctuation spelled out (+ and - become _); an
// apostrophe dropped within its word.
inline std::string RowName(std::string_view what) {
  static const std::pair<char, const char*> kSpelled[] = {
      {'+', "_"},
      {'-', "_"},
      {'[', "LeftBracket"},
      {']', "RightBracket"},
      {'=', "Equals"},
      {'~', "Tilde"},
      {';', "Semicolon"},
      {':', ""},
      {'\'', ""},
      {'?', "Question"},
      {'@', "At"},
      {'^', "Caret"},
      {'_', "Underscore"},
      {',', "Comma"},
      {'.', "Period"},
      {'/', "Slash"},
      {'<', "Less"},
      {'>', "Greater"},
      {'{', "LeftBrace"},
      {'}', "RightBrace"},
      {'!', "Bang"},
      {'(', ""},
      {')', ""},
      {'$', "Dollar"},
  };
  std::string name;
  bool upper = true;
  for (char c : what) {
    if (c == ' ') {
      upper = true;
      continue;
    }
    const char* spelled = nullptr;
    for (const auto& [ch, word] : kSpelled) {
      if (ch == c) spelled = word;
    }
    if (spelled != nullptr) {
      name += spelled;
      upper = c != '\'';  // "kind's" stays one word
    } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper = false;
    }
  }
  return name;
}

}  // namespace testsupport
