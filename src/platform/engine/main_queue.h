// Work handed to the main thread from other threads (HTTP, decoders). post() is thread-safe;
// drain() runs on the main thread at the start of each frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace mb::engine {

class MainQueue {
 public:
  void post(std::function<void()> work);
  // Runs everything posted so far; work posted while draining waits for the next drain.
  size_t drain();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> work_;
};

}  // namespace mb::engine
