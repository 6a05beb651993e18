// The outside facilities the app runs on, built once by the program and installed for its run with a
// ServiceScope; tests install theirs with the same scope. Each must outlive every component that uses
// it (destroy the engine first). What is not installed falls back to a neutral stand-in: no audio system
// (sources stay silent), no HTTP client (every download fails), the process's fallback preference store
// and settings, the os backend chosen at start (os::selectBackend; the desktop's until then), the
// process's built-in resources, the standard folders, watched launches, the network as the system sees
// it, no clipboard, failed writes only logged, the null sdk backends, no consent module. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/sdk_services.h"
#include "platform/store/result.h"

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
namespace sdk::consent {
class ConsentModule;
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
  std::filesystem::path dataDir = {};    // the app data folder; empty: the standard one (store/files.h)
  std::filesystem::path downloads = {};  // the desktop's public download folder; empty: the XDG one
  // How the desktop starts its helper programs (os/desktop/launch.h); empty: watched launches.
  std::function<store::Status(const std::vector<std::string>& argv)> launcher = {};
  std::optional<bool> reachable = {};  // the network forced on or off (net/reachability.h); none: as probed
  std::function<store::Status(const std::string& text)> clipboard = {};  // the window's; none: no copying
  std::function<void(const std::string& error)> writeFailures = {};    // told of failed writes of user state
  sdk::SdkServices sdk = {};                       // each one left out: its null backend
  sdk::consent::ConsentModule* consent = nullptr;  // none: the status stays unknown
};

// The neutral stand-ins: what is installed while no scope is.
bool atDefaults(const Services& services);

// What is installed now. The network's override is read live: the automation's "network on|off" sets it
// during a run (net::setReachabilityOverride).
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
