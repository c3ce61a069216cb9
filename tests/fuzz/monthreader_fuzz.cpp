// libFuzzer entry: any bytes as a month file. A disagreement with the rules is a crash.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/MonthReaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string finding = fuzzcheck::CheckMonthReader(data, size);
  if (!finding.empty()) {
    std::fprintf(stderr, "month reader: %s\n", finding.c_str());
    std::abort();
  }
  return 0;
}
