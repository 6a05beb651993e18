// One accepted connection as httplib's Stream: plain TCP or TLS (OpenSSL) on a non-blocking socket, with
// every wait bounded, so a client that sends its request a byte at a time cannot hold the connection past
// its request deadline.
//
// Threading: used by the one thread serving the connection.
#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "connection_limits.h"

namespace mb::content {

class ConnectionStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // tls is null for plain TCP. The socket stays the caller's to close.
  ConnectionStream(int fd, SSL_CTX* tls, const ConnectionLimits& limits, ConnectionTable& table, std::uint64_t id);
  ~ConnectionStream() override;
  ConnectionStream(const ConnectionStream&) = delete;
  ConnectionStream& operator=(const ConnectionStream&) = delete;

  // Starts the wait for the next request: the deadline is the request time-out from now. The first time,
  // this includes the TLS handshake. False when the client sent nothing in time or went away.
  bool awaitRequest();
  // Ends the TLS session politely, without waiting on the client.
  void finish();

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_; }

 private:
  enum class Io { Done, WantRead, WantWrite, Closed };
  // Waits for the socket to be ready for `io` until `deadline`; false when it is not by then.
  bool waitFor(Io io, Clock::time_point deadline) const;
  bool handshake();
  Io receive(ssize_t& got);
  Io send(const char* ptr, size_t size, ssize_t& sent);
  bool fill();

  const int fd_;
  SSL* ssl_ = nullptr;
  const ConnectionLimits& limits_;
  ConnectionTable& table_;
  const std::uint64_t id_;
  Clock::time_point deadline_{};
  bool handshaken_ = false;
  bool answering_ = false;
  char buffer_[4096];
  size_t start_ = 0, end_ = 0;  // the unread part of buffer_
};

}  // namespace mb::content
