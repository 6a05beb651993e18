/*
 * Collects closures under a mutex and runs them in posting order on the draining thread.
 */
#include "platform/engine/main_queue.h"

namespace mb::engine {

void MainQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  work_.push_back(std::move(work));
}

size_t MainQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    // Swapping lets the work run unlocked, so a closure may itself call post without deadlock.
    std::lock_guard lock(mutex_);
    batch.swap(work_);
  }
  for (auto& w : batch) w();
  return batch.size();
}

size_t MainQueue::pending() const {
  std::lock_guard lock(mutex_);
  return work_.size();
}

}  // namespace mb::engine
