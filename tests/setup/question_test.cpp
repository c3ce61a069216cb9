// The question screen as it stands in the framebuffer when the first key is read, pixel for pixel
// against the reviewed fixture image, and the seven texts with their places and colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/terminal/Colours.h"
#include "graphics/Framebuffer.h"
#include "graphics/Interface.h"
#include "graphics/Picture.h"
#include "setup/Program.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Png.h"
#include "tests/support/SetupRun.h"

namespace {

constexpr const char* kFixture = "setup/fixtures/question.png";

class Question : public ::testing::Test {
 protected:
  // The run stops at the first key with a Ctrl-Break, so what the framebuffer holds then was
  // all drawn before that key.
  void SetUp() override {
    console::headless::InstallHeadless().Break();
    outcome = runtime::Run(setup::Program);
  }
  testsupport::TempDir dir;
  runtime::Outcome outcome{};
};

TEST_F(Question, TheScreenMatchesTheFixturePixelForPixel) {
  ASSERT_EQ(outcome.exitCode, 255);
  graphics::IndexedImage image = graphics::FramebufferImage();
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  const std::string path = testsupport::FixturePath(kFixture);
  const char* update = std::getenv("QEL_UPDATE_FIXTURES");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(testsupport::WritePng(path, image));
    return;
  }
  auto fixture = testsupport::ReadPng(path);
  ASSERT_TRUE(fixture.has_value()) << "cannot read " << path;
  ASSERT_EQ(fixture->width, 640);
  ASSERT_EQ(fixture->height, 480);
  ASSERT_GE(fixture->palette.size(), 16u);
  graphics::Palette colours = graphics::PictureColours();
  int differing = 0;
  std::string first;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      std::uint32_t actual = console::terminal::kPcRgb[colours[image.At(x, y)]];
      std::uint32_t expected = fixture->palette[fixture->indices[y * 640 + x]];
      if (actual != expected && differing++ == 0)
        first = std::to_string(x) + ", " + std::to_string(y);
    }
  }
  EXPECT_EQ(differing, 0) << "pixels differ, the first at " << first;
}

TEST_F(Question, SevenTextsAtTheirPlacesInTheirColours) {
  ASSERT_EQ(outcome.exitCode, 255);
  struct Expected {
    int x, y, colour;
    const char* text;
  };
  const Expected expected[] = {{60, 2, 15, "SETUP"},
                               {30, 20, 14, "Do you have a..."},
                               {30, 50, 14, "1. Hercules Screen"},
                               {30, 65, 14, "2. CGA Screen"},
                               {30, 80, 14, "3. EGA Screen"},
                               {30, 95, 14, "4. VGA Screen"},
                               {20, 120, 14, "Select by number..."}};
  std::vector<graphics::DrawnText> texts = graphics::DrawnTexts();
  ASSERT_EQ(texts.size(), 7u);
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(texts[k].text, expected[k].text);
    EXPECT_EQ(texts[k].x, expected[k].x) << expected[k].text;
    EXPECT_EQ(texts[k].y, expected[k].y) << expected[k].text;
    EXPECT_EQ(texts[k].colour, expected[k].colour) << expected[k].text;
    EXPECT_EQ(texts[k].capitalHeight, 9) << "small font, size 5";
    EXPECT_EQ(texts[k].direction, 0);
  }
  // Only the two colours of the texts are on the black screen.
  graphics::IndexedImage image = graphics::FramebufferImage();
  for (std::uint8_t p : image.pixels) ASSERT_TRUE(p == 0 || p == 14 || p == 15) << int(p);
  EXPECT_EQ(graphics::BackColor(), 0);
}

}  // namespace
