#include "runtime/SystemDate.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(SystemDate, TheSeamFixesTheDateAndLetsGoAgain) {
  runtime::SetDateForTests(runtime::Date{1991, 3, 3, 0});
  runtime::Date fixed = runtime::GetDate();
  EXPECT_EQ(fixed.year, 1991);
  EXPECT_EQ(fixed.day, 3);
  EXPECT_EQ(fixed.dayOfWeek, 0);
  runtime::SetDateForTests(std::nullopt);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  runtime::Date today = runtime::GetDate();
  EXPECT_EQ(today.year, local.tm_year + 1900);
  EXPECT_EQ(today.dayOfWeek, local.tm_wday);
}

}  // namespace
