#pragma once
// Whether this build runs under the address sanitizer, for the few tests it cannot serve: it
// reserves more address space than a small limit allows, ends the program on a new it cannot
// serve instead of throwing std::bad_alloc, and opens descriptors of its own.

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace testsupport
