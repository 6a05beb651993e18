// The reminder schedule of the desktop: every pending reminder with its channel, kept as one JSON file in
// the app data folder. The app writes it when it schedules and removes it when it cancels; a reminder's
// timer reads it back in a process of its own (memeboard --post-reminder ID), so a reminder that is no
// longer in the file is never posted.
//
// Threading: plain functions and values; one thread at a time per file.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/os/notifications.h"
#include "platform/store/result.h"

namespace mb::os {

inline constexpr const char* kReminderScheduleFile = "reminders.json";

struct Reminder {
  int id = 0;
  std::string channelId;
  Notification notification;
  friend bool operator==(const Reminder&, const Reminder&) = default;
};

struct ReminderSchedule {
  std::vector<NotificationChannel> channels;
  std::vector<Reminder> reminders;

  const Reminder* find(int id) const;
  const NotificationChannel* channel(std::string_view id) const;
  int nextId() const;  // one past the highest id, from 1
  friend bool operator==(const ReminderSchedule&, const ReminderSchedule&) = default;
};

std::string scheduleToJson(const ReminderSchedule& schedule);
// An error for text that is not a schedule; entries that cannot be read are left out with a warning.
store::Result<ReminderSchedule> scheduleFromJson(std::string_view text);

// A missing file is an empty schedule.
store::Result<ReminderSchedule> loadSchedule(const std::filesystem::path& file);
// Atomic: after a crash the file holds the old schedule or the new one.
store::Status saveSchedule(const std::filesystem::path& file, const ReminderSchedule& schedule);

// The latest fire of the reminder at or before now (its first fire or one of its repeats); none before the
// first fire.
std::optional<engine::LocalDateTime> lastFire(const Notification& notification, const engine::LocalDateTime& now);
// True when a fire lies within `graceSeconds` before now: a timer that runs later than that (the machine was
// off or asleep at the hour) does not post, so missed reminders never arrive as a burst.
bool dueNow(const Notification& notification, const engine::LocalDateTime& now, int64_t graceSeconds);

}  // namespace mb::os
