#pragma once
// The extended keys the dataentry tests type most, as ReadKey gives them: 0, then the scan code.
#include <string>

#include "console/Keys.h"
#include "tests/support/DataentryHarness.h"

namespace testsupport {

inline const std::string kF1 = Ext(console::keys::kF1), kF2 = Ext(console::keys::kF2),
                         kF3 = Ext(console::keys::kF3), kF10 = Ext(console::keys::kF10);
inline const std::string kUp = Ext(console::keys::kUp), kDown = Ext(console::keys::kDown),
                         kLeft = Ext(console::keys::kLeft), kRight = Ext(console::keys::kRight);
inline const std::string kHome = Ext(console::keys::kHome), kEnd = Ext(console::keys::kEnd),
                         kPgUp = Ext(console::keys::kPgUp), kPgDn = Ext(console::keys::kPgDn);

}  // namespace testsupport
