// GameNotificationManager: the local reminder notifications. A long-lived manager: it lives from the
// loading scene on, and whenever the app quits, from whichever scene, it rebuilds the reminders (four
// daily, two comeback) on the installed notification scheduler; the loading scene wipes them at start.
// On its first frame it asks for the permission to post when the scheduler says it is not allowed.
// The reminders switch (pref "IsReminderEnable", 1 on by default) turns scheduling off and removes what
// is scheduled.
//
// Main thread only.
#pragma once

#include <string>

#include "core/scene_singleton.h"
#include "platform/engine/time.h"
#include "platform/os/notifications.h"
#include "services/reminder_texts.h"

namespace mb {

class GameNotificationManager : public SceneSingleton<GameNotificationManager> {
 public:
  static constexpr const char* IsReminderEnable = "IsReminderEnable";
  static constexpr const char* kChannelId = "channel_id";
  static constexpr const char* kLargeIcon = "large_icon";

  os::NotificationChannel channel;  // rebuilt by every Initialize()

  // Registers the channel, cancels everything, then schedules the six reminders in their order.
  void Initialize();
  void SendNotification_8h();
  void SendNotification_12h();
  void SendNotification_20h();
  void SendNotification_9h_to_20h();
  void SendNotification_Rentention_3_7_Day();
  void SendNotification_Rentention_15_30_Day();

  // Cancels every displayed and scheduled notification; called when the loading scene starts.
  static void CancelAllNotifications();

  static bool RemindersEnabled();
  // Stores the switch; off also cancels what is scheduled.
  static void SetRemindersEnabled(bool on);

  // Fire times: today at `hours` after midnight, or 24 hours later once now is past it (a reminder
  // scheduled for the past would never come, and its daily repeat keeps the hour).
  static engine::LocalDateTime FireTimeToday(const engine::LocalDateTime& now, double hours);

 protected:
  void start() override;
  void onQuit() override;

 private:
  engine::Routine RequestPermission();
  void SendDaily(double hours, const reminders::DailyTexts& texts);
  void SendComeback(const reminders::Comeback& comeback);
};

}  // namespace mb
