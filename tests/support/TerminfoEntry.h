#pragma once
// What the installed terminfo database holds, read directly, for tests that check tables copied
// from it against the entries themselves.
#include <optional>
#include <string>

namespace testsupport {

// A string capability of a terminal type's entry (kdch1, kent, ...) as its bytes, padding
// included; nothing when there is no entry or the entry has no such capability.
std::optional<std::string> TerminfoString(const char* term, const char* capability);

}  // namespace testsupport
