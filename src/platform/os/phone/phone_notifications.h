// The phone's notification scheduler: every call goes to the system's notification center through the
// phone bridge, which posts the reminders itself, also while the app is closed.
//
// Threading: main thread only, like the bridge.
#pragma once

#include "platform/os/notifications.h"
#include "platform/os/phone/phone_bridge.h"

namespace mb::os {

class PhoneNotifications : public NotificationScheduler {
 public:
  // The bridge must outlive this scheduler.
  explicit PhoneNotifications(PhoneBridge& bridge) : bridge_(bridge) {}

  NotificationPermission permission() override { return bridge_.notificationPermission(); }
  std::shared_ptr<PermissionRequest> requestPermission() override { return bridge_.requestNotificationPermission(); }
  void registerChannel(const NotificationChannel& channel) override { bridge_.registerNotificationChannel(channel); }
  void cancelAllDisplayed() override { bridge_.cancelAllDisplayedNotifications(); }
  void cancelAllScheduled() override { bridge_.cancelAllScheduledNotifications(); }
  int send(const Notification& notification, const std::string& channelId) override {
    return bridge_.sendNotification(notification, channelId);
  }

 private:
  PhoneBridge& bridge_;
};

}  // namespace mb::os
