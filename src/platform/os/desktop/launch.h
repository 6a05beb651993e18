// Starting desktop helper programs (xdg-open, xdg-email) without a shell, and learning how they ended.
// Thread-safe: may be called from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/result.h"

namespace mb::os {

// Starts argv[0] (looked up on PATH) with the argument list argv, in a session of its own with standard
// input from /dev/null, and does not wait for it. Its process id, for exitOf; an error when argv is empty
// or the program cannot be started (missing, not executable).
store::Result<int> launchDetached(const std::vector<std::string>& argv);

// How a program started by launchDetached ended, without waiting: none while it runs; else an empty text
// for exit status 0, or what went wrong ("exited with 1", "was killed by signal 9"). Collects the process,
// so ask until it answers.
std::optional<std::string> exitOf(int pid);

// How helper programs are started; tests record the argument lists instead. A launcher's answer is final:
// nothing is watched after it.
using Launcher = std::function<store::Status(const std::vector<std::string>& argv)>;

}  // namespace mb::os
