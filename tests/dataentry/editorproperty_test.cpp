// A property test of the editor: thousands of random keys, extended keys and pop-up visits fed
// to the headless program one event a pass, with the sheet's invariants checked after each.
#include <random>
#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/EntryEditor.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"
#include "runtime/Arena.h"
#include "tests/support/DataentryHarness.h"

namespace {

namespace keys = console::keys;

using console::headless::CharAt;
using console::headless::CursorColumn;
using console::headless::CursorRow;
using testsupport::Ext;

// What the test expects of the entries: their lengths, and position 71 of the full ones.
struct Model {
  int length[13];
  std::uint8_t last[13];
  void Blank(int n) {
    length[n] = 71;
    last[n] = ']';
  }
  void Exchange(int a, int b) {
    std::swap(length[a], length[b]);
    std::swap(last[a], last[b]);
  }
};

enum class Action { kNone, kSave, kRedo, kQuit, kSwap };

class EditorProperty : public testsupport::DataentryTest,
                       public ::testing::WithParamInterface<int> {
 protected:
  std::mt19937 random{static_cast<std::mt19937::result_type>(GetParam())};
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  std::uint8_t ByteExcept(std::initializer_list<int> excluded) {
    for (;;) {
      int b = Uniform(0, 255);
      if (std::find(excluded.begin(), excluded.end(), b) == excluded.end()) {
        return static_cast<std::uint8_t>(b);
      }
    }
  }

  // One event: the bytes it types, and what the test expects it to do.
  std::string Event(Action& action, int& swapA, int& swapB) {
    action = Action::kNone;
    const int kind = Uniform(0, 99);
    if (kind < 55) return std::string(1, static_cast<char>(ByteExcept({0, 27})));
    if (kind < 85) return Ext(ByteExcept({59, 60, 61}));
    if (kind < 89) {  // the help page: any bytes but 32, then Space
      std::string keys = Ext(keys::kF1);
      for (int i = Uniform(0, 4); i > 0; --i) keys.push_back(static_cast<char>(ByteExcept({32})));
      return keys + " ";
    }
    if (kind < 96) {  // the file manager: Esc or F2, moves, then Enter or Space
      std::string keys = Uniform(0, 1) == 0 ? std::string("\x1b") : Ext(keys::kF2);
      int selected = 1;
      for (int i = Uniform(0, 6); i > 0; --i) {
        const int pick = Uniform(0, 3);
        const std::uint8_t b = pick == 0 ? 80 : pick == 1 ? 72 : ByteExcept({13, 32});
        if (b == 80) ++selected;
        if (b == 72) --selected;
        if (selected == 0) selected = 3;
        if (selected == 4) selected = 1;
        keys.push_back(static_cast<char>(b));
      }
      if (Uniform(0, 2) == 0) return keys + " ";
      action = selected == 1 ? Action::kSave : selected == 2 ? Action::kRedo : Action::kQuit;
      return keys + "\r";
    }
    // The swap: perhaps a refused answer first, then two line numbers.
    action = Action::kSwap;
    swapA = Uniform(1, 12);
    swapB = Uniform(1, 12);
    std::string keys = Ext(keys::kF3);
    const char* const refused[] = {"0\r", "13\r", "x\r", "\r", "-1\r", "$\r"};
    if (Uniform(0, 1) == 0) keys += refused[Uniform(0, 5)];
    return keys + std::to_string(swapA) + "\r" + std::to_string(swapB) + "\r";
  }
};

TEST_P(EditorProperty, RandomKeysKeepTheSheetsInvariants) {
  // A month file with entries of many lengths and bytes: short lines, control bytes, small
  // letters, an empty line, full lines.
  std::string file;
  const std::string lines[12] = {"short",
                                 std::string("bell\x07 back\x08 feed\x0a tab\x09"),
                                 "",
                                 testsupport::FullEntry("full line"),
                                 std::string(71, 'x'),
                                 "lower case letters",
                                 testsupport::FullEntry("another"),
                                 "a",
                                 std::string(70, 'y'),
                                 testsupport::FullEntry(""),
                                 "sixty-nine" + std::string(59, '.'),
                                 "last"};
  for (const std::string& line : lines) file += line + "\r\n";
  dir->Write("QELJan.DAT", file);
  StartSheet();
  dataentry::StartEditSheet();

  Model model;
  for (int n = 1; n <= 12; ++n) {
    model.length[n] = monthsheet::Entries[n].length;
    model.last[n] = monthsheet::Entries[n].At(71);
  }
  const std::size_t arenaFree = runtime::ArenaBudget() - 3792;  // the main window's cells

  for (int step = 0; step < 3000; ++step) {
    Action action;
    int swapA = 0, swapB = 0;
    const std::string keys = Event(action, swapA, swapB);
    SCOPED_TRACE("step " + std::to_string(step));
    h->Keys(keys);
    dataentry::EditPass();
    ASSERT_EQ(h->KeysLeft(), 0u);
    ASSERT_FALSE(console::KeyPressed()) << "one event, one pass";

    // The cursor is in the field, or in column 74 just after a character typed in column 73.
    const bool typed = !dataentry::NothingToType;
    ASSERT_TRUE((dataentry::CursorX >= 4 && dataentry::CursorX <= 73) ||
                (dataentry::CursorX == 74 && typed))
        << dataentry::CursorX;
    ASSERT_GE(dataentry::CursorY, 11);
    ASSERT_LE(dataentry::CursorY, 22);
    ASSERT_EQ(CursorColumn(), dataentry::CursorX + 1);
    ASSERT_EQ(CursorRow(), dataentry::CursorY + 2);

    if (dataentry::ClearLineRequested) model.Blank(dataentry::CursorY - 10);
    if (action == Action::kRedo) {
      for (int n = 1; n <= 12; ++n) model.Blank(n);
    }
    if (action == Action::kSwap) model.Exchange(swapA, swapB);
    if (action == Action::kSave) {
      std::string saved;
      for (int n = 1; n <= 12; ++n) saved += std::string(monthsheet::Entries[n].View()) + "\r\n";
      ASSERT_EQ(dir->Read("QELJan.DAT"), saved);
    }
    ASSERT_EQ(dataentry::QuitRequested, action == Action::kQuit);
    dataentry::QuitRequested = false;

    for (int n = 1; n <= 12; ++n) {
      const monthsheet::Entry& entry = monthsheet::Entries[n];
      ASSERT_EQ(entry.length, model.length[n]) << "line " << n;
      if (entry.length == 71) {
        ASSERT_EQ(entry.At(71), model.last[n]) << "line " << n;
      }
      // Every cell of the entry's text shows its byte.
      for (int pos = 1; pos <= std::min<int>(entry.length, 70); ++pos) {
        ASSERT_EQ(CharAt(pos + 4, n + 12), entry.At(pos)) << "line " << n << " position " << pos;
      }
    }
    ASSERT_EQ(popup::WindowCount, 1);
    ASSERT_EQ(runtime::FreeBytes(), arenaFree);
    ASSERT_EQ(runtime::LargestFreeBlock(), arenaFree);
    ASSERT_EQ(console::TextAttr, 0x1F);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditorProperty, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
