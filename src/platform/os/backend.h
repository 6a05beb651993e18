// Backend: the operating system's services on one platform. One backend serves the whole run, chosen
// once at start from the table in os.cpp (selectBackend); the functions of os.h forward to it, so no
// call checks which platform it runs on. A capability a platform lacks keeps its default below (a
// no-op, or granted). A new capability (system sounds) is one more virtual here with a neutral default,
// overridden by the backends that have it.
//
// Threading: main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/phone/phone_bridge.h"
#include "platform/os/share.h"
#include "platform/store/result.h"

namespace mb::os {

class NotificationScheduler;

class Backend {
 public:
  virtual ~Backend() = default;

  virtual std::string_view name() const = 0;
  virtual std::filesystem::path downloadDirectory() = 0;
  virtual store::Status openFolder(const std::filesystem::path& folder) = 0;
  virtual store::Status openUrl(const std::string& url) = 0;
  virtual void share(const ShareRequest& request, std::function<void(ShareResult)> done) = 0;

  virtual void vibrate(int /*milliseconds*/) {}
  virtual bool canVibrate() const { return false; }
  virtual bool hasPermission(std::string_view /*permission*/) { return true; }
  virtual void requestPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(std::vector<PermissionStatus>)> done) {
    if (done) done(std::vector<PermissionStatus>(permissions.size(), PermissionStatus::Granted));
  }

  // The scheduler of the reminders the system posts (notifications.h), owned by the backend or by
  // whoever made it; null: none here (every call does nothing).
  virtual NotificationScheduler* notifications() { return nullptr; }

  // The phone bridge this backend forwards to, for the app's phone-only steps (intents, the media
  // store); null on other platforms.
  virtual PhoneBridge* bridge() { return nullptr; }
};

}  // namespace mb::os
