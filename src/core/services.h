// The outside facilities the app runs on, built once by the program and installed for its run with a
// ServiceScope; tests install theirs with the same scope. Each must outlive every component that uses
// it (destroy the engine first). What is not installed falls back to a neutral stand-in: no audio system
// (sources stay silent), no HTTP client (every download fails), the process's fallback preference store
// and settings, the os backend chosen at start (os::selectBackend; the desktop's until then), the
// process's built-in resources. Main thread only.
#pragma once

namespace mb {
namespace audio {
class System;
}
namespace net {
class HttpClient;
}
namespace os {
class Backend;
}
namespace store {
class Prefs;
class Resources;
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
  os::Backend* os = nullptr;  // the platform's services (os.h), also the notification scheduler
  store::Resources* resources = nullptr;  // the built-in resources and their loaders
  // The sdk backends (ad network, remote configuration, analytics sinks, consent) join here.
};

// What is installed now.
const Services& services();

// What is installed now, with the fields `more` sets in place of the installed ones: the services of a
// scope that adds to the outer one.
Services servicesWith(const Services& more);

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
