/*
 * Decides which connections may stay open and gives the accepted ones threads to run on. The table
 * counts live entries apart from stored ones, because an evicted connection stays stored until its
 * owner calls remove(). The pool adds threads only when idle ones cannot cover the queue, and runs
 * a job on the caller's thread once the queue is full.
 */
#include "connection_limits.h"

#include <sys/socket.h>

#include <algorithm>

namespace mb::content {
namespace {

// Kept per thread because a refused job runs on the thread that called enqueue() while workers run
// accepted jobs.
thread_local bool refusingJob = false;

}  // namespace

std::optional<std::uint64_t> ConnectionTable::admit(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  // At a cap of 64, an eviction takes live_ to 63 and the newcomer restores it to 64, though the
  // map may briefly hold 65 entries.
  if (closed_ || (live_ >= max_ && !evictLongestWaiting())) return std::nullopt;
  const std::uint64_t id = next_++;
  entries_.emplace(id, Entry{fd, true, false, Clock::now()});
  ++live_;
  return id;
}

void ConnectionTable::remove(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = entries_.find(id);
  if (found == entries_.end()) return;
  // Eviction has already lowered live_, so an evicted entry must not be subtracted twice.
  if (!found->second.evicted) --live_;
  entries_.erase(found);
}

void ConnectionTable::setWaiting(std::uint64_t id, bool waiting) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = entries_.find(id);
  // Repeating the current state leaves `since` alone, so a connection cannot look newer by
  // announcing the same wait again.
  if (found == entries_.end() || found->second.waiting == waiting) return;
  found->second.waiting = waiting;
  found->second.since = Clock::now();
}

// The fd is still open while it is in the table (its owner removes it before closing), so shutting it
// down here cannot hit a reused descriptor. The owner's wait on it ends at once, and it leaves.
bool ConnectionTable::evictLongestWaiting() {
  auto longest = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    const Entry& entry = it->second;
    if (entry.waiting && !entry.evicted && (longest == entries_.end() || entry.since < longest->second.since))
      longest = it;
  }
  if (longest == entries_.end()) return false;
  ::shutdown(longest->second.fd, SHUT_RDWR);
  longest->second.evicted = true;
  --live_;
  return true;
}

void ConnectionTable::closeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  for (auto& [id, entry] : entries_) ::shutdown(entry.fd, SHUT_RDWR);
}

ConnectionPool::ConnectionPool(int maxThreads) : maxThreads_(std::size_t(std::max(1, maxThreads))) {}

ConnectionPool::~ConnectionPool() { shutdown(); }

bool ConnectionPool::refusing() { return refusingJob; }

void ConnectionPool::enqueue(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (jobs_.size() < maxThreads_) {
      jobs_.push_back(std::move(fn));
      // idle_ still includes a notified thread that has not woken yet, so it is compared with the
      // whole queue. With one idle thread and two quick jobs, the first notifies it (1 >= 1) and
      // the second starts a new thread (1 < 2).
      if (idle_ >= jobs_.size())
        ready_.notify_one();
      else if (threads_.size() < maxThreads_)
        threads_.emplace_back([this] { work(); });
      return;
    }
  }
  // The lock is released by now, so the refused job does not hold up the workers.
  refusingJob = true;
  fn();
  refusingJob = false;
}

void ConnectionPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Taking the threads out lets them be joined without the lock they need to finish, and leaves
    // a second call, such as the destructor's, nothing to join.
    threads.swap(threads_);
  }
  ready_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

// Jobs still queued when the pool stops are run too: each closes its connection.
void ConnectionPool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) return;
    std::function<void()> fn = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    fn();
    lock.lock();
  }
}

}  // namespace mb::content
