// GameNotificationManager: the local reminder notifications, rebuilt when the app quits and wiped
// when it starts. No notification scheduler is wired in yet: nothing is scheduled or cancelled.
// Main thread only.
#pragma once

#include "startup/scene_singleton.h"

namespace mb {

class GameNotificationManager : public SceneSingleton<GameNotificationManager> {
 public:
  // Registers the channel and schedules the reminders afresh; called when the app quits.
  void Initialize() {}
  // Cancels every displayed and scheduled notification; called when the loading scene starts.
  static void CancelAllNotifications() {}
};

}  // namespace mb
