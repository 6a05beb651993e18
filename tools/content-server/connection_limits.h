// Bounds on what clients may cost the content server: how many connections are open at once, and how long
// one may take to send its request.
//
// A new connection is never turned away for slow ones: past the cap, the connection that has waited
// longest for its request is shut down to make room (ConnectionTable::admit). Only when every open
// connection is busy answering is the new one refused. Each admitted connection has a thread of its own
// (ConnectionPool), so none waits behind another.
//
// Threading: both classes are used from the accept thread and the connection threads at once; each
// guards its state with its own mutex.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace mb::content {

struct ConnectionLimits {
  int maxConnections = 64;  // open at once
  // To send a whole request, counted from the connect or the previous reply; then the connection closes.
  std::chrono::milliseconds requestTimeout{5000};
  std::chrono::milliseconds writeTimeout{5000};  // without any progress while sending a reply
  int requestsPerConnection = 100;
};

// The open connections, each either waiting for its next request or answering one.
class ConnectionTable {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ConnectionTable(int maxConnections) : max_(std::size_t(maxConnections)) {}

  // Registers a connection, shutting down the longest-waiting one when the table is full. Nothing when
  // every connection is answering, or once closeAll() has run. The fd stays the caller's to close, after
  // remove().
  std::optional<std::uint64_t> admit(int fd);
  void remove(std::uint64_t id);
  // Waiting starts a new wait (for a request); answering ends it.
  void setWaiting(std::uint64_t id, bool waiting);
  // Shuts down every connection and refuses new ones: the server is stopping.
  void closeAll();

 private:
  struct Entry {
    int fd;
    bool waiting;
    bool evicted;
    Clock::time_point since;
  };
  bool evictLongestWaiting();  // with mutex_ held

  const std::size_t max_;
  std::mutex mutex_;
  std::map<std::uint64_t, Entry> entries_;  // guarded by mutex_
  std::size_t live_ = 0;                    // entries not evicted; guarded by mutex_
  std::uint64_t next_ = 1;                  // guarded by mutex_
  bool closed_ = false;                     // guarded by mutex_
};

// httplib's task queue: a thread for each job, reused once it is done, up to maxThreads; past them jobs
// wait, and past a queue as long again a job is run at once with refusing() true, so that its
// connection is closed unanswered.
class ConnectionPool : public httplib::TaskQueue {
 public:
  explicit ConnectionPool(int maxThreads);
  ~ConnectionPool() override;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

  // True on the thread of a job that is refused.
  static bool refusing();

 private:
  void work();

  const std::size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
  std::size_t idle_ = 0;                    // guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::vector<std::thread> threads_;        // guarded by mutex_
};

}  // namespace mb::content
