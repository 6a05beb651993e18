/*
 * Starts desktop handlers and keeps two queues: processes still watched and hand-offs that failed.
 * handOver fills either one, and takeFailedHandoffs moves entries from the first to the second and
 * empties the second. It has to be called regularly, since ended processes are collected only
 * there.
 */
#include "platform/os/handoffs.h"

#include <chrono>
#include <optional>
#include <utility>

#include "platform/os/os.h"
#include "platform/store/log.h"

namespace mb::os {

namespace {

using Clock = std::chrono::steady_clock;

struct Watched {
  int pid;
  Handoff handoff;
  std::string program;
  Clock::time_point started;
};

std::vector<Watched> g_watched;
std::vector<FailedHandoff> g_failed;

void fail(Handoff handoff, std::string reason) {
  log::warning("could not open " + handoff.target + ": " + reason);
  g_failed.push_back({std::move(handoff), std::move(reason)});
}

bool stillWatching(const Watched& w) {
  return Clock::now() - w.started < std::chrono::duration<double>(kHandoffWatchSeconds);
}

}  // namespace

store::Status handOver(const std::vector<std::string>& argv, Handoff handoff) {
  // A launcher reports only whether the start worked and gives no process id, so nothing is
  // watched on this path.
  if (const Launcher& launcher = currentLauncher()) {
    store::Status started = launcher(argv);
    if (!started) fail(std::move(handoff), started.error());
    return started;
  }
  store::Result<int> pid = launchWatched(argv);
  if (!pid) {
    fail(std::move(handoff), pid.error());
    return store::Error{pid.error()};
  }
  g_watched.push_back({*pid, std::move(handoff), argv[0], Clock::now()});
  return {};
}

std::vector<FailedHandoff> takeFailedHandoffs() {
  for (size_t i = 0; i < g_watched.size();) {
    Watched& w = g_watched[i];
    std::optional<std::string> ended = exitOf(w.pid);
    if (!ended) {
      ++i;
      continue;
    }
    // An empty text is an end without failure. w refers into g_watched, so it must be used before
    // the erase below.
    if (!ended->empty() && stillWatching(w)) fail(std::move(w.handoff), w.program + " " + *ended);
    g_watched.erase(g_watched.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return std::exchange(g_failed, {});
}

size_t watchedHandoffs() { return g_watched.size(); }

}  // namespace mb::os
