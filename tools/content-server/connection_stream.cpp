/*
 * Turns non-blocking socket and OpenSSL calls into bounded blocking ones. receive() and send()
 * make one attempt and report what the connection needs next; their callers pass that to waitFor()
 * and try again. awaitRequest() must come before each request, since it sets the deadline that
 * every later read shares. read() then drains buffer_ and refills it when empty, and the first
 * write() marks the connection as answering in the table. finish() belongs before the caller
 * closes the socket.
 */
#include "connection_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mb::content {
namespace {

// For an address that is neither IPv4 nor IPv6, ip becomes empty and port keeps its value.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
  }
  ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(int fd, SSL_CTX* tls, const ConnectionLimits& limits, ConnectionTable& table,
                                   std::uint64_t id)
    : fd_(fd), limits_(limits), table_(table), id_(id) {
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  if (tls) {
    // If this fails, ssl_ stays null while handshaken_ is false, so handshake() ends the
    // connection instead of falling back to plain TCP.
    ssl_ = SSL_new(tls);
    if (ssl_) SSL_set_fd(ssl_, fd_);
  }
  handshaken_ = !tls;
}

ConnectionStream::~ConnectionStream() {
  if (ssl_) SSL_free(ssl_);
}

bool ConnectionStream::waitFor(Io io, Clock::time_point deadline) const {
  pollfd one{fd_, short(io == Io::WantWrite ? POLLOUT : POLLIN), 0};
  for (;;) {
    // Recomputed on every pass, so an interrupted poll does not extend the deadline. A remainder
    // under 1 ms rounds down to zero and counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // The cap keeps the value within int; a wait of 150 s becomes polls of 60, 60 and 30 s.
    const int ready = ::poll(&one, 1, int(std::min<long long>(left, 60'000)));
    // A hang-up or socket error also counts as ready; the next receive or send then reports it.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool ConnectionStream::awaitRequest() {
  // Set before the handshake, so a client that stalls there can also be evicted to make room.
  table_.setWaiting(id_, true);
  answering_ = false;
  deadline_ = Clock::now() + limits_.requestTimeout;
  if (!handshaken_ && !handshake()) return false;
  // Bytes of a following request may already be in buffer_ or inside OpenSSL. They have left the
  // kernel, so poll would not report them, and fill() would discard those in buffer_.
  if (start_ < end_ || (ssl_ && SSL_pending(ssl_) > 0)) return true;
  return fill();
}

bool ConnectionStream::handshake() {
  if (!ssl_) return false;
  for (;;) {
    const int result = SSL_accept(ssl_);
    if (result == 1) return handshaken_ = true;
    const int error = SSL_get_error(ssl_, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
    // TLS may need either direction at any step, so the wait follows what OpenSSL asks for.
    if (!waitFor(error == SSL_ERROR_WANT_READ ? Io::WantRead : Io::WantWrite, deadline_)) return false;
  }
}

ConnectionStream::Io ConnectionStream::receive(ssize_t& got) {
  if (!ssl_) {
    got = ::recv(fd_, buffer_, sizeof buffer_, 0);
    if (got > 0) return Io::Done;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Io::WantRead;
    return Io::Closed;
  }
  const int result = SSL_read(ssl_, buffer_, int(sizeof buffer_));
  got = result;
  if (result > 0) return Io::Done;
  const int error = SSL_get_error(ssl_, result);
  if (error == SSL_ERROR_WANT_READ) return Io::WantRead;
  if (error == SSL_ERROR_WANT_WRITE) return Io::WantWrite;
  return Io::Closed;
}

// Refills the buffer, waiting no later than the request deadline.
bool ConnectionStream::fill() {
  // Discards whatever buffer_ holds, so call this only when the buffer has been used up.
  start_ = end_ = 0;
  for (;;) {
    ssize_t got = 0;
    const Io io = receive(got);
    if (io == Io::Done) {
      end_ = size_t(got);
      return true;
    }
    // The deadline is not renewed by progress: at 5000 ms, a client sending one byte a second gets
    // about five seconds in all, not five per byte.
    if (io == Io::Closed || !waitFor(io, deadline_)) return false;
  }
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (start_ == end_ && !fill()) return -1;
  // Hands over only what is buffered: with 100 bytes left, a request for 4096 returns 100 and the
  // next call refills.
  const size_t count = std::min(size, end_ - start_);
  std::memcpy(ptr, buffer_ + start_, count);
  start_ += count;
  return ssize_t(count);
}

ConnectionStream::Io ConnectionStream::send(const char* ptr, size_t size, ssize_t& sent) {
  if (!ssl_) {
    // MSG_NOSIGNAL turns a write to a departed client into an error instead of a SIGPIPE that
    // would end the process.
    sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    if (sent >= 0) return Io::Done;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Io::WantWrite;
    return Io::Closed;
  }
  // The cap keeps the length within int; write() loops for the rest. After a wait OpenSSL expects
  // the same buffer and length again, which write() gives because `done` has not moved.
  const int result = SSL_write(ssl_, ptr, int(std::min<size_t>(size, 1 << 20)));
  sent = result;
  if (result > 0) return Io::Done;
  const int error = SSL_get_error(ssl_, result);
  if (error == SSL_ERROR_WANT_READ) return Io::WantRead;
  if (error == SSL_ERROR_WANT_WRITE) return Io::WantWrite;
  return Io::Closed;
}

// The whole of ptr, or -1. The request is in once the reply starts: the connection no longer waits.
ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (!answering_) {
    answering_ = true;
    // From here until the next awaitRequest() the table will not pick this connection for
    // eviction.
    table_.setWaiting(id_, false);
  }
  size_t done = 0;
  while (done < size) {
    ssize_t sent = 0;
    const Io io = send(ptr + done, size - done, sent);
    if (io == Io::Done) {
      done += size_t(sent);
      continue;
    }
    // Each wait gets a new deadline, so the limit applies to a stall and not to the length of the
    // whole reply.
    if (io == Io::Closed || !waitFor(io, Clock::now() + limits_.writeTimeout)) return -1;
  }
  return ssize_t(size);
}

bool ConnectionStream::is_readable() const {
  return start_ < end_ || (ssl_ && SSL_pending(ssl_) > 0) || waitFor(Io::WantRead, deadline_);
}

bool ConnectionStream::is_writable() const { return waitFor(Io::WantWrite, Clock::now() + limits_.writeTimeout); }

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

void ConnectionStream::finish() {
  // A single call sends the closing alert without waiting for the client's. It is skipped when the
  // handshake never completed, as there is no session to end.
  if (ssl_ && handshaken_) SSL_shutdown(ssl_);
}

}  // namespace mb::content
