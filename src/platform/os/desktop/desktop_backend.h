// The desktop backend: xdg tools started with an argument list (never through a shell), the XDG
// download folder, no vibration, every storage permission granted. Main thread only.
#pragma once

#include <memory>

#include "platform/os/backend.h"

namespace mb::os {

std::unique_ptr<Backend> makeDesktopBackend();

}  // namespace mb::os
