// The editor's help page (the selector's is tested with the selector).
#include "dataentry/HelpPages.h"

#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/EntryEditor.h"
#include "dataentry/Variables.h"
#include "popup/WindowStack.h"
#include "tests/support/DataentryHarness.h"
#include "tests/support/Fixtures.h"

namespace {

namespace keys = console::keys;

using console::headless::Dump;
using console::headless::ScriptExhausted;
using testsupport::Ext;

class EditorHelpPage : public testsupport::DataentryTest {
 protected:
  void Edit(const std::string& keys) {
    h->Keys(keys);
    EditPassesForTheKeys();
    EXPECT_EQ(h->KeysLeft(), 0u);
  }
};

// The page is on screen while it waits; here it waits for the key the script no longer has.
TEST_F(EditorHelpPage, Screen) {
  StartSheet();
  dataentry::StartEditSheet();
  Edit("note" + Ext(keys::kDown));
  h->Keys(Ext(keys::kF1));
  EXPECT_THROW(dataentry::EditPass(), ScriptExhausted);
  testsupport::ExpectMatchesFixture(Dump(), "dataentry/fixtures/editor_help.txt");
}

// Only a byte of 32 closes it (Space, or Alt+D's second byte); then the sheet, the attribute and
// the cursor are as before, and the editor's own key byte was not used for the page's keys.
struct CloseKey {
  const char* name;
  std::string bytes;
};

class EditorHelpClose : public EditorHelpPage, public ::testing::WithParamInterface<CloseKey> {};

TEST_P(EditorHelpClose, ClosesOnlyOn32AndGivesEverythingBack) {
  StartSheet();
  dataentry::StartEditSheet();
  Edit("note" + Ext(keys::kDown));
  const std::string before = Dump();
  h->Keys(Ext(keys::kF1))
      .Keys(
          "\r\x1b"
          "ab")
      .Keys(Ext(keys::kUp))
      .Keys(Ext(keys::kF1))
      .Keys(Ext(keys::kF2))
      .Keys(GetParam().bytes);
  dataentry::EditPass();
  EXPECT_EQ(h->KeysLeft(), 0u);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(dataentry::PendingKey, 1);
  EXPECT_EQ(dataentry::EditorHelpKey, 32);
  EXPECT_EQ(dataentry::CursorX, 8);
  EXPECT_EQ(dataentry::CursorY, 12);
  EXPECT_EQ(console::TextAttr, 0x1F);
  EXPECT_EQ(popup::WindowCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, EditorHelpClose,
                         ::testing::Values(CloseKey{"Space", " "},
                                           CloseKey{"AltD", Ext(keys::kAltD)}),
                         [](const auto& info) { return std::string(info.param.name); });

// F1 right after closing opens the same page again.
TEST_F(EditorHelpPage, OpensAgain) {
  StartSheet();
  dataentry::StartEditSheet();
  Edit("note" + Ext(keys::kDown));
  h->Keys(Ext(keys::kF1));
  EXPECT_THROW(dataentry::EditPass(), ScriptExhausted);
  const std::string page = Dump();

  StartSheet();
  dataentry::StartEditSheet();
  Edit("note" + Ext(keys::kDown) + Ext(keys::kF1) + " ");
  h->Keys(Ext(keys::kF1));
  EXPECT_THROW(dataentry::EditPass(), ScriptExhausted);
  EXPECT_EQ(Dump(), page);
}

}  // namespace
