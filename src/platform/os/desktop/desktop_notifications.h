// The desktop's notification scheduler. Scheduling writes the reminder schedule (app data folder) and a
// systemd user timer per reminder; the timer runs `memeboard --post-reminder ID` at the hour, also while
// the app is closed and after a reboot. Cancelling removes the units and the schedule, and closes what
// reminders put on screen. Posting goes through libnotify (desktop_notify.h).
//
// Threading: main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/os/desktop/desktop_notify.h"
#include "platform/os/desktop/launch.h"
#include "platform/os/desktop/reminder_schedule.h"
#include "platform/os/desktop/systemd_units.h"
#include "platform/os/desktop/systemd_user.h"
#include "platform/os/notifications.h"

namespace mb::os {

inline constexpr const char* kShownRemindersFile = "reminders.shown";
// A timer that runs later than this after its hour does not post (see dueNow).
inline constexpr int64_t kReminderGraceSeconds = 5 * 60;

using PostFunction = std::function<store::Result<PostOutcome>(const DesktopPost&, const std::function<void(uint32_t)>&)>;

// Empty members take the defaults: the app data folder, userUnitDirectory(), this program, runAndRead,
// notificationServiceAnswers, postAndWait, launchDetached, the system's local time.
struct DesktopNotificationConfig {
  std::filesystem::path dataDir;
  std::filesystem::path unitDir;
  std::filesystem::path executable;
  CommandRunner systemctl;
  std::function<bool()> serviceAnswers;
  PostFunction post;
  Launcher launch;
  std::function<engine::LocalDateTime()> now;

  DesktopNotificationConfig resolved() const;
  std::filesystem::path scheduleFile() const { return dataDir / kReminderScheduleFile; }
  std::filesystem::path shownFile() const { return dataDir / kShownRemindersFile; }
};

class DesktopNotifications : public NotificationScheduler {
 public:
  explicit DesktopNotifications(DesktopNotificationConfig config = {});

  NotificationPermission permission() override;
  void registerChannel(const NotificationChannel& channel) override;
  void cancelAllDisplayed() override;
  void cancelAllScheduled() override;
  int send(const Notification& notification, const std::string& channelId) override;

 private:
  ReminderSchedule& schedule();
  void save();
  const DesktopNotificationConfig& config();

  DesktopNotificationConfig given_;
  std::optional<DesktopNotificationConfig> config_;  // resolved on first use: the data folder is set by then
  std::optional<ReminderSchedule> schedule_;
  std::optional<SystemdUser> systemd_;
};

// `memeboard --post-reminder ID`: posts the reminder when it is still scheduled and due now, and opens the
// app when its default action is clicked. A one-shot reminder leaves the schedule once posted. Returns
// the exit status (0 also when the reminder was rightly not posted).
int postReminder(int id, const engine::LocalDateTime& now, const DesktopNotificationConfig& given = {});
// `memeboard --remove-reminders`: every reminder unit and the schedule. Returns the exit status.
int removeReminders(const DesktopNotificationConfig& given = {});

}  // namespace mb::os
