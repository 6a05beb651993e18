// The notification scheduler of headless runs: schedules nothing outside the process and writes one log
// line per call, so automation scripts can check what would have been scheduled. Main thread only.
#pragma once

#include "platform/os/notifications.h"

namespace mb::os {

class LoggedNotifications : public NotificationScheduler {
 public:
  void registerChannel(const NotificationChannel& channel) override;
  void cancelAllDisplayed() override;
  void cancelAllScheduled() override;
  int send(const Notification& notification, const std::string& channelId) override;

 private:
  int nextId_ = 1;
};

}  // namespace mb::os
