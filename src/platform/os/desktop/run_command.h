// Running a desktop helper program (gsettings) to its end and reading what it printed, without a shell.
// Thread-safe: may be called from any thread; it blocks until the program exits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/store/result.h"

namespace mb::os {

// Starts argv[0] (looked up on PATH) with the argument list argv, waits for it and returns its standard
// output. An error when it cannot start, is killed or exits with a status other than 0; the error carries
// the first line it wrote to standard error.
store::Result<std::string> runAndRead(const std::vector<std::string>& argv);

// How such programs are run; tests answer from a script instead.
using CommandRunner = std::function<store::Result<std::string>(const std::vector<std::string>& argv)>;

}  // namespace mb::os
