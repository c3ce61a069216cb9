// The date seam: a fixed date comes back whole, and letting go gives the clock's date again.
#include "runtime/SystemDate.h"

#include <gtest/gtest.h>

namespace {

void ExpectDate(const runtime::Date& date, int year, int month, int day, int dayOfWeek) {
  EXPECT_EQ(date.year, year);
  EXPECT_EQ(date.month, month);
  EXPECT_EQ(date.day, day);
  EXPECT_EQ(date.dayOfWeek, dayOfWeek);
}

TEST(SystemDate, TheSeamFixesTheDateAndLetsGoAgain) {
  runtime::SetDateForTests(runtime::Date{1991, 3, 3, 0});  // Sunday 3 March 1991
  ExpectDate(runtime::GetDate(), 1991, 3, 3, 0);
  runtime::SetDateForTests(runtime::Date{2000, 2, 29, 2});  // Tuesday 29 February 2000
  ExpectDate(runtime::GetDate(), 2000, 2, 29, 2);

  runtime::SetDateForTests(std::nullopt);
  const runtime::Date today = runtime::GetDate();
  EXPECT_GE(today.year, 2026) << "the clock's year, not a fixed one";
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.month, 12);
  EXPECT_GE(today.day, 1);
  EXPECT_LE(today.day, 31);
  EXPECT_LE(today.dayOfWeek, 6);
}

}  // namespace
