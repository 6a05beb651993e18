// A notification scheduler for tests: keeps what is scheduled in memory, records the order of the calls and
// answers permission requests as scripted. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/os/notifications.h"

namespace mb::os {

class ScriptedNotifications : public NotificationScheduler {
 public:
  struct Scheduled {
    int id = 0;
    std::string channelId;
    Notification notification;
  };

  // What permission() reports until a request is answered.
  NotificationPermission permissionStatus = NotificationPermission::Allowed;
  // A request stays pending for this many reads of its status, then reports requestAnswer (which
  // permission() reports from then on).
  int pendingReads = 0;
  NotificationPermission requestAnswer = NotificationPermission::Allowed;

  std::vector<NotificationChannel> channels;
  std::vector<Scheduled> scheduled;  // pending: sent and not cancelled
  std::vector<std::string> calls;    // "channel", "cancel-displayed", "cancel-scheduled", "send", "request"
  int requests = 0;

  NotificationPermission permission() override { return permissionStatus; }
  std::shared_ptr<PermissionRequest> requestPermission() override;
  void registerChannel(const NotificationChannel& channel) override;
  void cancelAllDisplayed() override { calls.push_back("cancel-displayed"); }
  void cancelAllScheduled() override;
  int send(const Notification& notification, const std::string& channelId) override;

 private:
  int nextId_ = 1;
};

}  // namespace mb::os
