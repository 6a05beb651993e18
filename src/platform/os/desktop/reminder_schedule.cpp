/*
 * Turns the reminder schedule into JSON and back, keeps it in a file, and works out whether a
 * reminder is due. Loading goes from file to text to scheduleFromJson, which fails as a whole only
 * when the text is not a JSON object; a bad reminder entry costs just that entry. The due check
 * rests on lastFire, which maps the current time to the latest planned fire, and relies on the
 * positive repeat interval that loading enforces.
 */
#include "platform/os/desktop/reminder_schedule.h"

#include <algorithm>

#include "platform/store/files.h"
#include "platform/store/json.h"
#include "platform/store/log.h"

namespace mb::os {

namespace {

using store::Json;

// Indexed by the number stored in the file. channelToJson writes the enum's integer value, so the
// order here must match the enum's values.
constexpr ChannelImportance kImportances[] = {ChannelImportance::None, ChannelImportance::Min,
                                              ChannelImportance::Low, ChannelImportance::Default,
                                              ChannelImportance::High};

Json channelToJson(const NotificationChannel& c) {
  Json j = Json::object();
  j.set("id", c.id);
  j.set("name", c.name);
  j.set("description", c.description);
  j.set("group", c.group);
  j.set("importance", static_cast<int>(c.importance));
  j.set("can_bypass_dnd", c.canBypassDnd);
  j.set("can_show_badge", c.canShowBadge);
  j.set("enable_lights", c.enableLights);
  j.set("enable_vibration", c.enableVibration);
  Json pattern = Json::array();
  for (int64_t ms : c.vibrationPattern) pattern.push_back(Json(ms));
  j.set("vibration_pattern", pattern);
  j.set("lock_screen_visibility", c.lockScreenVisibility);
  return j;
}

NotificationChannel channelFromJson(const Json& j) {
  NotificationChannel c;
  c.id = j.getString("id");
  c.name = j.getString("name");
  c.description = j.getString("description");
  c.group = j.getString("group");
  int importance = j.getInt("importance", static_cast<int>(ChannelImportance::Default));
  // A number outside the table, such as 5 or -1, leaves the importance the channel was constructed
  // with.
  if (importance >= 0 && importance < static_cast<int>(std::size(kImportances))) c.importance = kImportances[importance];
  c.canBypassDnd = j.getBool("can_bypass_dnd");
  c.canShowBadge = j.getBool("can_show_badge");
  c.enableLights = j.getBool("enable_lights");
  c.enableVibration = j.getBool("enable_vibration");
  for (const Json& ms : j["vibration_pattern"]) c.vibrationPattern.push_back(ms.asInt64());
  c.lockScreenVisibility = j.getInt("lock_screen_visibility");
  return c;
}

Json reminderToJson(const Reminder& r) {
  const Notification& n = r.notification;
  Json j = Json::object();
  j.set("id", r.id);
  j.set("channel", r.channelId);
  j.set("title", n.title);
  j.set("text", n.text);
  j.set("large_icon", n.largeIcon);
  j.set("small_icon", n.smallIcon);
  j.set("big_text", n.bigTextStyle);
  j.set("fire", n.fireTime.toString());
  // One-shot reminders have no such key, and reminderFromJson takes its absence to mean one-shot.
  // Writing 0 instead would make the entry unreadable.
  if (n.repeatSeconds) j.set("repeat_seconds", Json(*n.repeatSeconds));
  return j;
}

// Gives none when the fire time does not parse, the id is not positive, or a repeat interval is
// present but not positive. The caller then drops the entry.
std::optional<Reminder> reminderFromJson(const Json& j) {
  auto fire = engine::LocalDateTime::parse(j.getString("fire"));
  int id = j.getInt("id");
  if (!fire || id <= 0) return std::nullopt;
  Reminder r;
  r.id = id;
  r.channelId = j.getString("channel");
  r.notification.title = j.getString("title");
  r.notification.text = j.getString("text");
  r.notification.largeIcon = j.getString("large_icon");
  r.notification.smallIcon = j.getString("small_icon");
  r.notification.bigTextStyle = j.getBool("big_text");
  r.notification.fireTime = *fire;
  if (j.has("repeat_seconds")) {
    int64_t repeat = j.getInt64("repeat_seconds");
    // lastFire divides by this interval, so zero must not get through.
    if (repeat <= 0) return std::nullopt;
    r.notification.repeatSeconds = repeat;
  }
  return r;
}

}  // namespace

// The pointer leads into the reminders vector and is valid only until that vector changes. With
// duplicate ids the first entry wins.
const Reminder* ReminderSchedule::find(int id) const {
  auto it = std::find_if(reminders.begin(), reminders.end(), [id](const Reminder& r) { return r.id == id; });
  return it == reminders.end() ? nullptr : &*it;
}

const NotificationChannel* ReminderSchedule::channel(std::string_view id) const {
  auto it = std::find_if(channels.begin(), channels.end(), [id](const NotificationChannel& c) { return c.id == id; });
  return it == channels.end() ? nullptr : &*it;
}

// Ids 1, 2 and 5 give 6, and an empty schedule gives 1. Gaps are not filled, but the highest id is
// handed out again once its reminder has left the schedule.
int ReminderSchedule::nextId() const {
  int highest = 0;
  for (const Reminder& r : reminders) highest = std::max(highest, r.id);
  return highest + 1;
}

std::string scheduleToJson(const ReminderSchedule& schedule) {
  Json channels = Json::array();
  for (const NotificationChannel& c : schedule.channels) channels.push_back(channelToJson(c));
  Json reminders = Json::array();
  for (const Reminder& r : schedule.reminders) reminders.push_back(reminderToJson(r));
  Json root = Json::object();
  root.set("channels", channels);
  root.set("reminders", reminders);
  return root.dump(2) + "\n";
}

store::Result<ReminderSchedule> scheduleFromJson(std::string_view text) {
  auto parsed = Json::parse(text);
  if (!parsed) return store::Error{"the reminder schedule is not JSON: " + parsed.error()};
  if (!parsed->isObject()) return store::Error{"the reminder schedule is not a JSON object"};
  ReminderSchedule schedule;
  for (const Json& c : (*parsed)["channels"]) schedule.channels.push_back(channelFromJson(c));
  for (const Json& r : (*parsed)["reminders"]) {
    if (auto reminder = reminderFromJson(r))
      schedule.reminders.push_back(std::move(*reminder));
    else
      log::warning("reminder schedule: an entry without a valid id or fire time was left out");
  }
  return schedule;
}

store::Result<ReminderSchedule> loadSchedule(const std::filesystem::path& file) {
  // Nothing scheduled yet is a normal state, so it must not look like the read error below, which
  // is passed on to the caller.
  if (!store::files::exists(file)) return ReminderSchedule{};
  auto text = store::files::readText(file);
  if (!text) return store::Error{text.error()};
  return scheduleFromJson(*text);
}

store::Status saveSchedule(const std::filesystem::path& file, const ReminderSchedule& schedule) {
  // Creates the data folder first, so that the first save also works where the folder does not
  // exist yet.
  if (auto st = store::files::createDirectories(file.parent_path()); !st) return st;
  return store::files::replaceAtomically(file, scheduleToJson(schedule));
}

std::optional<engine::LocalDateTime> lastFire(const Notification& notification, const engine::LocalDateTime& now) {
  int64_t first = notification.fireTime.toEpochSeconds();
  int64_t at = now.toEpochSeconds();
  if (at < first) return std::nullopt;
  if (!notification.repeatSeconds) return notification.fireTime;
  int64_t repeat = *notification.repeatSeconds;
  // The integer division drops the unfinished interval, so the order of division and
  // multiplication matters. With a first fire at 1000, a repeat of 300 and now at 1700, 700 / 300
  // * 300 is 600 and the result is 1600. Exactly at the first fire the result is the first fire
  // itself.
  return engine::LocalDateTime::fromEpochSeconds(first + (at - first) / repeat * repeat);
}

bool dueNow(const Notification& notification, const engine::LocalDateTime& now, int64_t graceSeconds) {
  auto fire = lastFire(notification, now);
  // The limit is inclusive: with a grace of 300, a fire at 1600 is due up to 1900 and no longer at
  // 1901. Before the first fire there is nothing to compare and the answer is false. A repeat
  // interval no longer than the grace is due at every moment from its first fire on.
  return fire && now.toEpochSeconds() - fire->toEpochSeconds() <= graceSeconds;
}

}  // namespace mb::os
