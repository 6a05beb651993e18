// The outside facilities the sound components run on. The app installs them at start, tests in their
// fixtures; each must outlive every component that uses it (destroy the engine first).
// Main thread only.
#pragma once

namespace mb {

namespace audio {
class System;
}
namespace net {
class HttpClient;
}
class SoundOutput;

struct SoundServices {
  audio::System* audio = nullptr;   // AudioSource components make their sources here; none: they stay silent
  net::HttpClient* http = nullptr;  // sound downloads; none: every download fails
  SoundOutput* output = nullptr;    // the user's sound settings; none: they cannot be changed
};

SoundServices& soundServices();

}  // namespace mb
