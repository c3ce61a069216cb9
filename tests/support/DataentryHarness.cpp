/*
 * Sets up the dataentry program on a scripted console with a fixed date, so that tests can start
 * it at a chosen stage. SetUp installs the front end, the start methods build on it in the
 * program's own order, and the helpers make input for a run or read the screen after it.
 */
#include "tests/support/DataentryHarness.h"

#include "console/Console.h"
#include "dataentry/EntryEditor.h"
#include "dataentry/MainScreen.h"
#include "dataentry/MonthSelector.h"
#include "dataentry/Program.h"
#include "dataentry/SheetDisplay.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"
#include "runtime/Arena.h"
#include "runtime/SystemDate.h"

namespace testsupport {

void RecordingHeadless::Sleep(int ms) {
  // The screen is kept as the wait begins, before anything can change it.
  waits.push_back({ms, console::headless::Dump()});
  Headless::Sleep(ms);
}

void DataentryTest::SetUp() {
  auto frontEnd = std::make_unique<RecordingHeadless>();
  // The plain pointer must be taken before the move hands ownership over.
  h = frontEnd.get();
  console::UseFrontEnd(std::move(frontEnd));
  runtime::SetDateForTests(runtime::Date{1991, 3, 3, 0});
  dir = std::make_unique<testsupport::TempDir>();
}

void DataentryTest::TearDown() {
  dir.reset();
  runtime::SetDateForTests(std::nullopt);
}

void DataentryTest::StartMainScreen() {
  runtime::InitArena(dataentry::kArenaBudget);
  console::StartConsole();
  popup::InitWindowStack();
  monthsheet::InitSheet();
  dataentry::DrawMainScreen();
}

void DataentryTest::StartSheet(const std::string& selectorKeys) {
  StartMainScreen();
  h->Keys(selectorKeys).Keys("\r");
  dataentry::SelectMonth();
  dataentry::ShowSheet();
}

std::string Ext(int scanCode) {
  // Built by count, since the literal "\0" would give an empty string.
  std::string key(1, '\0');
  key.push_back(static_cast<char>(scanCode));
  return key;
}

std::string WindowText(int x, int y, int length) {
  return console::headless::TextAt(x + 1, y + 2, length);
}

std::uint8_t WindowAttr(int x, int y) {
  return console::headless::AttrAt(x + 1, y + 2);
}

std::string MonthFile(const std::string& entry) {
  std::string file;
  for (int i = 0; i < 12; ++i) file += entry + "\r\n";
  return file;
}

std::string FullEntry(const std::string& text) {
  std::string entry = text;
  // resize also cuts longer text, so "]" always lands in column 71.
  entry.resize(70, ' ');
  return entry + "]";
}

void DataentryTest::EditPassesForTheKeys() {
  while (h->KeysLeft() > 0) dataentry::EditPass();
  dataentry::EditPass();
}

}  // namespace testsupport
