/*
 * Carries one command and one reply per connection over a Unix stream socket, with both the server
 * and the client side here. ControlServer::listen clears away a dead socket file, binds a new one
 * and hands the descriptor to the server object, whose poll then accepts, checks, reads and
 * answers waiting clients one after another. sendControlCommand makes the same checks from the
 * other end. Both sides share connectTo, peerIsThisUser, readLine and writeAll, and a newline ends
 * each message.
 */
#include "platform/os/desktop/control_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace mb::os {

namespace fs = std::filesystem;

namespace {

constexpr int kClientReadMs = 100;  // a client writes its command as it connects

// Owns one descriptor and closes it on every early return. It cannot be copied, which would close
// the number twice; release() gives the descriptor up to a new owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string errnoText() { return std::strerror(errno); }

bool addressOf(const fs::path& path, sockaddr_un& address) {
  const std::string p = path.string();
  // The terminating zero must fit too, hence >=: with a sun_path of 108 bytes, a path of 107 is
  // the longest accepted.
  if (p.size() >= sizeof(address.sun_path)) return false;
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
  return true;
}

bool peerIsThisUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof(cred);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

// Connects to the socket file at `path`; -1 with errno set when that fails.
int connectTo(const fs::path& path) {
  sockaddr_un address;
  // errno is set by hand because no system call has failed yet and callers read the reason from
  // it.
  if (!addressOf(path, address)) return errno = ENAMETOOLONG, -1;
  Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return -1;
  if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return -1;
  return fd.release();
}

// The socket file is this user's: the only one a client or a replacing server may use.
store::Status checkOwnSocket(const struct stat& st, const fs::path& path) {
  if (!S_ISSOCK(st.st_mode)) return store::Error{path.string() + " is not a socket"};
  if (st.st_uid != geteuid()) return store::Error{path.string() + " belongs to another user"};
  return {};
}

bool readLine(int fd, std::string& line, int waitMs) {
  char buffer[512];
  // The size is checked between reads: eight full reads make 4096 bytes and still pass, while a
  // ninth without a newline ends the loop and the line is refused.
  while (line.size() <= ControlServer::kMaxCommand) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    // A peer that closes without sending a newline still has its text taken as the line; with no
    // text there is nothing to answer.
    if (n <= 0) return !line.empty();
    line.append(buffer, static_cast<size_t>(n));
    if (auto end = line.find('\n'); end != std::string::npos) {
      // Bytes after the first newline are dropped, as a connection carries a single line.
      line.resize(end);
      return true;
    }
  }
  return false;
}

void writeAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a peer that hung up into an error return; otherwise SIGPIPE would by
    // default end the whole process.
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

store::Result<fs::path> controlSocketPath() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir || dir[0] != '/') return store::Error{"XDG_RUNTIME_DIR is not set to an absolute path"};
  struct stat st {};
  // lstat does not follow links, so a symbolic link to a folder is refused as well.
  if (lstat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return store::Error{std::string(dir) + " is not a folder"};
  // 077 covers all group and other bits: mode 0700 passes, while 0750 leaves 050 and is refused.
  if (st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    return store::Error{std::string(dir) + " is not a private folder of this user"};
  return fs::path(dir) / "memeboard.sock";
}

store::Result<std::unique_ptr<ControlServer>> ControlServer::listen(const fs::path& path, bool* replacedStale) {
  if (replacedStale) *replacedStale = false;
  sockaddr_un address;
  if (!addressOf(path, address)) return store::Error{"the socket path is too long: " + path.string()};
  if (struct stat st {}; lstat(path.c_str(), &st) == 0) {
    if (auto own = checkOwnSocket(st, path); !own) return store::Error{own.error() + "; it is left alone"};
    // Connecting is the test for a live server: the file alone cannot tell, since it outlives a
    // killed process.
    if (int live = connectTo(path); live >= 0) {
      ::close(live);
      return store::Error{"another memeboard answers on " + path.string()};
    }
    // Only a refused connection shows that nobody is listening. After another error the file may
    // still be in use, so it stays.
    if (errno != ECONNREFUSED) return store::Error{"cannot probe " + path.string() + ": " + errnoText()};
    // bind fails on a path that already exists, so the stale file has to go first.
    if (unlink(path.c_str()) != 0) return store::Error{"cannot remove the stale " + path.string() + ": " + errnoText()};
    if (replacedStale) *replacedStale = true;
  }
  // Non-blocking, so that accept4 in poll() returns at once when no client is waiting.
  Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return store::Error{"socket: " + errnoText()};
  if (bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    return store::Error{"cannot bind " + path.string() + ": " + errnoText()};
  // The folder is already private; owner-only on the file too, before anyone is answered.
  struct stat made {};
  // The order matters: until listen is called connections are refused, so no client gets in before
  // the mode is 0600. The lstat in between notes the inode that the destructor compares.
  if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &made) != 0 || ::listen(fd.get(), 8) != 0) {
    // The text is taken before unlink, which may overwrite errno.
    const std::string why = errnoText();
    unlink(path.c_str());
    return store::Error{"cannot listen on " + path.string() + ": " + why};
  }
  return std::unique_ptr<ControlServer>(new ControlServer(fd.release(), path, static_cast<unsigned long>(made.st_ino)));
}

ControlServer::~ControlServer() {
  ::close(fd_);
  // Another server may have put its own socket at this path meanwhile; a different inode leaves
  // that one in place.
  if (struct stat st {}; lstat(path_.c_str(), &st) == 0 && static_cast<unsigned long>(st.st_ino) == inode_)
    unlink(path_.c_str());
}

void ControlServer::poll(const Handler& handle) {
  for (;;) {
    Fd client(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
    // An empty queue is the ordinary way out; any other accept failure also ends this round, and
    // the next poll() tries again.
    if (client.get() < 0) return;
    if (!peerIsThisUser(client.get())) continue;
    std::string command;
    if (!readLine(client.get(), command, kClientReadMs)) continue;
    // The client reads up to the first newline, so a reply from `handle` must be a single line to
    // arrive whole.
    writeAll(client.get(), handle(command) + "\n");
  }
}

ControlAnswer sendControlCommand(const fs::path& path, const std::string& command, int timeoutSeconds) {
  using Kind = ControlAnswer::Kind;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {Kind::NotRunning, "no memeboard is running"};
  if (auto own = checkOwnSocket(st, path); !own) return {Kind::Refused, own.error() + "; not used"};
  Fd fd(connectTo(path));
  if (fd.get() < 0) {
    // Refused means a file left by a dead run; ENOENT means the file vanished between the lstat
    // above and the connect.
    if (errno == ECONNREFUSED || errno == ENOENT) return {Kind::NotRunning, "no memeboard is running"};
    return {Kind::Refused, "cannot connect to " + path.string() + ": " + errnoText()};
  }
  if (!peerIsThisUser(fd.get()))
    return {Kind::Refused, "the process on " + path.string() + " is another user's; not used"};
  writeAll(fd.get(), command + "\n");
  std::string reply;
  if (!readLine(fd.get(), reply, timeoutSeconds * 1000))
    return {Kind::Refused, "memeboard did not answer within " + std::to_string(timeoutSeconds) + " s"};
  return {Kind::Answered, reply};
}

}  // namespace mb::os
