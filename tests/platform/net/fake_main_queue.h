// Stands in for the engine's main-thread queue: the HTTP worker posts into it and the test thread drains it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/net/http_client.h"

namespace mb::testing {

class FakeMainQueue {
 public:
  net::Post poster() {
    return [this](std::function<void()> completion) {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(completion));
      changed_.notify_all();
    };
  }

  // Blocks until `count` completions wait in the queue, without running any. False after a generous time-out.
  bool waitForQueued(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return queue_.size() >= count; });
  }

  // Runs the queued completions on the calling thread; returns how many ran.
  size_t drain() {
    std::deque<std::function<void()>> ready;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready.swap(queue_);
    }
    for (auto& completion : ready) completion();
    return ready.size();
  }

  size_t queued() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
};

// Starts one request with `start(done)`, waits until its completion is queued, then drains it on this thread.
// Empty if nothing was queued in time or the completion did not run.
template <class Result, class Start>
std::optional<Result> completeOne(FakeMainQueue& main, Start start) {
  std::optional<Result> result;
  start([&result](Result value) { result = std::move(value); });
  if (main.waitForQueued(1)) main.drain();
  return result;
}

}  // namespace mb::testing
