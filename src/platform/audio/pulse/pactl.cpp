/*
 * Spawns pactl with its standard output on a pipe and its error output discarded, reads that pipe
 * to its end, then reaps the child for its exit status, which stays -1 if the pipe or the spawn
 * fails.
 */
#include "platform/audio/pulse/pactl.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace mb::audio::pulse {

namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
};

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, size_t(n));
    } else if (n == 0 || errno != EINTR) {
      return text;
    }
  }
}

}  // namespace

PactlResult runPactl(const std::vector<std::string>& args) {
  PactlResult result;
  Pipe out;
  if (pipe2(out.fd, O_CLOEXEC) != 0) return result;
  std::vector<char*> argv;
  static char name[] = "pactl";
  argv.push_back(name);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "pactl", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go first: while it is open, readAll() never sees end
  // of file. The -1 stops ~Pipe() closing it twice.
  close(out.fd[1]);
  out.fd[1] = -1;
  if (spawned != 0) return result;
  // Reading comes before waitpid(), as a child with more output than the pipe holds would
  // otherwise block forever.
  result.out = readAll(out.fd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

}  // namespace mb::audio::pulse
