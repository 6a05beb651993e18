// The real program for the benchmarks: memeboard started with a pipe to its script input (`--script -`)
// and one from its output, on a data folder of its own; windowed runs use SDL's dummy video driver (so the
// software renderer) and dummy audio driver. The bench times the answers and samples the process's CPU
// time and resident memory between them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace mb::bench {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start);

class Program {
 public:
  // `extra` arguments go after the usual ones.
  Program(const std::filesystem::path& dataDir, bool headless, const std::string& extra = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool running() const { return pid_ > 0; }
  Clock::time_point started() const { return started_; }

  // Sends commands and waits for the next line the program prints; nothing when it stops or takes
  // longer than `timeout` seconds.
  std::optional<std::string> ask(const std::string& commands, double timeout = 60);
  // Runs frames until an object on `path` is active, for at most `timeout` seconds.
  bool waitFor(const std::string& path, double timeout = 60);
  // The number the next command prints; none when it prints something else.
  std::optional<double> number(const std::string& commands, double timeout = 60);
  // The mean of `runs` answers to `commands`; none when one is not a number.
  std::optional<double> meanOf(const std::string& commands, int runs);
  // Asks the program to quit and waits a little for its answer (the destructor ends it if it hangs).
  void quit();

  // User and system CPU seconds of every thread so far.
  double cpuSeconds() const;
  double residentMb() const;

 private:
  pid_t pid_ = -1;
  int toProgram_ = -1, fromProgram_ = -1;
  std::string buffered_;
  Clock::time_point started_;
};

// A data folder past the first start, made once per bench run and copied for each program; none when
// the first start did not reach the main scene. Each name is a copy of its own.
std::optional<std::filesystem::path> returningUser(const std::string& name = "user");
// Runs the returning user's start up to the main scene with the daily bonus closed.
bool reachMainScene(Program& program);
// Removes the copies; the seed goes when the bench program ends.
void forgetUsers();

}  // namespace mb::bench
