// The outside facilities the app runs on, built once by the program and installed for its run with a
// ServiceScope; tests install theirs with the same scope. Each must outlive every component that uses
// it (destroy the engine first). What is not installed falls back to a neutral stand-in: no audio system
// (sources stay silent), no HTTP client (every download fails), the process's fallback preference store
// and settings. Main thread only.
#pragma once

namespace mb {
namespace audio {
class System;
}
namespace net {
class HttpClient;
}
namespace store {
class Prefs;
class Settings;
}  // namespace store
class SoundOutput;
}  // namespace mb

namespace mb::core {

struct Services {
  audio::System* audio = nullptr;
  net::HttpClient* http = nullptr;
  SoundOutput* output = nullptr;  // the user's sound settings (playback); none: they cannot be changed
  store::Prefs* prefs = nullptr;
  store::Settings* settings = nullptr;
  // The sdk backends (ad network, remote configuration, analytics sinks, consent) join here.
};

// What is installed now.
const Services& services();

// Installs `services` for its lifetime, then puts back what was installed before. Scopes nest.
class ServiceScope {
 public:
  explicit ServiceScope(const Services& services);
  ~ServiceScope();
  ServiceScope(const ServiceScope&) = delete;
  ServiceScope& operator=(const ServiceScope&) = delete;

 private:
  Services previous_;
};

}  // namespace mb::core
