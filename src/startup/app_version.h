// The running app's version text, as the build stamps it ("1.0.0").
#pragma once

namespace mb {

inline constexpr const char* kAppVersion = MEMEBOARD_VERSION;

}  // namespace mb
