// The kitty image's payload, for what our code adds to zlib and base64: the stream is made at the
// fastest level, trimmed to its last byte (the buffer is sized for the worst case), whole for
// bytes that do not compress; base64 gives the standard vectors and takes bytes above 127 as
// unsigned.
#include "console/terminal/pictures/Compress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/PictureDecode.h"

namespace {

namespace pictures = console::terminal::pictures;
using testsupport::FromBase64;
using testsupport::Inflate;

using Bytes = std::vector<std::uint8_t>;

// Adler-32 as the zlib format defines it (RFC 1950), written out here rather than taken from
// the library under the code.
std::uint32_t Adler32(const Bytes& bytes) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

std::uint32_t LastFourBytes(const std::string& z) {
  std::uint32_t value = 0;
  for (std::size_t k = z.size() - 4; k < z.size(); ++k)
    value = value << 8 | static_cast<std::uint8_t>(z[k]);
  return value;
}

Bytes RandomBytes(std::size_t count) {
  std::mt19937 gen(1);
  Bytes bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(gen());
  return bytes;
}

// A picture as the setup screen sends it: 640 x 480 RGB, black but for a few rows of text.
Bytes ScreenLikePicture() {
  Bytes rgb(640 * 480 * 3, 0);
  for (std::size_t row = 200; row < 216; ++row)
    for (std::size_t x = 100; x < 540; x += 3) rgb[(row * 640 + x) * 3 + 1] = 0xAA;
  return rgb;
}

struct StreamCase {
  const char* name;
  Bytes bytes;
};

class ZlibStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ZlibStream, IsOneWholeStreamAtTheDefaultLevelAndNothingAfterIt) {
  const Bytes& input = GetParam().bytes;
  const std::string z = pictures::ZlibCompress(input).value_or("");
  ASSERT_GE(z.size(), 6u);
  EXPECT_EQ(static_cast<std::uint8_t>(z[0]), 0x78) << "deflate, 32 KiB window";
  EXPECT_EQ(static_cast<std::uint8_t>(z[1]) >> 6, 2) << "the level flag says the default";
  EXPECT_EQ(LastFourBytes(z), Adler32(input)) << "the stream ends at the buffer's end";
  EXPECT_EQ(Inflate(z, input.size()), std::string(input.begin(), input.end()));
}

Bytes AllByteValues() {
  Bytes bytes(256);
  for (int k = 0; k < 256; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(Inputs, ZlibStream,
                         ::testing::Values(StreamCase{"Empty", {}}, StreamCase{"OneZero", {0}},
                                           StreamCase{"EveryByteValue", AllByteValues()},
                                           StreamCase{"RandomBytesThatDoNotCompress",
                                                      RandomBytes(100000)},
                                           StreamCase{"AScreenLikePicture", ScreenLikePicture()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZlibCompress, AMostlyBlackScreenCompressesToAFewKilobytes) {
  const Bytes rgb = ScreenLikePicture();
  EXPECT_LT(pictures::ZlibCompress(rgb).value_or(std::string(rgb.size(), '\0')).size(),
            rgb.size() / 100);
}

struct Base64Case {
  const char* name;
  std::string plain;
  const char* encoded;
};

class Base64Vector : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Vector, EncodesAsTheStandardSays) {
  EXPECT_EQ(pictures::Base64(GetParam().plain), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Base64Vector,
    ::testing::Values(Base64Case{"Empty", "", ""}, Base64Case{"OneByte", "f", "Zg=="},
                      Base64Case{"TwoBytes", "fo", "Zm8="}, Base64Case{"ThreeBytes", "foo", "Zm9v"},
                      Base64Case{"SixBytes", "foobar", "Zm9vYmFy"},
                      Base64Case{"BytesAbove127", "\xff\xfe\xfd\x80", "//79gA=="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Base64, EveryByteValueComesBack) {
  const Bytes all = AllByteValues();
  const std::string bytes(all.begin(), all.end());
  EXPECT_EQ(FromBase64(pictures::Base64(bytes)), bytes);
}

}  // namespace
