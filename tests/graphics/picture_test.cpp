// The colours the framebuffer is handed over in: index 0 in the background colour, the others by
// the adapter and mode.
#include "graphics/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/Console.h"
#include "console/headless/Headless.h"
#include "graphics/Images.h"
#include "graphics/Interface.h"
#include "runtime/Arena.h"

namespace {

struct ColoursCase {
  const char* name;
  std::int16_t adapter, mode;
  int back;
  graphics::Palette want;
};

class PictureColours : public ::testing::TestWithParam<ColoursCase> {};

// The colours a picture shows: index 0 in the background colour, the others by the mode.
TEST_P(PictureColours, FollowTheModeAndTheBackgroundColour) {
  const ColoursCase& c = GetParam();
  console::headless::InstallHeadless();
  console::StartConsole();  // the video mode of this test's display, not the last one's
  runtime::InitArena(30000);
  graphics::MakeGraphicsReady();
  ASSERT_GE(graphics::RegisterDriverImage(graphics::images::kEgaVgaDriver), 0);
  ASSERT_GE(graphics::RegisterDriverImage(graphics::images::kCgaDriver), 0);
  std::int16_t driver = c.adapter, mode = c.mode;
  graphics::InitGraph(driver, mode, "");
  ASSERT_TRUE(graphics::GraphicsActive());
  graphics::SetBackColor(c.back);
  EXPECT_EQ(graphics::PictureColours(), c.want);
  graphics::LeaveGraphics();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureColours,
    ::testing::Values(ColoursCase{"VgaOnBlack",
                                  graphics::kVga,
                                  2,
                                  0,
                                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                      ColoursCase{"VgaOnBlue",
                                  graphics::kVga,
                                  2,
                                  1,
                                  {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                      ColoursCase{"CgaTwoColoursOnBlack",
                                  graphics::kCga,
                                  1,
                                  0,
                                  {0, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
                      ColoursCase{"CgaFourColoursOnRed",
                                  graphics::kCga,
                                  0,
                                  4,
                                  {4, 11, 13, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
