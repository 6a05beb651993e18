/*
 * Keeps a map from peer port to descriptor and deadline, and cuts off connections whose deadline
 * passes. scan() brings the map in line with the process's open sockets, and expire() acts on the
 * deadlines; both need mutex_ held. The watchdog runs the two in turn, while the task queue runs
 * scan() alone at each accept. headArrived() suspends a deadline and replied() starts a new one.
 * Sockets are shut down here but not closed, so a blocked reader wakes and the connection's owner
 * still does the closing.
 */
#include "connection_guard.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

namespace mb::content {
namespace {

// Bounds how late a passed deadline is noticed: a 2000 ms head timeout takes effect about 2100 ms
// after the connection is registered at the latest, scheduling aside.
constexpr auto kWatchStep = std::chrono::milliseconds(100);

// Other address families give -1, which matches no real listening port, so a Unix socket is passed
// over.
int portOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
  return -1;
}

// The peer port of fd when it is a connected socket on localPort; -1 otherwise.
int peerPortOn(int fd, int localPort) {
  // Files and pipes share the descriptor list with sockets, so they are dropped before the socket
  // calls.
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return -1;
  sockaddr_storage local{}, peer{};
  socklen_t localLength = sizeof local, peerLength = sizeof peer;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 || portOf(local) != localPort)
    return -1;
  // The listening socket has the same local port but no peer, so this call fails for it and keeps
  // it out of the map.
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) return -1;
  return portOf(peer);
}

// The descriptors open in this process, from /proc/self/fd.
std::vector<int> openFds() {
  std::vector<int> fds;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
    int fd = -1;
    const std::string name = it->path().filename().string();
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec == std::errc()) fds.push_back(fd);
  }
  return fds;
}

// httplib's thread pool, calling `accepted` on the accepting thread before each connection queues.
class WatchedPool : public httplib::TaskQueue {
 public:
  WatchedPool(int threads, std::function<void()> accepted) : accepted_(std::move(accepted)) {
    // Workers start in the constructor body, once the mutex, condition and queue they use have
    // been built.
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  }

  void enqueue(std::function<void()> fn) override {
    // Runs before the pool's lock is taken, so the guard's mutex and the pool's are never held
    // together here, and a connection's deadline runs while it is still queued.
    accepted_();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(fn));
    }
    ready_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        // An empty queue after the wait means the pool is stopping. Testing the queue rather than
        // stopping_ lets jobs already queued run before the threads leave.
        if (jobs_.empty()) return;
        fn = std::move(jobs_.front());
        jobs_.pop_front();
      }
      fn();
    }
  }

  std::function<void()> accepted_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

ConnectionGuard::ConnectionGuard(ConnectionLimits limits) : limits_(limits) {
  watchdog_ = std::thread([this] { watch(); });
}

ConnectionGuard::~ConnectionGuard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  watchdog_.join();
}

void ConnectionGuard::install(httplib::Server& server) {
  // httplib owns and deletes the pool. The callbacks hold a pointer to this guard, so the guard
  // must outlive the server's run.
  server.new_task_queue = [this] {
    return new WatchedPool(limits_.threads, [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      scan();
    });
  };
}

void ConnectionGuard::setListeningPort(int port) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeningPort_ = port;
}

void ConnectionGuard::headArrived(int peerPort) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A port that is not in the map is ignored. The maximum time point means no deadline, so a slow
  // handler or a long reply is not cut off.
  if (auto found = connections_.find(peerPort); found != connections_.end())
    found->second.deadline = Clock::time_point::max();
}

void ConnectionGuard::replied(int peerPort) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto found = connections_.find(peerPort); found != connections_.end())
    found->second.deadline = Clock::now() + limits_.headTimeout;
}

void ConnectionGuard::scan() {
  if (listeningPort_ < 0) return;
  std::set<int> open;
  const Clock::time_point now = Clock::now();
  for (const int fd : openFds()) {
    const int peer = peerPortOn(fd, listeningPort_);
    if (peer < 0) continue;
    open.insert(peer);
    // A new peer, or a known peer port that now sits on another descriptor, counts as a new
    // connection and gets a fresh deadline. The same port on the same descriptor keeps the
    // deadline it has, or every scan would extend it.
    auto [entry, added] = connections_.try_emplace(peer, Connection{fd, now + limits_.headTimeout});
    if (!added && entry->second.fd == fd) continue;
    entry->second = {fd, now + limits_.headTimeout};
    // The new entry is already counted: with a cap of 128, the 129th is shut down. It stays in the
    // map with no deadline until a scan finds its descriptor gone, so expire() passes over it.
    if (int(connections_.size()) > limits_.maxConnections) {
      ::shutdown(fd, SHUT_RDWR);
      entry->second.deadline = Clock::time_point::max();
    }
  }
  std::erase_if(connections_, [&](const auto& item) { return open.count(item.first) == 0; });
}

void ConnectionGuard::expire() {
  const Clock::time_point now = Clock::now();
  for (auto& [peer, connection] : connections_) {
    if (connection.deadline > now) continue;
    // The fd may have been closed and reused since the last look: shut it only if it is still this peer.
    if (peerPortOn(connection.fd, listeningPort_) == peer) ::shutdown(connection.fd, SHUT_RDWR);
    // Clearing the deadline makes this a single shutdown, even if the owner takes several steps to
    // close the descriptor.
    connection.deadline = Clock::time_point::max();
  }
}

void ConnectionGuard::watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // The wait releases the mutex, which lets request threads update deadlines. No predicate is
    // needed: an early wake-up only brings the next look forward, and stopping_ is read again
    // under the lock.
    wake_.wait_for(lock, kWatchStep);
    scan();
    expire();
  }
}

}  // namespace mb::content
