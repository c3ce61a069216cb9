/*
 * Hands out a date held for tests, or else reads the clock on each call.
 */
#include "runtime/SystemDate.h"

#include <ctime>

namespace runtime {
namespace {
std::optional<Date> fixedDate;
}

Date GetDate() {
  if (fixedDate) return *fixedDate;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A tm counts years from 1900 and months from 0, so 91 and 0 become 1991 and 1.
  return Date{static_cast<std::uint16_t>(local.tm_year + 1900),
              static_cast<std::uint16_t>(local.tm_mon + 1),
              static_cast<std::uint16_t>(local.tm_mday), static_cast<std::uint16_t>(local.tm_wday)};
}

void SetDateForTests(std::optional<Date> date) {
  fixedDate = date;
}

}  // namespace runtime
