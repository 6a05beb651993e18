// The remote configuration client with no service: the dependency check answers Available and every
// fetch fails, so the compiled defaults stay in force. Main thread only; completions on a later frame.
#pragma once

#include "platform/sdk/remote_config_client.h"

namespace mb::sdk {

class NullRemoteConfig final : public RemoteConfigClient {
 public:
  explicit NullRemoteConfig(std::function<void(std::function<void()>)> post) : RemoteConfigClient(std::move(post)) {}

  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override {
    if (done) done(DependencyStatus::Available);
  }
  void fetch(double, std::function<void(TaskState)> done) override {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    post_([done = std::move(done)] {
      if (done) done(TaskState::Faulted);
    });
  }
};

}  // namespace mb::sdk
