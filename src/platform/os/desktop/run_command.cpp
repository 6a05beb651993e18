/*
 * Runs a program to its end and hands back its standard output, or an error built from its exit
 * status and standard error. The order is fixed: spawn with both outputs on pipes, close the
 * parent's write ends, drain both pipes to end-of-file, then collect the process.
 */
#include "platform/os/desktop/run_command.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mb::os {

namespace {

// Owns both ends of a pipe. A value of -1 marks an end that is closed or was not opened, so no end
// is closed twice.
struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int end : fd)
      if (end >= 0) ::close(end);
  }
  void closeEnd(int i) {
    if (fd[i] >= 0) ::close(fd[i]);
    fd[i] = -1;
  }
};

// Reads both pipes until the program closes them, so neither can fill up and stall it.
void drain(Pipe& out, Pipe& err, std::string& outText, std::string& errText) {
  pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
  std::string* texts[2] = {&outText, &errText};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up without data must still lead to a read, because the read of 0 bytes is what
      // retires the pipe and lets the loop end.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // poll skips negative descriptors. The descriptor itself stays open until its Pipe is
        // destroyed.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

store::Result<std::string> runAndRead(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return store::Error{"cannot run a program without a name"};
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  Pipe out, err;
  // The program keeps only the copies made by dup2 below, which do not carry the close-on-exec
  // flag.
  if (::pipe2(out.fd, O_CLOEXEC) != 0 || ::pipe2(err.fd, O_CLOEXEC) != 0)
    return store::Error{"cannot run " + argv[0] + ": " + std::strerror(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, end-of-file cannot arrive and drain would block forever.
  out.closeEnd(1);
  err.closeEnd(1);
  if (spawned != 0) return store::Error{"cannot run " + argv[0] + ": " + std::strerror(spawned)};

  std::string outText, errText;
  drain(out, err, outText, errText);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Output counts only with exit status 0; otherwise whatever was printed is dropped and the error
  // text is built instead.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return outText;
  const std::string how = WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "was killed";
  const std::string said = firstLine(errText);
  return store::Error{argv[0] + " " + how + (said.empty() ? "" : ": " + said)};
}

}  // namespace mb::os
