#pragma once
// The system date, read through a seam that tests can set.
#include <cstdint>
#include <optional>

namespace runtime {

struct Date {
  std::uint16_t year;
  std::uint16_t month;      // 1..12
  std::uint16_t day;        // 1..31
  std::uint16_t dayOfWeek;  // 0 Sunday .. 6 Saturday
};

// Today's local date, or the date set by SetDateForTests.
Date GetDate();

// Fixes the date GetDate gives; std::nullopt goes back to the clock.
void SetDateForTests(std::optional<Date> date);

}  // namespace runtime
