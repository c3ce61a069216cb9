// The kitty image's payload: the zlib stream inflates to the bytes it was made from, and
// base64 gives the standard vectors.
#include "console/terminal/pictures/Compress.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PictureDecode.h"

namespace {

namespace pictures = console::terminal::pictures;
using testsupport::Inflate;

TEST(Compress, RoundTripsThroughZlib) {
  std::mt19937 gen(1);
  std::vector<std::vector<std::uint8_t>> inputs = {{}, {0}, std::vector<std::uint8_t>(100000, 7)};
  std::vector<std::uint8_t> mixed(70000);
  for (auto& b : mixed) b = static_cast<std::uint8_t>(gen() % 4 == 0 ? gen() : 0);
  inputs.push_back(mixed);
  std::vector<std::uint8_t> all(256);
  for (int k = 0; k < 256; ++k) all[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k);
  inputs.push_back(all);
  for (const auto& input : inputs) {
    std::string z = pictures::ZlibCompress(input);
    std::string back = Inflate(z, input.size());
    EXPECT_EQ(back, std::string(input.begin(), input.end())) << input.size();
  }
  EXPECT_LT(pictures::ZlibCompress(inputs[2]).size(), 1000u) << "runs compress";
}

TEST(Compress, Base64OfTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) EXPECT_EQ(pictures::Base64(plain), encoded);
}

}  // namespace
