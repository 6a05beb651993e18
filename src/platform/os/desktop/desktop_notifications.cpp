/*
 * Schedules reminders as systemd user timers and posts them when they fall due. The two halves
 * meet through files: DesktopNotifications writes the schedule and the units, and postReminder
 * loads that schedule again, looks up one id, checks the time and posts. A second file lists the
 * ids of shown notifications, so that they can be closed later. Configuration is resolved on first
 * use, and the in-memory schedule is loaded once and saved after each change.
 */
#include "platform/os/desktop/desktop_notifications.h"

#include <algorithm>
#include <sstream>
#include <unistd.h>

#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/resources.h"

namespace mb::os {

namespace fs = std::filesystem;

namespace {

fs::path thisProgram() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the bare program name stands in for the full path.
  return ec ? fs::path("memeboard") : self;
}

std::vector<uint32_t> readShownIds(const fs::path& file) {
  std::vector<uint32_t> ids;
  auto text = store::files::readText(file);
  if (!text) return ids;
  std::istringstream in(*text);
  // Reading stops at the first text that is not a number, and the ids before it are kept. An
  // unreadable file counts as an empty list.
  for (uint32_t id; in >> id;) ids.push_back(id);
  return ids;
}

void rememberShown(const fs::path& file, uint32_t id) {
  std::string text;
  for (uint32_t known : readShownIds(file)) text += std::to_string(known) + "\n";
  text += std::to_string(id) + "\n";
  if (auto st = store::files::replaceAtomically(file, text); !st) log::warning("shown reminders: " + st.error());
}

// An empty path means no icon: a missing picture costs a warning and never the reminder itself.
fs::path iconFile(const std::string& resource) {
  if (resource.empty()) return {};
  auto file = store::resources().resolve(resource, store::Kind::Picture);
  if (!file) {
    log::warning("reminder icon \"" + resource + "\" is not among the built-in resources");
    return {};
  }
  std::error_code ec;
  fs::path absolute = fs::absolute(*file, ec);
  return ec ? *file : absolute;
}

// A one-shot reminder that was posted leaves the schedule. Read again: the app may have rewritten it.
void forgetOneShot(const DesktopNotificationConfig& c, int id) {
  auto schedule = loadSchedule(c.scheduleFile());
  if (!schedule || !schedule->find(id)) return;
  std::erase_if(schedule->reminders, [id](const Reminder& r) { return r.id == id; });
  // The schedule is saved before the unit is removed. Should a timer outlive its entry,
  // postReminder finds no such id and removes the unit then.
  if (auto st = saveSchedule(c.scheduleFile(), *schedule); !st) log::warning("reminder schedule: " + st.error());
  removeReminderUnit(c.unitDir, id);
}

}  // namespace

// Fills only the fields left empty, so values given by the caller stand, and resolving a second
// time keeps the functions already set.
DesktopNotificationConfig DesktopNotificationConfig::resolved() const {
  DesktopNotificationConfig c = *this;
  if (c.dataDir.empty()) c.dataDir = store::files::dataDir();
  if (c.unitDir.empty()) c.unitDir = userUnitDirectory();
  if (c.executable.empty()) c.executable = thisProgram();
  if (!c.systemctl) c.systemctl = runAndRead;
  if (!c.serviceAnswers) c.serviceAnswers = notificationServiceAnswers;
  if (!c.post) c.post = postAndWait;
  if (!c.launch) c.launch = launchDetached;
  if (!c.now) c.now = [] { return engine::DeviceClock().now(0); };
  std::error_code ec;
  // The folder is passed on to other processes, which may run from another working directory, so a
  // relative path would point elsewhere. If it cannot be made absolute, it stays as given.
  if (fs::path absolute = fs::absolute(c.dataDir, ec); !ec) c.dataDir = absolute;
  return c;
}

DesktopNotifications::DesktopNotifications(DesktopNotificationConfig config) : given_(std::move(config)) {}

// systemd_ is created together with the resolved configuration, so a method must have called
// config(), directly or through schedule(), before it uses systemd_.
const DesktopNotificationConfig& DesktopNotifications::config() {
  if (!config_) {
    config_ = given_.resolved();
    systemd_.emplace(config_->systemctl);
  }
  return *config_;
}

ReminderSchedule& DesktopNotifications::schedule() {
  if (!schedule_) {
    auto loaded = loadSchedule(config().scheduleFile());
    if (!loaded) log::warning("reminder schedule: " + loaded.error() + "; starting a new one");
    // A schedule that cannot be loaded does not stop the app: an empty one takes its place, and
    // the next save() writes it to the same file.
    schedule_ = loaded ? std::move(*loaded) : ReminderSchedule{};
  }
  return *schedule_;
}

void DesktopNotifications::save() {
  if (auto st = saveSchedule(config().scheduleFile(), schedule()); !st) log::error("reminder schedule: " + st.error());
}

NotificationPermission DesktopNotifications::permission() {
  return config().serviceAnswers() ? NotificationPermission::Allowed : NotificationPermission::Denied;
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
  auto& channels = schedule().channels;
  // Registering an id again replaces the earlier channel, so repeated registration does not pile
  // up entries.
  std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
  channels.push_back(channel);
  save();
}

void DesktopNotifications::cancelAllDisplayed() {
  const fs::path shown = config().shownFile();
  if (!store::files::exists(shown)) return;
  // The ids must be read before the list is removed, as nothing else here remembers which
  // notifications are on screen.
  closeNotifications(readShownIds(shown));
  if (auto st = store::files::remove(shown); !st) log::warning("shown reminders: " + st.error());
}

void DesktopNotifications::cancelAllScheduled() {
  std::vector<std::string> timers = removeReminderUnits(config().unitDir);
  // schedule() comes before the file is removed because its first call loads that file. Only the
  // reminders are cleared; the channels stay in memory and are written again by the next save().
  schedule().reminders.clear();
  if (auto st = store::files::remove(config().scheduleFile()); !st) log::warning("reminder schedule: " + st.error());
  // The unit files are already gone here, so the reload makes systemd forget them, and the timers
  // still running are then stopped by name. With no timers, systemd is not called.
  if (!timers.empty() && systemd_->reload()) systemd_->stop(timers);
}

int DesktopNotifications::send(const Notification& notification, const std::string& channelId) {
  if (notification.repeatSeconds && notification.repeatSeconds != kSecondsPerDay)
    log::warning("reminders repeat daily on the desktop; another repeat interval is taken as one day");
  Reminder reminder{schedule().nextId(), channelId, notification};
  // Any interval becomes one day: 3600 is stored as 86400. A reminder without an interval stays
  // one-shot.
  if (reminder.notification.repeatSeconds) reminder.notification.repeatSeconds = kSecondsPerDay;
  schedule().reminders.push_back(reminder);
  // Saved before any unit exists, because postReminder looks the id up in the file and would treat
  // a missing one as cancelled.
  save();
  ReminderCommand command{config().executable, config().dataDir};
  if (auto st = writeReminderUnits(config().unitDir, reminder, command); !st) {
    log::error("reminder " + std::to_string(reminder.id) + ": " + st.error());
    // The reminder stays in the schedule, and the caller gets its id even though no timer was set.
    return reminder.id;
  }
  const std::string unit = reminderUnitName(reminder.id);
  // systemd has to read the new unit files before it can start them.
  if (!systemd_->reload()) return reminder.id;
  systemd_->start({unit + ".timer"});
  // A timer fires only at a time after its start: a reminder due as it is scheduled (a quit at its
  // very hour) is run at once, and the timer takes the next day.
  if (dueNow(reminder.notification, config().now(), kReminderGraceSeconds)) systemd_->start({unit + ".service"});
  return reminder.id;
}

// The result reads as an exit code: 1 when the schedule cannot be loaded or the post fails, 0
// otherwise, including a reminder that is gone or not due.
int postReminder(int id, const engine::LocalDateTime& now, const DesktopNotificationConfig& given) {
  const DesktopNotificationConfig c = given.resolved();
  auto schedule = loadSchedule(c.scheduleFile());
  if (!schedule) {
    log::error("reminder " + std::to_string(id) + ": " + schedule.error());
    return 1;
  }
  const Reminder* reminder = schedule->find(id);
  if (!reminder) {
    log::info("reminder " + std::to_string(id) + " is no longer scheduled; its timer is removed");
    removeReminderUnit(c.unitDir, id);
    return 0;
  }
  const Notification& n = reminder->notification;
  // This also covers a timer that fires late, for example after the machine was asleep: beyond the
  // grace time the reminder is skipped but stays scheduled.
  if (!dueNow(n, now, kReminderGraceSeconds)) {
    log::info("reminder " + std::to_string(id) + " is not due at " + now.toString() +
              " (missed reminders are not posted late)");
    return 0;
  }
  DesktopPost post{n.title, n.text, iconFile(n.largeIcon), channelHints(schedule->channel(reminder->channelId))};
  const bool repeats = n.repeatSeconds.has_value();
  // The bookkeeping hangs on the callback, which brings the id that cancelAllDisplayed needs
  // later. If post fails without calling it, a one-shot reminder keeps its place in the schedule.
  auto outcome = c.post(post, [&](uint32_t shownId) {
    rememberShown(c.shownFile(), shownId);
    if (!repeats) forgetOneShot(c, id);
  });
  if (!outcome) {
    log::error("reminder " + std::to_string(id) + ": " + outcome.error());
    return 1;
  }
  log::info("reminder " + std::to_string(id) + " posted");
  // Opening the notification starts the app on the same data folder that the reminder came from.
  if (*outcome == PostOutcome::Opened) {
    if (auto st = c.launch({c.executable.string(), "--data-dir", c.dataDir.string()}); !st) log::error(st.error());
  }
  return 0;
}

int removeReminders(const DesktopNotificationConfig& given) {
  // A temporary scheduler is enough, since the schedule and the units it clears are found on disk
  // through the configuration.
  DesktopNotifications scheduler(given);
  scheduler.cancelAllScheduled();
  log::info("every reminder was removed");
  return 0;
}

}  // namespace mb::os
