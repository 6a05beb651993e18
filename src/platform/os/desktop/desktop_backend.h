// The desktop backend: xdg tools started with an argument list (never through a shell), the XDG
// download folder, no vibration, every storage permission granted, reminders through systemd user timers.
// Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "platform/os/backend.h"
#include "platform/os/notifications.h"

namespace mb::os {

// Its reminders go to `reminders` (which must outlive it); null: its own systemd timers and libnotify
// (desktop_notifications.h), set up on first use.
std::unique_ptr<Backend> makeDesktopBackend(NotificationScheduler* reminders = nullptr,
                                            std::string_view name = "desktop");

}  // namespace mb::os
