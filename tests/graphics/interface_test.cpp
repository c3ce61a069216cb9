// Starting and leaving graphics: detection, the modes, the interface's memory, the text screen
// given back, and drawing while graphics is not active.
#include "graphics/Interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/Console.h"
#include "console/ScreenMemory.h"
#include "console/headless/Headless.h"
#include "graphics/Framebuffer.h"
#include "graphics/Images.h"
#include "runtime/Arena.h"
#include "runtime/ProgramEnd.h"

namespace {

// Driver numbers start at 0 and font numbers at 1, hence the two different bounds.
void RegisterAll() {
  for (auto image :
       {graphics::images::kAttDriver, graphics::images::kCgaDriver, graphics::images::kEgaVgaDriver,
        graphics::images::kHercDriver, graphics::images::kPc3270Driver})
    ASSERT_GE(graphics::RegisterDriverImage(image), 0);
  for (auto image : {graphics::images::kGothicFont, graphics::images::kSansSerifFont,
                     graphics::images::kSmallFont, graphics::images::kTriplexFont})
    ASSERT_GE(graphics::RegisterFontImage(image), 1);
}

// Display, console, arena and graphics state are shared by the whole process, so each test builds
// them anew. The arena size of 30000 is what the tests compare the free bytes with.
class GraphicsInterface : public ::testing::Test {
 protected:
  // The display has to be in place before the console starts, because the console takes its video
  // mode from it.
  void SetUp() override {
    headless = &console::headless::InstallHeadless();
    console::StartConsole();
    runtime::InitArena(30000);
    graphics::MakeGraphicsReady();
  }
  // This also runs after a failed ASSERT, when graphics may still be active; where it is not,
  // leaving does nothing. The second call undoes what the test without an adapter sets, so that
  // later tests detect one again.
  void TearDown() override {
    graphics::LeaveGraphics();
    graphics::PretendNoAdapter(false);
  }
  console::headless::Headless* headless = nullptr;
};

TEST_F(GraphicsInterface, DetectionFindsVgaOnAColourDisplay) {
  // The mode starts at -1, which is no valid answer, so the value checked below must have been
  // written by the call.
  std::int16_t driver = 0, mode = -1;
  graphics::DetectAdapter(driver, mode);
  EXPECT_EQ(driver, graphics::kVga);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(graphics::TakeGraphError(), 0);
}

TEST_F(GraphicsInterface, DetectionFindsHerculesOnAMonochromeDisplay) {
  // Replaces the display SetUp installed with a monochrome one. The console is started again to
  // take over its mode, and the member is set anew to refer to the display now in use.
  headless = &console::headless::InstallHeadless(false);
  console::StartConsole();
  std::int16_t driver = 0, mode = -1;
  graphics::DetectAdapter(driver, mode);
  EXPECT_EQ(driver, graphics::kHercules);
  EXPECT_EQ(mode, 0);
}

TEST_F(GraphicsInterface, NoSupportedAdapter) {
  graphics::PretendNoAdapter(true);
  std::int16_t driver = 0, mode = 0;
  graphics::DetectAdapter(driver, mode);
  EXPECT_EQ(driver, graphics::kNotDetected);
  EXPECT_EQ(graphics::TakeGraphError(), graphics::kNotDetected);
  RegisterAll();
  // The detection above wrote its error into the variable, so it goes back to 0, which asks
  // InitGraph to detect by itself. The drivers are registered by now, so the failure comes from
  // the adapter and not from a missing driver.
  driver = 0;
  graphics::InitGraph(driver, mode, "");
  EXPECT_EQ(driver, graphics::kNotDetected);
  EXPECT_FALSE(graphics::GraphicsActive());
}

struct ModeCase {
  const char* name;
  std::int16_t driver, mode;
  int width, height, colours;
};

class AdapterModes : public GraphicsInterface, public ::testing::WithParamInterface<ModeCase> {};

// The driver and mode are asked for explicitly, so nothing is detected, and the driver variable
// must come back unchanged. MaxX and MaxY are the last valid coordinates, one less than the size:
// 639 and 479 for 640 by 480.
TEST_P(AdapterModes, InitGraphGivesTheAdapterItsMode) {
  const ModeCase& c = GetParam();
  RegisterAll();
  std::int16_t driver = c.driver, mode = c.mode;
  graphics::InitGraph(driver, mode, "");
  ASSERT_TRUE(graphics::GraphicsActive()) << graphics::TakeGraphError();
  EXPECT_EQ(driver, c.driver);
  EXPECT_EQ(graphics::MaxX(), c.width - 1);
  EXPECT_EQ(graphics::MaxY(), c.height - 1);
  EXPECT_EQ(graphics::ColourCount(), c.colours);
  EXPECT_EQ(graphics::TakeGraphError(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdapterModes,
    ::testing::Values(ModeCase{"Vga640x480", graphics::kVga, 2, 640, 480, 16},
                      ModeCase{"Vga640x350", graphics::kVga, 1, 640, 350, 16},
                      ModeCase{"Ega640x350", graphics::kEga, 1, 640, 350, 16},
                      ModeCase{"EgaMono640x350", graphics::kEgaMono, 0, 640, 350, 2},
                      ModeCase{"Cga320x200", graphics::kCga, 0, 320, 200, 4},
                      ModeCase{"Cga640x200", graphics::kCga, 1, 640, 200, 2},
                      ModeCase{"Mcga640x480", graphics::kMcga, 2, 640, 480, 2},
                      ModeCase{"Hercules720x348", graphics::kHercules, 0, 720, 348, 2},
                      ModeCase{"Att640x400", graphics::kAtt, 2, 640, 400, 2},
                      ModeCase{"Ibm3270720x350", graphics::kIbm3270, 0, 720, 350, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  bool registerDrivers;
  std::int16_t driver, mode;
  std::int16_t expected;
};

class InitGraphFailures : public GraphicsInterface,
                          public ::testing::WithParamInterface<FailureCase> {};

// A failure is reported twice, in the driver variable and through TakeGraphError, and both must
// give the same code. The full 30000 free bytes show that a failed start holds on to no memory.
TEST_P(InitGraphFailures, LeaveGraphicsInactive) {
  const FailureCase& c = GetParam();
  if (c.registerDrivers) RegisterAll();
  std::int16_t driver = c.driver, mode = c.mode;
  graphics::InitGraph(driver, mode, "");
  EXPECT_FALSE(graphics::GraphicsActive());
  EXPECT_EQ(driver, c.expected);
  EXPECT_EQ(graphics::TakeGraphError(), c.expected);
  EXPECT_EQ(runtime::FreeBytes(), 30000u);
}

// The first row asks for a mode that works once the drivers are registered, so only the missing
// registration can make it fail. The other two register everything and get the mode or the adapter
// number wrong instead.
INSTANTIATE_TEST_SUITE_P(Table, InitGraphFailures,
                         ::testing::Values(FailureCase{"NoDriverRegistered", false, graphics::kVga,
                                                       2, graphics::kDriverNotRegistered},
                                           FailureCase{"AModeTheAdapterLacks", true, graphics::kVga,
                                                       7, graphics::kInvalidMode},
                                           FailureCase{"AnAdapterNoDriverServes", true, 42, 0,
                                                       graphics::kDriverNotRegistered}),
                         [](const auto& info) { return std::string(info.param.name); });

// While graphics is active the arena is short by exactly the work buffer. Afterwards the largest
// free block is checked as well as the total, since equal totals alone would not show that the
// memory is one piece again. Setting a font and drawing in between must not leave anything
// allocated.
TEST_F(GraphicsInterface, TheWorkBufferComesFromTheArenaAndGoesBack) {
  RegisterAll();
  std::int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  ASSERT_TRUE(graphics::GraphicsActive());
  EXPECT_EQ(runtime::FreeBytes(), 30000u - graphics::kWorkBufferSize);
  graphics::SetTextFont(graphics::kSmallFont, 0, 5);
  graphics::DrawTextAt(10, 10, "SETUP");
  graphics::LeaveGraphics();
  EXPECT_EQ(runtime::FreeBytes(), 30000u);
  EXPECT_EQ(runtime::LargestFreeBlock(), 30000u);
}

TEST_F(GraphicsInterface, TooLittleMemoryIsAGraphicsErrorCode) {
  RegisterAll();
  // No memory at all, and one byte less than needed.
  for (std::size_t budget : {std::size_t{0}, graphics::kWorkBufferSize - 1}) {
    runtime::InitArena(budget);
    std::int16_t driver = 0, mode = 0;
    // Run gives the exit code of a program that ends, so a run-time error from the allocation
    // would show here. The lambda captures nothing and has variables of its own; the call is then
    // repeated outside to see the code it writes into driver.
    runtime::Outcome outcome = runtime::Run([] {
      std::int16_t d = 0, m = 0;
      graphics::InitGraph(d, m, "");
    });
    EXPECT_EQ(outcome.exitCode, 0) << "no run-time error";
    graphics::InitGraph(driver, mode, "");
    EXPECT_EQ(driver, graphics::kNoMemory);
    EXPECT_EQ(graphics::TakeGraphError(), graphics::kNoMemory);
    EXPECT_FALSE(graphics::GraphicsActive());
  }
  runtime::InitArena(graphics::kWorkBufferSize);
  std::int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  EXPECT_TRUE(graphics::GraphicsActive()) << "exactly the work buffer is enough";
}

// Colours and text are set first so that the saved screen differs from a blank one in both
// characters and attributes. The cursor is left at column 7, row 3, away from the end of the text,
// so its return can be told from a default position.
TEST_F(GraphicsInterface, LeavingGivesTheTextScreenBackExactly) {
  console::TextColor(14);
  console::TextBackground(1);
  console::WriteText("before graphics");
  console::GotoXY(7, 3);
  // A copy is needed, as ScreenMemory gives the live memory and comparing that with itself would
  // prove nothing.
  std::uint8_t before[console::kScreenBytes];
  std::memcpy(before, console::ScreenMemory(), sizeof before);
  int modeBefore = console::VideoMode();
  RegisterAll();
  std::int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  ASSERT_TRUE(graphics::GraphicsActive());
  EXPECT_NE(headless->Picture(), nullptr) << "the display shows the picture";
  EXPECT_NE(console::VideoMode(), modeBefore) << "a graphics mode is in force";
  graphics::SetTextFont(graphics::kSmallFont, 0, 5);
  graphics::DrawTextAt(0, 0, "drawn");
  graphics::LeaveGraphics();
  EXPECT_FALSE(graphics::GraphicsActive());
  EXPECT_EQ(headless->Picture(), nullptr) << "the display shows the text screen";
  EXPECT_EQ(console::VideoMode(), modeBefore);
  EXPECT_EQ(std::memcmp(before, console::ScreenMemory(), sizeof before), 0);
  EXPECT_EQ(console::headless::CursorColumn(), 7);
  EXPECT_EQ(console::headless::CursorRow(), 3);
  graphics::LeaveGraphics();  // a second time does nothing
  EXPECT_EQ(console::VideoMode(), modeBefore);
}

// The first session draws an X and leaves, so there are pixels and a recorded text that could
// carry over. The second start must clear both; a single start would not show that.
TEST_F(GraphicsInterface, InitGraphStartsBlankWithTheBuiltInFont) {
  RegisterAll();
  std::int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  graphics::SetTextFont(graphics::kSmallFont, 0, 5);
  graphics::DrawTextAt(0, 0, "X");
  graphics::LeaveGraphics();
  graphics::InitGraph(driver, mode, "");
  EXPECT_EQ(graphics::BackColor(), 0);
  graphics::IndexedImage image = graphics::FramebufferImage();
  int lit = 0;
  // The comparison gives 0 or 1, so this counts the pixels whose colour index is not 0.
  for (std::uint8_t p : image.pixels) lit += p != 0;
  EXPECT_EQ(lit, 0) << "a blank screen";
  EXPECT_TRUE(graphics::DrawnTexts().empty());
}

// Each drawing operation while graphics is not active: the message at the cursor, exit code 1.
struct InactiveCase {
  const char* name;
  void (*op)();
};

class DrawingWhileInactive : public GraphicsInterface,
                             public ::testing::WithParamInterface<InactiveCase> {};

// The message goes to the text screen and not into the outcome's report, which stays empty. Its 51
// characters fill columns 5 to 55 of row 2, and the line end then puts the cursor at column 1 of
// row 3.
TEST_P(DrawingWhileInactive, EndsTheProgram) {
  console::GotoXY(5, 2);
  runtime::Outcome outcome = runtime::Run(GetParam().op);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(console::headless::TextAt(5, 2, 51),
            "BGI Error: Graphics not initialized (use InitGraph)");
  EXPECT_EQ(console::headless::CursorColumn(), 1) << "CR LF after it";
  EXPECT_EQ(console::headless::CursorRow(), 3);
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// the case.
INSTANTIATE_TEST_SUITE_P(
    Operations, DrawingWhileInactive,
    ::testing::Values(InactiveCase{"SetBackColor", [] { graphics::SetBackColor(0); }},
                      InactiveCase{"SetDrawColor", [] { graphics::SetDrawColor(14); }},
                      InactiveCase{"SetTextFont", [] { graphics::SetTextFont(2, 0, 5); }},
                      InactiveCase{"DrawTextAt", [] { graphics::DrawTextAt(30, 20, "x"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// 9 is set first so that an ignored 16 can be told from one reduced to 0. The last step shows that
// 0 is itself a valid colour.
TEST_F(GraphicsInterface, BackgroundColourAbove15IsIgnored) {
  RegisterAll();
  std::int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  graphics::SetBackColor(9);
  EXPECT_EQ(graphics::BackColor(), 9);
  graphics::SetBackColor(16);
  EXPECT_EQ(graphics::BackColor(), 9);
  graphics::SetBackColor(0);
  EXPECT_EQ(graphics::BackColor(), 0);
}

// Two failures are kept apart: a known font number whose image was not registered, and a number
// outside the range. Each error is taken before the next call, so neither hides the other. The
// unchanged width of the same text shows that the small font is still in use.
TEST_F(GraphicsInterface, AFontNotRegisteredIsAnErrorAndKeepsTheFont) {
  ASSERT_GE(graphics::RegisterDriverImage(graphics::images::kEgaVgaDriver), 0);
  ASSERT_EQ(graphics::RegisterFontImage(graphics::images::kSmallFont), 2);
  std::int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  graphics::SetTextFont(graphics::kSmallFont, 0, 5);
  int width = graphics::CurrentTextWidth("SETUP");
  graphics::SetTextFont(graphics::kGothicFont, 0, 5);
  EXPECT_EQ(graphics::TakeGraphError(), graphics::kFontNotRegistered);
  graphics::SetTextFont(11, 0, 5);
  EXPECT_EQ(graphics::TakeGraphError(), graphics::kInvalidFontNumber);
  EXPECT_EQ(graphics::CurrentTextWidth("SETUP"), width);
}

}  // namespace
