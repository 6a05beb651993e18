// Starting desktop helper programs (xdg-open, xdg-email, notify-send) without a shell, and learning how
// the watched ones ended.
// Thread-safe: may be called from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/result.h"

namespace mb::os {

// Starts argv[0] (looked up on PATH) with the argument list argv, through fork and execvp, and does not
// wait for it to finish: the program runs in a session of its own and is never left a zombie. An error
// when argv is empty or the program cannot be started (missing, not executable).
store::Status launchDetached(const std::vector<std::string>& argv);

// Starts it the same way but stays its parent, so its end can be learnt: in a session of its own with
// standard input from /dev/null, not waited for. Its process id, for exitOf, which must then be asked until
// it answers (that collects the process); an error as for launchDetached.
store::Result<int> launchWatched(const std::vector<std::string>& argv);

// How a program started by launchWatched ended, without waiting: none while it runs; else an empty text
// for exit status 0, or what went wrong ("exited with 1", "was killed by signal 9"). Collects the process,
// so ask until it answers.
std::optional<std::string> exitOf(int pid);

// How helper programs are started; tests record the argument lists instead. A launcher's answer is final:
// nothing is watched after it.
using Launcher = std::function<store::Status(const std::vector<std::string>& argv)>;

}  // namespace mb::os
