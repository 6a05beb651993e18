// Starting desktop helper programs (xdg-open, xdg-email) without a shell.
// Thread-safe: may be called from any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/store/result.h"

namespace mb::os {

// Starts argv[0] (looked up on PATH) with the argument list argv, through fork and execvp, and does not
// wait for it to finish: the program runs in a session of its own and is never left a zombie. An error
// when argv is empty or the program cannot be started (missing, not executable).
store::Status launchDetached(const std::vector<std::string>& argv);

// How helper programs are started; tests record the argument lists instead.
using Launcher = std::function<store::Status(const std::vector<std::string>& argv)>;

}  // namespace mb::os
