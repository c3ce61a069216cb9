// Driver and font images: what registration takes and refuses, and the numbers it gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/headless/Headless.h"
#include "graphics/ImageFormat.h"
#include "graphics/Images.h"
#include "graphics/Interface.h"
#include "runtime/Arena.h"
#include "tests/support/RowName.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fmt = graphics::format;

// This makes a writable copy of a built-in image, so that a test can change bytes without touching
// the original that the other tests share.
Bytes Copy(std::span<const std::uint8_t> image) {
  return Bytes(image.begin(), image.end());
}

// Puts a right check back after a change, so that only the change itself is judged.
void Reseal(Bytes& b) {
  // The sum starts at kCheckedFrom and so leaves out the bytes at 12 to 15, where the result is
  // stored. It must be the last change made to an image, as a later edit to a checked byte makes
  // it stale.
  std::uint32_t crc = fmt::Crc32(std::span<const std::uint8_t>(b).subspan(fmt::kCheckedFrom));
  // The check is stored low byte first: 0x11223344 puts 0x44 at 12 and 0x11 at 15.
  for (int k = 0; k < 4; ++k) b[12 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
}

// A name shorter than the field is filled up with zeros, so nothing of the old name stays behind,
// and a longer one is cut at kNameSize.
void Rename(Bytes& b, const std::string& name) {
  for (std::size_t k = 0; k < fmt::kNameSize; ++k)
    b[16 + k] = k < name.size() ? static_cast<std::uint8_t>(name[k]) : 0;
  // The name lies within the checked bytes, so without this the renamed image would be refused for
  // its check.
  Reseal(b);
}

struct ImageCase {
  const char* what;
  // Runs on the copy before it is cut to keep, and no new check is made afterwards.
  std::function<void(Bytes&)> change;
  // The largest std::size_t, written 0 - std::size_t{1}, stands for no bytes at all, since 0 is
  // already taken for the whole image.
  std::size_t keep;  // bytes of the image handed over; 0 for all
  bool valid;
};

// These cases use only what drivers and fonts have in common, so one table serves both tests. The
// wrong-kind case swaps the fourth magic letter between R and N, which turns either kind into the
// other.
const ImageCase kCommonCases[] = {
    {"the image as made", [](Bytes&) {}, 0, true},
    {"bad magic", [](Bytes& b) { b[0] = 'X'; }, 0, false},
    {"other kind's magic", [](Bytes& b) { b[3] = b[3] == 'R' ? 'N' : 'R'; }, 0, false},
    {"bad version", [](Bytes& b) { b[4] = 2; }, 0, false},
    {"version 0", [](Bytes& b) { b[4] = 0; }, 0, false},
    {"truncated by one byte", [](Bytes& b) { b.pop_back(); }, 0, false},
    {"truncated to the header", [](Bytes&) {}, fmt::kHeaderSize, false},
    {"only the magic", [](Bytes&) {}, 4, false},
    {"empty", [](Bytes&) {}, 0 - std::size_t{1}, false},
    {"length beyond the bytes", [](Bytes& b) { b[8] += 1; }, 0, false},
    {"length shorter than the header", [](Bytes& b) { b[8] = 8, b[9] = b[10] = b[11] = 0; }, 0,
     false},
    {"bad check", [](Bytes& b) { b[12] ^= 1; }, 0, false},
    {"a body byte changed", [](Bytes& b) { b[b.size() - 2] ^= 0x40; }, 0, false},
    {"a name byte changed", [](Bytes& b) { b[17] ^= 1; }, 0, false},
};

std::span<const std::uint8_t> Handed(const Bytes& b, std::size_t keep) {
  // This has to come before first(keep), which must not be asked for more bytes than the image
  // has.
  if (keep == 0 - std::size_t{1}) return {};
  return keep == 0 ? std::span<const std::uint8_t>(b)
                   : std::span<const std::uint8_t>(b).first(keep);
}

// Every test starts from a fresh display, arena and set of registrations, because the graphics
// state belongs to the whole process and would otherwise carry over from one test to the next.
class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    console::headless::InstallHeadless();
    console::StartConsole();  // the video mode of this test's display, not the last one's
    runtime::InitArena(30000);
    graphics::MakeGraphicsReady();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a failed ASSERT, so a test that stopped while graphics
    // was active does not leave it so for the next one.
    graphics::LeaveGraphics();
    graphics::PretendNoAdapter(false);
  }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one Registration already has.
class ImagesJudgedWhole : public Registration, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImagesJudgedWhole, AsDrivers) {
  const ImageCase& c = GetParam();
  for (auto image : {graphics::images::kAttDriver, graphics::images::kEgaVgaDriver}) {
    SCOPED_TRACE(fmt::ImageName(image));
    // Clears the registrations, so that each image is judged with no other one registered.
    graphics::MakeGraphicsReady();
    Bytes b = Copy(image);
    c.change(b);
    std::int16_t result = graphics::RegisterDriverImage(Handed(b, c.keep));
    if (c.valid) {
      // Driver numbers start at 0 and errors are negative, so the sign alone tells them apart.
      EXPECT_GE(result, 0);
      EXPECT_EQ(graphics::TakeGraphError(), 0);
    } else {
      EXPECT_EQ(result, graphics::kInvalidDriver);
      EXPECT_EQ(graphics::TakeGraphError(), graphics::kInvalidDriver);
      EXPECT_EQ(graphics::TakeGraphError(), 0) << "taking the error resets it";
    }
    graphics::MakeGraphicsReady();  // nothing registered outlives its copy
  }
}

TEST_P(ImagesJudgedWhole, AsFonts) {
  const ImageCase& c = GetParam();
  for (auto image : {graphics::images::kSmallFont, graphics::images::kGothicFont}) {
    SCOPED_TRACE(fmt::ImageName(image));
    graphics::MakeGraphicsReady();
    Bytes b = Copy(image);
    c.change(b);
    std::int16_t result = graphics::RegisterFontImage(Handed(b, c.keep));
    if (c.valid) {
      // Font numbers start at 1, unlike those of the drivers, so 0 would be wrong here.
      EXPECT_GE(result, 1);
      EXPECT_EQ(graphics::TakeGraphError(), 0);
    } else {
      EXPECT_EQ(result, graphics::kInvalidFont);
      EXPECT_EQ(graphics::TakeGraphError(), graphics::kInvalidFont);
    }
    graphics::MakeGraphicsReady();
  }
}

INSTANTIATE_TEST_SUITE_P(Images, ImagesJudgedWhole, ::testing::ValuesIn(kCommonCases),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

// Images with a right check whose inside would make drawing read past their end.
struct Inner {
  const char* what;
  std::span<const std::uint8_t> image;
  std::function<void(Bytes&)> change;
  // Serves as the expected result and the expected error, and also tells the test whether to
  // register the image as a driver or as a font.
  std::int16_t expected;
};

// The changes go by fixed offsets. In a driver, 24 is the number of modes, and the width at 30 is
// stored low byte first, so 0xD0, 0x07 is 0x07D0 or 2000. In a font, the character table starts at
// 32 with 4 bytes for each of 95 characters, which puts the first stroke at 32 + 380 = 412. A
// change of layout must be followed here, or a case would break something other than what it says.
const Inner kBrokenInsides[] = {
    {"no modes", graphics::images::kHercDriver, [](Bytes& b) { b[24] = 0; },
     graphics::kInvalidDriver},
    {"more modes than the image holds", graphics::images::kHercDriver, [](Bytes& b) { b[24] = 2; },
     graphics::kInvalidDriver},
    {"a mode of 2000 pixels' width", graphics::images::kHercDriver,
     [](Bytes& b) { b[30] = 0xD0, b[31] = 0x07; }, graphics::kInvalidDriver},
    {"a mode of 3 colours", graphics::images::kHercDriver, [](Bytes& b) { b[34] = 3; },
     graphics::kInvalidDriver},
    {"a character's strokes beyond the data", graphics::images::kSmallFont,
     [](Bytes& b) { b[32] = 0xFF, b[33] = 0xFF; }, graphics::kInvalidFont},
    {"a character's strokes off a command", graphics::images::kSmallFont,
     [](Bytes& b) { b[32 + 4] += 1; }, graphics::kInvalidFont},
    {"an unknown stroke command", graphics::images::kSmallFont,
     [](Bytes& b) { b[32 + 95 * 4] = 7; }, graphics::kInvalidFont},
    {"stroke data length off", graphics::images::kSmallFont, [](Bytes& b) { b[30] += 3; },
     graphics::kInvalidFont},
    {"no characters", graphics::images::kSmallFont, [](Bytes& b) { b[25] = 0; },
     graphics::kInvalidFont},
    {"size divisor 0", graphics::images::kSmallFont, [](Bytes& b) { b[28] = 0; },
     graphics::kInvalidFont},
};

class BrokenInside : public Registration, public ::testing::WithParamInterface<Inner> {};

TEST_P(BrokenInside, IsNotHiddenByASoundCheck) {
  const Inner& c = GetParam();
  Bytes b = Copy(c.image);
  c.change(b);
  // With a matching check again, only the look at the image's inside can refuse it.
  Reseal(b);
  bool driver = c.expected == graphics::kInvalidDriver;
  std::int16_t result = driver ? graphics::RegisterDriverImage(b) : graphics::RegisterFontImage(b);
  EXPECT_EQ(result, c.expected);
  EXPECT_EQ(graphics::TakeGraphError(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Images, BrokenInside, ::testing::ValuesIn(kBrokenInsides),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

// Every byte of every image matters: one changed, or the image cut short, and it is refused.
TEST_F(Registration, EveryChangedByteAndEveryCutIsRefused) {
  struct Image {
    std::span<const std::uint8_t> bytes;
    bool driver;
  };
  const Image images[] = {
      {graphics::images::kAttDriver, true},      {graphics::images::kCgaDriver, true},
      {graphics::images::kEgaVgaDriver, true},   {graphics::images::kHercDriver, true},
      {graphics::images::kPc3270Driver, true},   {graphics::images::kGothicFont, false},
      {graphics::images::kSansSerifFont, false}, {graphics::images::kSmallFont, false},
      {graphics::images::kTriplexFont, false}};
  // A registered image stays where it is for the whole run, as the interface relies on: the
  // copies live as long as the test.
  std::deque<Bytes> copies;
  for (const Image& image : images) {
    SCOPED_TRACE(fmt::ImageName(image.bytes));
    auto reg = [&](std::span<const std::uint8_t> b) {
      return image.driver ? graphics::RegisterDriverImage(b) : graphics::RegisterFontImage(b);
    };
    const std::int16_t refused = image.driver ? graphics::kInvalidDriver : graphics::kInvalidFont;
    // Adding to the end of a deque leaves its elements where they are, so copies registered in
    // earlier rounds stay in place and b stays a good reference.
    Bytes& b = copies.emplace_back(Copy(image.bytes));
    // Every byte of the headers and tables, every fifth of the stroke data.
    for (std::size_t at = 0; at < b.size(); at += at < 512 ? 1 : 5) {
      if (at >= 6 && at < 8) continue;  // the reserved bytes are not looked at
      // Flipping bits always gives a different byte, and the same flip below puts the old one
      // back: 0x41 becomes 0x60, then 0x41 again.
      b[at] ^= 0x21;
      ASSERT_EQ(reg(b), refused) << "byte " << at;
      b[at] ^= 0x21;
    }
    // The steps grow with the length to keep the run short: each length up to 64, then every
    // second one, and steps of 11 from about 640. The whole length is not among them.
    for (std::size_t keep = 0; keep < b.size(); keep += 1 + keep / 64)
      ASSERT_EQ(reg(std::span<const std::uint8_t>(b).first(keep)), refused) << "cut to " << keep;
    // Shows that the refusals came from the changes and that each byte was put back. Zero is
    // enough for both kinds, as errors are negative.
    EXPECT_GE(reg(b), 0) << "and whole it is taken";
  }
}

TEST_F(Registration, FontsGetTheNumbersKeptForTheirNames) {
  // Registered from the highest number down, so the numbers cannot come from the order of the
  // calls.
  EXPECT_EQ(graphics::RegisterFontImage(graphics::images::kGothicFont), 4);
  EXPECT_EQ(graphics::RegisterFontImage(graphics::images::kSansSerifFont), 3);
  EXPECT_EQ(graphics::RegisterFontImage(graphics::images::kSmallFont), 2);
  EXPECT_EQ(graphics::RegisterFontImage(graphics::images::kTriplexFont), 1);
  // Registering one again keeps its number.
  EXPECT_EQ(graphics::RegisterFontImage(graphics::images::kSmallFont), 2);
  EXPECT_EQ(graphics::TakeGraphError(), 0);
}

TEST_F(Registration, OtherFontsTakeThePlacesFiveToTenThenMinus11) {
  static std::vector<Bytes> own(6);  // registered images stay in memory
  for (int k = 0; k < 6; ++k) {
    own[k] = Copy(graphics::images::kSmallFont);
    // Only the name differs from the small font. Under its own name each copy would get that
    // font's number, 2, instead of a new place.
    Rename(own[k], "OWN" + std::to_string(k));
    EXPECT_EQ(graphics::RegisterFontImage(own[k]), 5 + k);
  }
  Bytes seventh = Copy(graphics::images::kSmallFont);
  Rename(seventh, "OWN6");
  // The image itself is sound, so the error is the general one and not kInvalidFont: places 5 to
  // 10 are all taken.
  EXPECT_EQ(graphics::RegisterFontImage(seventh), graphics::kGraphicsError);
  EXPECT_EQ(graphics::TakeGraphError(), graphics::kGraphicsError);
  // The kept places stay free for their fonts.
  EXPECT_EQ(graphics::RegisterFontImage(graphics::images::kTriplexFont), 1);
  EXPECT_EQ(graphics::TakeGraphError(), 0);
}

TEST_F(Registration, DriversAreRefusedWhileGraphicsIsActive) {
  ASSERT_GE(graphics::RegisterDriverImage(graphics::images::kEgaVgaDriver), 0);
  std::int16_t driver = graphics::kDetect, mode = 0;
  graphics::InitGraph(driver, mode, "");
  ASSERT_TRUE(graphics::GraphicsActive());
  // The same image is taken below once graphics is left, so it is the active state that refuses it
  // here, and the error is not kInvalidDriver.
  EXPECT_EQ(graphics::RegisterDriverImage(graphics::images::kHercDriver), graphics::kGraphicsError);
  EXPECT_EQ(graphics::TakeGraphError(), graphics::kGraphicsError);
  graphics::LeaveGraphics();
  EXPECT_GE(graphics::RegisterDriverImage(graphics::images::kHercDriver), 0);
}

TEST_F(Registration, TheFiveDriversGetTheirNumbersInOrder) {
  const std::span<const std::uint8_t> drivers[] = {
      graphics::images::kAttDriver, graphics::images::kCgaDriver, graphics::images::kEgaVgaDriver,
      graphics::images::kHercDriver, graphics::images::kPc3270Driver};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(graphics::RegisterDriverImage(drivers[k]), k);
  // Registering a driver again gives its old number, not the next one.
  EXPECT_EQ(graphics::RegisterDriverImage(graphics::images::kCgaDriver), 1);
}

TEST_F(Registration, ErrorTextsOfTheRegistration) {
  EXPECT_EQ(graphics::GraphErrorText(-4), "Invalid device driver file ()");
  EXPECT_EQ(graphics::GraphErrorText(-11), "Graphics error");
  EXPECT_EQ(graphics::GraphErrorText(-13), "Invalid font file ()");
  // Covers 0 and each code down to -20, so a caller can show the text without first checking that
  // the code has one.
  for (std::int16_t code = -20; code <= 0; ++code) {
    std::string text = graphics::GraphErrorText(code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_LE(text.size(), 255u) << code;
  }
}

}  // namespace
