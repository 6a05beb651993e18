// Posting to the desktop's notification service (org.freedesktop.Notifications) through libnotify.
// "Allowed" on the desktop means the service answers: there is no permission dialog.
//
// Threading: main thread only; post() runs GLib's main loop on the calling thread while it waits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/notifications.h"
#include "platform/store/result.h"

namespace mb::os {

// How a channel reads on the desktop. Urgency as the notification service numbers it: 0 low, 1 normal,
// 2 critical (never used: critical notifications stay until dismissed, which a reminder must not do).
struct DesktopHints {
  int urgency = 1;
  std::string desktopEntry = "memeboard";
  friend bool operator==(const DesktopHints&, const DesktopHints&) = default;
};
DesktopHints channelHints(const NotificationChannel* channel);

struct DesktopPost {
  std::string title;
  std::string text;
  std::filesystem::path icon;  // empty: none
  DesktopHints hints;
  int waitSeconds = 600;  // how long the default action stays clickable
};

enum class PostOutcome { Opened, Closed, TimedOut };

// True when a session bus is there and the notification service on it answers.
bool notificationServiceAnswers();
// Shows the notification with a default action and waits until it is clicked, closed or the wait is over.
// `shown` gets the service's id of the notification once it is up.
store::Result<PostOutcome> postAndWait(const DesktopPost& post, const std::function<void(uint32_t)>& shown);
// Closes notifications shown earlier (by their service ids); ids the service no longer knows are fine.
void closeNotifications(const std::vector<uint32_t>& ids);

}  // namespace mb::os
