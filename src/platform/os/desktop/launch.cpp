#include "platform/os/desktop/launch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mb::os {

namespace {

store::Error launchError(const std::string& program, int code) {
  return store::Error{"cannot start " + program + ": " + std::strerror(code)};
}

void writeErrno(int fd, int code) {
  while (::write(fd, &code, sizeof code) < 0 && errno == EINTR) {
  }
}

// Runs in the forked child, where only async-signal-safe calls are allowed: fork again so the program is
// re-parented to init (no zombie), and report an exec failure through the close-on-exec pipe.
[[noreturn]] void runGrandchild(char* const* argv, int reportFd) {
  const pid_t grandchild = ::fork();
  if (grandchild == 0) {
    ::setsid();
    ::execvp(argv[0], argv);
    writeErrno(reportFd, errno);
    ::_exit(127);
  }
  if (grandchild < 0) writeErrno(reportFd, errno);
  ::_exit(0);
}

}  // namespace

store::Status launchDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return store::Error{"cannot start a program without a name"};
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return launchError(argv[0], errno);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    runGrandchild(args.data(), report[1]);
  }
  const int forkErrno = errno;
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    return launchError(argv[0], forkErrno);
  }
  // Reads end-of-file once the program has exec'd (the pipe closes on exec), or the errno of the failure.
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (got == ssize_t(sizeof failure) && failure != 0) return launchError(argv[0], failure);
  return {};
}

store::Result<int> launchWatched(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return store::Error{"cannot start a program without a name"};
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: a helper outlives the app and never gets the app's terminal signals.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const int failed = ::posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return store::Error{"cannot start " + argv[0] + ": " + std::strerror(failed)};
  return static_cast<int>(child);
}

std::optional<std::string> exitOf(int pid) {
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return std::nullopt;
  if (got < 0) return std::string("was lost (") + std::strerror(errno) + ")";
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : "exited with " + std::to_string(WEXITSTATUS(status));
  return "was killed by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace mb::os
