// Keeps slow or numerous clients from holding the content server hostage: each request head must
// arrive within a deadline, or the connection is shut down; connections past a cap are shut down at once
// instead of queueing behind the ones being served.
//
// httplib hands out no socket of a connection, so the guard finds them itself: the connected sockets of
// this process (listed in /proc/self/fd) whose local port is the server's. It looks when a connection is accepted (from the
// server's task queue, which it supplies) and on a watchdog thread every 100 ms.
//
// Threading: install() before the server starts; headArrived() and replied() from request threads. The
// list of connections is guarded by a mutex; the watchdog stops in the destructor.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace mb::content {

struct ConnectionLimits {
  int threads = 32;                             // connections served at once
  int maxConnections = 128;                     // served and waiting; past it a new one is shut down
  std::chrono::milliseconds headTimeout{2000};  // to send a request head, from connect or the last reply
};

class ConnectionGuard {
 public:
  explicit ConnectionGuard(ConnectionLimits limits);
  ~ConnectionGuard();
  ConnectionGuard(const ConnectionGuard&) = delete;
  ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  // Gives the server its task queue; `listeningPort` is set once the server is bound.
  void install(httplib::Server& server);
  void setListeningPort(int port);

  // From a pre-routing handler: the head of the request from this peer port is in.
  void headArrived(int peerPort);
  // From the logger, after a reply: the peer's next head has a new deadline.
  void replied(int peerPort);

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int fd;
    Clock::time_point deadline;
  };

  // Registers sockets accepted since the last look and forgets closed ones; shuts down those past the
  // cap. Called with mutex_ held.
  void scan();
  void expire();
  void watch();

  const ConnectionLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  int listeningPort_ = -1;                  // guarded by mutex_
  std::map<int, Connection> connections_;  // by peer port; guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::thread watchdog_;
};

}  // namespace mb::content
