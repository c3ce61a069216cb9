// The system date: the clock's local date, the same day that date(1) gives in the same time zone,
// and the seam that fixes a date for the programs' tests.
#include "runtime/SystemDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

std::string DateOf(const runtime::Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %d", date.year, date.month, date.day,
                date.dayOfWeek);
  return text;
}

// Today as date(1) tells it (year-month-day and the day of the week, 0 Sunday): another
// program's reading of the clock and the time zone.
std::string DateCommand() {
  std::FILE* pipe = popen("date '+%Y-%m-%d %w'", "r");
  if (pipe == nullptr) return "popen failed";
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string text = read ? line : "no output";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// GetDate against the date command read just before and just after it; midnight may pass
// between two readings, so either will do.
void ExpectTheClocksDate() {
  const std::string before = DateCommand();
  const std::string ours = DateOf(runtime::GetDate());
  const std::string after = DateCommand();
  if (ours != before) {
    EXPECT_EQ(ours, after) << "date(1) said " << before << " before";
  }
}

// A time zone for the whole process (the date command inherits it), put back afterwards.
class InTimeZone : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    hadTz_ = std::getenv("TZ") != nullptr;
    setenv("TZ", GetParam(), 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool hadTz_ = false;
};

// Fourteen hours east and twelve west of Greenwich (POSIX zones, no tz database needed): for most
// of every day one of them is on another date than UTC, so a reading of UTC, of a fixed date or
// of the wrong field fails in one of the rows.
TEST_P(InTimeZone, TheClocksDateIsTodayAsTheDateCommandGivesIt) {
  runtime::SetDateForTests(std::nullopt);
  ExpectTheClocksDate();
}

TEST_P(InTimeZone, TheDayOfTheWeekIsTheCalendarsDay) {
  runtime::SetDateForTests(std::nullopt);
  const runtime::Date today = runtime::GetDate();
  const std::chrono::year_month_day ymd{
      std::chrono::year(today.year), std::chrono::month(today.month), std::chrono::day(today.day)};
  ASSERT_TRUE(ymd.ok()) << DateOf(today);
  EXPECT_EQ(today.dayOfWeek, std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
}

INSTANTIATE_TEST_SUITE_P(Zones, InTimeZone, ::testing::Values("UTC0", "EAST-14", "WEST+12"),
                         [](const auto& info) {
                           const std::string zone = info.param;
                           return zone == "UTC0"   ? std::string("Utc")
                                  : zone[0] == 'E' ? std::string("FourteenHoursEast")
                                                   : std::string("TwelveHoursWest");
                         });

TEST(SystemDate, TheSeamFixesTheDateAndLetsGoAgain) {
  runtime::SetDateForTests(runtime::Date{1991, 3, 3, 0});  // Sunday 3 March 1991
  EXPECT_EQ(DateOf(runtime::GetDate()), "1991-03-03 0");
  runtime::SetDateForTests(runtime::Date{2000, 2, 29, 2});  // Tuesday 29 February 2000
  EXPECT_EQ(DateOf(runtime::GetDate()), "2000-02-29 2");

  runtime::SetDateForTests(std::nullopt);
  ExpectTheClocksDate();
}

}  // namespace
