// A scripted remote configuration client for tests: the test sets the dependency status, the document
// the next fetch brings (or how it fails), and whether the dependency check completes on a thread of its
// own. It records the defaults it was given and how often it was asked to fetch.
// Main thread only, except the dependency check as scripted.
#pragma once

#include <optional>
#include <thread>

#include "platform/sdk/remote_config_client.h"

namespace mb::sdk {

struct ScriptedFetch {
  TaskState state = TaskState::Completed;
  LastFetchStatus status = LastFetchStatus::Success;
  FetchFailureReason reason = FetchFailureReason::Invalid;
  ConfigValues document;  // for a successful fetch
  int64_t fetchTimeMs = 1'700'000'000'000;
  int64_t throttledEndTimeMs = 0;
};

class ScriptedRemoteConfig final : public RemoteConfigClient {
 public:
  explicit ScriptedRemoteConfig(std::function<void(std::function<void()>)> post)
      : RemoteConfigClient(std::move(post)) {}
  ~ScriptedRemoteConfig() override {
    if (checker_.joinable()) checker_.join();
  }

  DependencyStatus dependencyStatus = DependencyStatus::Available;
  bool checkOnOwnThread = false;
  ScriptedFetch nextFetch;
  int fetches = 0;
  double lastCacheExpiration = -1;

  // Waits for a dependency check running on its own thread.
  void joinChecker() {
    if (checker_.joinable()) checker_.join();
  }

  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override {
    auto status = dependencyStatus;
    if (!checkOnOwnThread) {
      if (done) done(status);
      return;
    }
    joinChecker();
    checker_ = std::thread([done = std::move(done), status] {
      if (done) done(status);
    });
  }

  void fetch(double cacheExpirationSeconds, std::function<void(TaskState)> done) override {
    ++fetches;
    lastCacheExpiration = cacheExpirationSeconds;
    auto script = nextFetch;
    post_([this, script, done = std::move(done)] {
      if (script.status == LastFetchStatus::Success)
        fetched(script.document, script.fetchTimeMs);
      info_.lastFetchStatus = script.status;
      info_.lastFetchFailureReason = script.reason;
      info_.throttledEndTimeMs = script.throttledEndTimeMs;
      if (done) done(script.state);
    });
  }

 private:
  std::thread checker_;
};

}  // namespace mb::sdk
