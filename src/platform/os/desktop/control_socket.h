// The control socket: a running memeboard takes commands from other processes of the same user (a
// desktop shortcut, a stream deck) over a Unix socket, one command line in, one reply line out.
//
// Only the user's own processes take part, checked both ways: the socket lives in $XDG_RUNTIME_DIR,
// which must be a folder of this user that no one else may enter; the socket file is owner-only; a
// client uses a socket only when the file is this user's and the process behind it is too
// (SO_PEERCRED), and the server answers only clients of this user. A socket nothing answers on is
// stale (a killed run left it) and is replaced; another user's socket is never touched.
//
// ControlServer::poll runs on the main thread and never waits for a client longer than a short read.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/store/result.h"

namespace mb::os {

// $XDG_RUNTIME_DIR/memeboard.sock. An error when the variable is unset or not an absolute path, or the
// folder is not this user's, or others may enter it.
store::Result<std::filesystem::path> controlSocketPath();

class ControlServer {
 public:
  using Handler = std::function<std::string(const std::string& command)>;

  // Listens on `path`. A stale socket of this user is replaced (`replacedStale` tells); a live one,
  // anything that is not a socket, or a socket of another user is left alone, with an error.
  static store::Result<std::unique_ptr<ControlServer>> listen(const std::filesystem::path& path,
                                                             bool* replacedStale = nullptr);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Answers every client waiting now; `handle` turns a command into its reply. Clients of another
  // user, and commands longer than kMaxCommand bytes, are hung up on.
  void poll(const Handler& handle);

  static constexpr size_t kMaxCommand = 4096;

 private:
  ControlServer(int fd, std::filesystem::path path, unsigned long inode)
      : fd_(fd), path_(std::move(path)), inode_(inode) {}
  int fd_;
  std::filesystem::path path_;
  unsigned long inode_;  // the socket file this server made, so only that one is removed
};

struct ControlAnswer {
  enum class Kind { Answered, NotRunning, Refused };
  Kind kind = Kind::NotRunning;
  std::string text;  // the reply, or what went wrong
};

// Sends one command and waits up to `timeoutSeconds` for the reply.
ControlAnswer sendControlCommand(const std::filesystem::path& path, const std::string& command,
                                 int timeoutSeconds = 10);

}  // namespace mb::os
