#include "platform/os/desktop/launch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace mb::os
