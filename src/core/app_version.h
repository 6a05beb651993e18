// The running app's version text, as the build stamps it ("1.0.0"), and its product name.
#pragma once

namespace mb {

inline constexpr const char* kAppVersion = MEMEBOARD_VERSION;
// The app's display name: reminder titles that carry no text of their own show it.
inline constexpr const char* kProductName = "memeboard";

}  // namespace mb
