// The notification scheduler: reminders posted by the system at a local date-time, also while the app is
// closed. One narrow interface with its backends (desktop: libnotify and systemd user timers; phone: the
// bridge; null: logs only; the scripted fake of tests), each the scheduler of an os backend (backend.h).
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/time.h"

namespace mb::os {

// Whether the user lets the app post. RequestPending only while a permission request waits for an answer.
enum class NotificationPermission { Allowed, Denied, RequestPending };

enum class ChannelImportance { None, Min, Low, Default, High };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  std::string group;  // empty: none
  ChannelImportance importance = ChannelImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<int64_t> vibrationPattern;  // empty: none
  int lockScreenVisibility = 0;           // the scheduler's default
  friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

struct Notification {
  std::string title;
  std::string text;
  std::string largeIcon;  // built-in resource path, e.g. "large_icon"; empty: none
  std::string smallIcon;  // empty: the scheduler's default
  bool bigTextStyle = false;
  engine::LocalDateTime fireTime;
  std::optional<int64_t> repeatSeconds;  // none: fires once
  friend bool operator==(const Notification&, const Notification&) = default;
};

inline constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

class PermissionRequest {
 public:
  virtual ~PermissionRequest() = default;
  virtual NotificationPermission status() const = 0;
};

// Empty capabilities are no-ops: a backend overrides what it can do.
class NotificationScheduler {
 public:
  virtual ~NotificationScheduler() = default;
  virtual NotificationPermission permission() { return NotificationPermission::Allowed; }
  // Starts asking the user; poll the request's status.
  virtual std::shared_ptr<PermissionRequest> requestPermission();
  virtual void registerChannel(const NotificationChannel&) {}
  virtual void cancelAllDisplayed() {}
  virtual void cancelAllScheduled() {}
  // Returns the notification's id (0 when nothing was scheduled).
  virtual int send(const Notification&, const std::string& /*channelId*/) { return 0; }
};

// The scheduler of the os backend in use; one that does nothing when the backend has none.
NotificationScheduler& notifications();

}  // namespace mb::os
