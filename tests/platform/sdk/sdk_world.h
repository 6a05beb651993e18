// An engine on a virtual clock with an HTTP client whose completions reach the engine's queue, and a
// loopback server for the sdk backends to talk to.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/engine.h"
#include "platform/engine/runtime.h"
#include "platform/net/http_client.h"

namespace mb::testing {

class SdkWorld {
 public:
  SdkWorld() {
    http_ = std::make_unique<net::HttpClient>([this](std::function<void()> work) {
      engine_->mainQueue().post(std::move(work));
      std::lock_guard lock(mutex_);
      ++posted_;
      changed_.notify_all();
    });
  }
  ~SdkWorld() {
    http_.reset();
    engine_.reset();
  }

  engine::Engine& engine() { return *engine_; }
  net::HttpClient& http() { return *http_; }
  net::Post post() {
    return [this](std::function<void()> work) { engine_->mainQueue().post(std::move(work)); };
  }
  void frames(int n) { runner_.frames(n); }
  void seconds(double s) { runner_.seconds(s); }

  // Steps frames until `done` holds, waiting for HTTP completions in between; false after 30 s of real time.
  bool runUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      frames(1);
      if (done()) return true;
      std::unique_lock lock(mutex_);
      const uint64_t seen = posted_;
      if (engine_->mainQueue().pending() == 0)
        changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return posted_ != seen; });
    }
    return false;
  }

 private:
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
  engine::VirtualClockRunner runner_{*engine_};
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t posted_ = 0;
  std::unique_ptr<net::HttpClient> http_;
};

}  // namespace mb::testing
