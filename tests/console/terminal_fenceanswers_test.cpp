// The crash path's count of the fence's answers in raw input: answers among keys and other
// answers, answers split between reads, and what only looks like one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/FenceAnswers.h"

namespace console::terminal {
namespace {

struct FenceCase {
  const char* name;
  std::vector<std::string> reads;  // the input as the reads brought it
  int answers;
};

int CountOver(const std::vector<std::string>& reads) {
  FenceScan scan = FenceScan::kNone;
  int answers = 0;
  for (const std::string& read : reads) answers += CountFenceAnswers(read, scan);
  return answers;
}

class FenceAnswers : public ::testing::TestWithParam<FenceCase> {};

TEST_P(FenceAnswers, AreCountedOnceEach) {
  EXPECT_EQ(CountOver(GetParam().reads), GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(
    Input, FenceAnswers,
    ::testing::Values(FenceCase{"nothing", {""}, 0}, FenceCase{"oneAnswer", {"\x1b[?62;4c"}, 1},
                      FenceCase{"anAnswerWithoutParameters", {"\x1b[?c"}, 1},
                      FenceCase{"twoAnswersInOneRead", {"\x1b[?62;4c\x1b[?1;2c"}, 2},
                      FenceCase{"amongOtherAnswers", {"\x1b[?7;1$y\x1b[?1u\x1b[?6;4R\x1b[?62c"}, 1},
                      FenceCase{"amongKeys",
                                {"ab\x1b[A\x1b[?62c\x1b"
                                 "c"},
                                1},
                      FenceCase{"splitAfterEsc", {"\x1b", "[?62c"}, 1},
                      FenceCase{"splitAfterTheQuestionMark", {"\x1b[?", "62c"}, 1},
                      FenceCase{"splitInTheParameters", {"\x1b[?6", "2;4", "c"}, 1},
                      FenceCase{"theQuestionItself", {"\x1b[c"}, 0},
                      FenceCase{"aModeReport", {"\x1b[?1036;2$y"}, 0},
                      FenceCase{"aCursorPlace", {"\x1b[?1;4R"}, 0},
                      FenceCase{"brokenByAnotherByte", {"\x1b[?62x c"}, 0},
                      FenceCase{"anEscRestartsTheScan", {"\x1b[?6\x1b[?62c"}, 1},
                      FenceCase{"anSs3Key", {"\x1bOc"}, 0}, FenceCase{"aTypedC", {"?c"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Wherever a read ends in the stream, the count is the same.
TEST(FenceAnswers, DoNotDependOnWhereAReadEnds) {
  const std::string stream = "x\x1b[?7;2$y\x1b[?62;4c\x1b[?6;4R\x1b[A\x1b[?1;2c";
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(CountOver({stream.substr(0, cut), stream.substr(cut)}), 2);
  }
}

}  // namespace
}  // namespace console::terminal
