#pragma once
// What the dataentry tests share: a headless console with a fixed date, a fresh temporary
// directory as the current directory, the program's start-up steps, and small helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/headless/Headless.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// The headless front end, keeping what the screen showed whenever the program waited for time
// (Delay), so that a note shown for a while can be looked at afterwards.
class RecordingHeadless : public console::headless::Headless {
 public:
  struct Wait {
    int ms;
    std::string dump;
  };
  void Sleep(int ms) override;
  std::vector<Wait> waits;
};

class DataentryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program's start-up steps up to the month selector: arena, console, window stack,
  // sheet, main screen.
  void StartMainScreen();
  // StartMainScreen, the month selector with `selectorKeys` and Enter, then the sheet; the
  // editor is ready to start.
  void StartSheet(const std::string& selectorKeys = "");

  // Editor passes until every scripted key has been taken, then one more, so that every key has
  // been acted on. (A further pass would find nothing new on the screen and wait for a key.)
  void EditPassesForTheKeys();

  RecordingHeadless* h = nullptr;
  std::unique_ptr<testsupport::TempDir> dir;
};

// An extended key as ReadKey gives it: 0, then the scan code.
std::string Ext(int scanCode);

// The characters of main-window positions (x, y) .. (x + length - 1, y), as raw bytes: window
// (x, y) is screen (x + 1, y + 2).
std::string WindowText(int x, int y, int length);
std::uint8_t WindowAttr(int x, int y);

// Twelve lines of `entry`, each ended by CR LF, as a month file.
std::string MonthFile(const std::string& entry);
// A full-length entry: `text` padded with blanks to 70 characters, then "]".
std::string FullEntry(const std::string& text);

}  // namespace testsupport
