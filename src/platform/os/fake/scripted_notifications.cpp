/*
 * Plays a notification scheduler in memory: calls append their name to one log, and sent
 * notifications collect in a list until they are cancelled. A permission request counts down its
 * scripted reads and then writes the answer back into the scheduler it came from.
 */
#include "platform/os/fake/scripted_notifications.h"

#include <algorithm>

namespace mb::os {

namespace {

class ScriptedRequest : public PermissionRequest {
 public:
  ScriptedRequest(ScriptedNotifications& owner, int pendingReads) : owner_(owner), pendingReads_(pendingReads) {}
  NotificationPermission status() const override {
    // With pendingReads at 2, the first two reads report RequestPending and the third settles. The
    // answer is read from the owner only then, so a test can still change it while the request is
    // pending.
    if (pendingReads_ > 0) {
      --pendingReads_;
      return NotificationPermission::RequestPending;
    }
    owner_.permissionStatus = owner_.requestAnswer;
    return owner_.requestAnswer;
  }

 private:
  // A reference, so the scheduler must outlive the requests it hands out.
  ScriptedNotifications& owner_;
  mutable int pendingReads_;
};

}  // namespace

std::shared_ptr<PermissionRequest> ScriptedNotifications::requestPermission() {
  ++requests;
  calls.push_back("request");
  return std::make_shared<ScriptedRequest>(*this, pendingReads);
}

void ScriptedNotifications::registerChannel(const NotificationChannel& channel) {
  calls.push_back("channel");
  // Registering an id again replaces the earlier channel and moves it to the end.
  std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
  channels.push_back(channel);
}

void ScriptedNotifications::cancelAllScheduled() {
  calls.push_back("cancel-scheduled");
  scheduled.clear();
}

int ScriptedNotifications::send(const Notification& notification, const std::string& channelId) {
  calls.push_back("send");
  scheduled.push_back({nextId_, channelId, notification});
  return nextId_++;
}

}  // namespace mb::os
