// The memeboard program: wires the platform backends, registers the scenes and runs the frame loop,
// windowed or headless, with an optional automation script. Main thread only.
#pragma once

#include "app/options.h"

namespace mb::app {

// Returns the process exit status.
int run(const Options& options);

}  // namespace mb::app
