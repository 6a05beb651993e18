// The systemd user units that deliver reminders while the app is closed: per reminder a timer, a service
// that runs `memeboard --post-reminder ID`, and the timers.target link that makes the timer start with
// every login (what `systemctl --user enable` would write). The files are written without systemd, so
// they work from the next login even where no user manager runs now.
//
// Timers are not persistent: a fire missed while the machine was off is not caught up at boot.
//
// Threading: plain functions; one thread at a time per folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/desktop/reminder_schedule.h"
#include "platform/store/result.h"

namespace mb::os {

// $XDG_CONFIG_HOME/systemd/user when that is an absolute path, else ~/.config/systemd/user.
std::filesystem::path userUnitDirectory();

// What a reminder's service runs: the program, the app data folder that holds the schedule, the id.
struct ReminderCommand {
  std::filesystem::path executable;
  std::filesystem::path dataDir;
};

// "memeboard-reminder-ID".
std::string reminderUnitName(int id);
// The OnCalendar= value: "*-*-* HH:MM:SS" for a daily reminder, "YYYY-MM-DD HH:MM:SS" for a one-shot one.
std::string onCalendar(const Notification& notification);
// One ExecStart= argument: quoted, with systemd's specifier (%) and variable ($) signs doubled.
std::string execArgument(std::string_view arg);

std::string timerUnitText(const Reminder& reminder);
std::string serviceUnitText(const Reminder& reminder, const ReminderCommand& command);

// Writes the timer, the service (atomically) and the timers.target link. An error for a data folder path
// that a unit file cannot hold (a line break).
store::Status writeReminderUnits(const std::filesystem::path& unitDir, const Reminder& reminder,
                                 const ReminderCommand& command);
// Removes every reminder unit and link in the folder; returns the timer names that were there.
std::vector<std::string> removeReminderUnits(const std::filesystem::path& unitDir);
// Removes one reminder's files.
void removeReminderUnit(const std::filesystem::path& unitDir, int id);

}  // namespace mb::os
