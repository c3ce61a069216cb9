// The window stack: its tests in their order, the failure path, exact restores, the arena.
#include "popup/WindowStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/Console.h"
#include "console/ScreenMemory.h"
#include "console/headless/Headless.h"
#include "runtime/Arena.h"

namespace {

using console::headless::AttrAt;
using console::headless::CharAt;
using console::headless::Headless;

// Returns a copy of the screen bytes, characters and attributes alike, so a snapshot taken before
// an operation stays as it was while the live memory changes.
std::vector<std::uint8_t> Screen() {
  return {console::ScreenMemory(), console::ScreenMemory() + console::kScreenBytes};
}

class WindowStackTest : public ::testing::Test {
 protected:
  // 10000 bytes hold two full-screen saves of 80 * 25 * 2 = 4000 bytes, so memory runs short only
  // in a test that calls Start again with less.
  void SetUp() override { Start(10000); }
  // Calling this a second time within a test replaces console, arena and window stack together;
  // headless_ is reassigned, so a reference taken from it earlier must not be kept.
  void Start(std::size_t arena) {
    headless_ = &console::headless::InstallHeadless();
    console::StartConsole();
    runtime::InitArena(arena);
    popup::InitWindowStack();
    // Something to cover: every cell a different character and attribute.
    for (std::size_t i = 0; i < console::kScreenBytes; ++i) {
      // i * 7 alone would repeat every 256 bytes; adding the row number i / 160 shifts the pattern
      // from row to row. Byte 0 holds 0, byte 256 holds 1792 + 1, cut to 1.
      console::ScreenMemory()[i] = static_cast<std::uint8_t>(i * 7 + i / 160);
    }
  }
  // Returns true on success, the reverse of OpenWindow's failed flag. The text colours are fixed
  // at 14 on 1, which is why the tests expect 1 * 16 + 14 = 0x1E inside a window.
  bool Open(int x1, int y1, int x2, int y2, bool framed = true, int frameColour = 15,
            int frameBackground = 0) {
    bool failed = false;
    popup::OpenWindow(static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                      static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2), 14, 1, framed,
                      static_cast<std::uint8_t>(frameColour),
                      static_cast<std::uint8_t>(frameBackground), failed);
    return !failed;
  }
  Headless* headless_ = nullptr;
};

// firstTone is the number of tones recorded before the failing call. The exact size check rules
// out extra tones and, by leaving the helper on a mismatch, keeps the loop within the recorded
// ones.
void ExpectErrorBeep(const Headless& h, std::size_t firstTone) {
  ASSERT_EQ(h.Tones().size(), firstTone + 3);
  const int hz[] = {200, 350, 100};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.Tones()[firstTone + i].hz, hz[i]);
    EXPECT_EQ(h.Tones()[firstTone + i].lengthMs, 100u);
  }
}

struct BadRectangle {
  const char* name;
  int x1, y1, x2, y2;
};

class BadRectangles : public WindowStackTest, public ::testing::WithParamInterface<BadRectangle> {};

TEST_P(BadRectangles, FailWithTheErrorBeepAndChangeNothing) {
  const BadRectangle& c = GetParam();
  // Window, cursor and attribute get values unlike the defaults, so a failed open that reset any
  // of them would show.
  console::SetWindow(3, 3, 40, 20);
  console::GotoXY(4, 5);
  console::TextAttr = 0x2A;
  const auto before = Screen();
  EXPECT_FALSE(Open(c.x1, c.y1, c.x2, c.y2));
  ExpectErrorBeep(*headless_, 0);
  EXPECT_EQ(popup::WindowCount, 0);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(console::WindowLeft(), 3);
  EXPECT_EQ(console::WhereX(), 4);
  EXPECT_EQ(console::WhereY(), 5);
  EXPECT_EQ(console::TextAttr, 0x2A);
  // The full arena is still free: a refused rectangle holds no save block.
  EXPECT_EQ(runtime::FreeBytes(), 10000u);
}

// The rectangles are opened framed, so the frame takes one cell on each side: columns 5 to 6 leave
// text from 6 to 5, which is none. The names become test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadRectangles,
                         ::testing::Values(BadRectangle{"LeftOfTheScreen", 0, 2, 10, 10},
                                           BadRectangle{"NoTextColumnAtTheRightEdge", 79, 2, 80,
                                                        10},
                                           BadRectangle{"RightOfTheScreen", 1, 2, 81, 10},
                                           BadRectangle{"RightBeforeLeft", 5, 2, 2, 10},
                                           BadRectangle{"NoTextColumn", 5, 2, 6, 10},
                                           BadRectangle{"AboveTheScreen", 1, 0, 10, 10},
                                           BadRectangle{"NoTextRowAtTheBottom", 1, 24, 10, 25},
                                           BadRectangle{"BottomAboveTop", 1, 2, 10, 1},
                                           BadRectangle{"BelowTheScreen", 1, 2, 10, 26},
                                           BadRectangle{"NoTextRow", 1, 5, 10, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowStackTest, TheSmallestWindowAndTheWholeScreenOpen) {
  ASSERT_TRUE(Open(1, 1, 3, 3));
  EXPECT_EQ(console::WindowLeft(), 2);
  EXPECT_EQ(console::WindowRight(), 2);
  EXPECT_EQ(console::WindowTop(), 2);
  // 201, 205 and 188 are the double-line corner and edge characters of code page 437.
  EXPECT_EQ(CharAt(1, 1), 201);
  EXPECT_EQ(CharAt(2, 1), 205);
  EXPECT_EQ(CharAt(3, 3), 188);
  EXPECT_EQ(AttrAt(2, 2), 0x1E);
  popup::CloseWindow();
  EXPECT_TRUE(Open(1, 1, 80, 25, false));
  // The whole screen takes 4000 bytes; the largest block is the entire rest only because the first
  // window's 3 * 3 * 2 = 18 bytes came back.
  EXPECT_EQ(runtime::LargestFreeBlock(), 10000u - 4000u);
}

TEST_F(WindowStackTest, OpenThenCloseGivesBackCellsAttributeWindowAndCursor) {
  console::TextAttr = 0x9C;
  console::GotoXY(7, 4);
  const auto before = Screen();
  // The three saves need 3792, 858 and 66 bytes, 4716 together, so all fit in the arena at once.
  ASSERT_TRUE(Open(1, 2, 79, 25));  // a large frame below
  ASSERT_TRUE(Open(20, 6, 52, 18));
  console::WriteText("scribble over everything");
  ASSERT_TRUE(Open(30, 10, 40, 12, false));
  console::ClrScr();
  popup::CloseWindow();
  popup::CloseWindow();
  popup::CloseWindow();
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(console::TextAttr, 0x9C);
  EXPECT_EQ(console::WindowLeft(), 1);  // closing the last window leaves the whole screen
  EXPECT_EQ(console::WindowBottom(), 25);
  EXPECT_EQ(console::WhereX(), 7);
  EXPECT_EQ(console::WhereY(), 4);
  EXPECT_EQ(runtime::FreeBytes(), 10000u);
}

TEST_F(WindowStackTest, TheFirstOpenTakesTheScreenSizeFromTheTextWindow) {
  console::SetWindow(1, 1, 60, 20);
  EXPECT_FALSE(Open(1, 2, 61, 10));
  EXPECT_EQ(popup::ScreenColumns, 60);
  EXPECT_EQ(popup::ScreenRows, 20);
  // The refused rectangle stays in the first slot, although the window was not opened.
  EXPECT_EQ(popup::Windows[0].x2, 61);
  EXPECT_TRUE(Open(1, 2, 60, 20));
}

TEST_F(WindowStackTest, AnUnframedWindowWritesToItsEdgesAndIsOneCellSmallerAfterAClose) {
  ASSERT_TRUE(Open(10, 5, 20, 9, false));
  EXPECT_EQ(console::WindowLeft(), 10);
  EXPECT_EQ(console::WindowBottom(), 9);
  console::WriteText("edge");
  EXPECT_EQ(CharAt(10, 5), 'e');
  ASSERT_TRUE(Open(12, 6, 16, 8));
  popup::CloseWindow();
  // The close brings back the text window one cell inside the rectangle, as for a framed window:
  // columns 10 to 20 become 11 to 19, rows 5 to 9 become 6 to 8.
  EXPECT_EQ(console::WindowLeft(), 11);
  EXPECT_EQ(console::WindowTop(), 6);
  EXPECT_EQ(console::WindowRight(), 19);
  EXPECT_EQ(console::WindowBottom(), 8);
}

TEST_F(WindowStackTest, TheEleventhWindowFailsAndTheTenStayOpen) {
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Open(1 + i, 1 + i, 30 + i, 12 + i)) << i;
  const auto before = Screen();
  const std::size_t tones = headless_->Tones().size();
  // Only the count can refuse this one: the ten saves take 10 * 30 * 12 * 2 = 7200 bytes, leaving
  // 2800 for the 154 needed here.
  EXPECT_FALSE(Open(40, 2, 50, 8));
  ExpectErrorBeep(*headless_, tones);
  EXPECT_EQ(popup::WindowCount, 10);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(console::WindowLeft(), 11);
}

TEST_F(WindowStackTest, FrameAttributesAreTakenUnmasked) {
  ASSERT_TRUE(Open(5, 5, 10, 10, true, 15, 0));
  EXPECT_EQ(AttrAt(5, 5), 15);
  popup::CloseWindow();
  ASSERT_TRUE(Open(5, 5, 10, 10, true, 14, 9));
  // 9 * 16 + 14 = 158; a background cut to three bits would give 1 * 16 + 14 = 30 instead.
  EXPECT_EQ(AttrAt(5, 5), 158);
  EXPECT_EQ(AttrAt(10, 7), 158);
  EXPECT_EQ(AttrAt(6, 6), 0x1E) << "the inside keeps TextBackground's masking";
}

TEST_F(WindowStackTest, TooLittleMemoryFailsAndAFreedBlockServesAgain) {
  // A save takes columns * rows * 2 bytes: 33 * 13 * 2 = 858 for the first window, which leaves
  // exactly 100.
  Start(858 + 100);
  ASSERT_TRUE(Open(20, 6, 52, 18));  // 858 bytes
  const std::size_t tones = headless_->Tones().size();
  EXPECT_FALSE(Open(25, 8, 50, 17));  // 520 bytes: more than the 100 left
  ExpectErrorBeep(*headless_, tones);
  EXPECT_EQ(popup::WindowCount, 1);
  popup::CloseWindow();
  EXPECT_TRUE(Open(25, 8, 50, 17));
  EXPECT_TRUE(Open(40, 16, 50, 18));  // 66 bytes fit beside it
}

TEST_F(WindowStackTest, ClosingAnEmptyStackDoesNothing) {
  const auto before = Screen();
  console::SetWindow(4, 4, 9, 9);
  popup::CloseWindow();
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(headless_->Tones().empty());
  // The text window stays as set; going back to the whole screen belongs to closing the last open
  // window, not to a close with none open.
  EXPECT_EQ(console::WindowLeft(), 4);
}

}  // namespace
