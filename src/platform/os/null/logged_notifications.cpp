/*
 * Stands in for a real scheduler by writing each call to the log and keeping nothing but the next
 * id. Ids count up from 1, so a logged reminder never returns the 0 that means nothing was
 * scheduled.
 */
#include "platform/os/null/logged_notifications.h"

#include "platform/store/log.h"

namespace mb::os {

void LoggedNotifications::registerChannel(const NotificationChannel& channel) {
  log::info("notification channel " + channel.id + " registered");
}

void LoggedNotifications::cancelAllDisplayed() { log::info("displayed notifications cancelled"); }

void LoggedNotifications::cancelAllScheduled() { log::info("scheduled notifications cancelled"); }

int LoggedNotifications::send(const Notification& n, const std::string& channelId) {
  log::info("reminder " + std::to_string(nextId_) + " scheduled on " + channelId + " at " + n.fireTime.toString() +
            (n.repeatSeconds ? ", daily: " : ", once: ") + n.title);
  return nextId_++;
}

}  // namespace mb::os
