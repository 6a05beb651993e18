// A clean process-wide environment for one app test: quiet stderr, the compiled-in remote values, and
// installed with core's service scope a temp app data folder, an in-memory preference store, empty
// settings and built-in resources from a folder of the test's choice (with stand-in loaders). Restores
// the defaults when it goes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/remote_values.h"
#include "core/services.h"
#include "platform/store/prefs.h"
#include "platform/store/resources.h"
#include "platform/store/settings.h"
#include "support/testing.h"

namespace mb::testing {

class AppEnvironment {
 public:
  // Resources come from `resourceRoot`; empty: a fresh, empty folder the test fills with addResource.
  explicit AppEnvironment(std::filesystem::path resourceRoot = {});
  ~AppEnvironment();
  AppEnvironment(const AppEnvironment&) = delete;
  AppEnvironment& operator=(const AppEnvironment&) = delete;

  const std::filesystem::path& dataDir() const { return data_.path(); }
  const std::filesystem::path& resourceRoot() const { return resourceRoot_; }
  // Writes a file under the resource root ("memeData_online.json", "Sound/a.wav").
  void addResource(const std::string& relativePath, const std::string& content) const;

  // Lines logged since the environment was made.
  std::vector<std::string> logLines() const;

 private:
  TempDir data_;
  TempDir resources_;
  std::filesystem::path resourceRoot_;
  store::Resources resourceStore_{resourceRoot_};
  store::Prefs prefs_ = store::Prefs::inMemory();
  store::Settings settings_;
  core::ServiceScope services_{
      core::servicesWith({.prefs = &prefs_, .settings = &settings_, .resources = &resourceStore_,
                          .dataDir = data_.path()})};
  core::RemoteValuesScope remoteValues_;
  size_t logMark_;
};

// Default sounds go into a sound theme under `folder`, and gsettings always fails, so no test touches the
// desktop's own sounds. It stays installed after the folder goes (later writes fail).
void sandboxDesktopSounds(const std::filesystem::path& folder);

// The app's own assets folder.
std::filesystem::path appAssets();

}  // namespace mb::testing
