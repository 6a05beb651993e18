/*
 * Rebuilds the local reminders whenever the app quits: onQuit calls Initialize, which registers
 * the channel, clears what is displayed or scheduled and, if the stored switch is on, sends four
 * daily and two comeback reminders. The Send methods draw a text at random, work out a fire time
 * from the local clock and pass the result of reminder() to the scheduler. The switch is read from
 * the preferences, so it holds across runs.
 */
#include "services/game_notification_manager.h"

#include <cmath>

#include "core/app_version.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"

namespace mb {

namespace {

os::NotificationChannel reminderChannel() {
  os::NotificationChannel c;
  c.id = GameNotificationManager::kChannelId;
  c.name = "Default Channel";
  c.description = "Generic notifications";
  c.importance = os::ChannelImportance::High;
  return c;
}

os::Notification reminder(const std::string& title, const char* text, const engine::LocalDateTime& fire) {
  os::Notification n;
  // The comeback reminders and some daily ones come with an empty title and appear under the
  // product name.
  n.title = title.empty() ? kProductName : title;
  n.text = text;
  n.largeIcon = GameNotificationManager::kLargeIcon;
  n.bigTextStyle = true;
  n.fireTime = fire;
  return n;
}

}  // namespace

void GameNotificationManager::start() {
  if (os::notifications().permission() != os::NotificationPermission::Allowed) startRoutine(RequestPermission());
}

// The outcome is not used: a denied permission does not stop scheduling, the system decides what shows.
engine::Routine GameNotificationManager::RequestPermission() {
  // The request is polled once a frame while pending, so waiting for the user's answer does not
  // block the main thread.
  auto request = os::notifications().requestPermission();
  while (request->status() == os::NotificationPermission::RequestPending) co_await engine::NextFrame{};
}

void GameNotificationManager::onQuit() { Initialize(); }

void GameNotificationManager::Initialize() {
  auto& scheduler = os::notifications();
  channel = reminderChannel();
  scheduler.registerChannel(channel);
  // Both cancels come before the switch is checked: a switched-off app ends up with no reminders,
  // and repeated quits do not stack one set on another.
  scheduler.cancelAllDisplayed();
  scheduler.cancelAllScheduled();
  if (!RemindersEnabled()) return;
  SendNotification_8h();
  SendNotification_12h();
  SendNotification_20h();
  SendNotification_9h_to_20h();
  SendNotification_Rentention_3_7_Day();
  SendNotification_Rentention_15_30_Day();
}

void GameNotificationManager::SendNotification_8h() { SendDaily(9, reminders::kMorning); }
void GameNotificationManager::SendNotification_12h() { SendDaily(12, reminders::kNoon); }
void GameNotificationManager::SendNotification_20h() { SendDaily(19, reminders::kEvening); }

void GameNotificationManager::SendNotification_9h_to_20h() {
  const double hours = engine().random().range(9.f, 20.f);  // drawn before the text
  SendDaily(hours, reminders::kRandomHour);
}

void GameNotificationManager::SendNotification_Rentention_3_7_Day() {
  // The upper bound is excluded, so this draws 0 to 3, one for each entry of kShortTerm; the bound
  // has to follow the table's length.
  SendComeback(reminders::kShortTerm[engine().random().range(0, 4)]);
}

void GameNotificationManager::SendNotification_Rentention_15_30_Day() {
  SendComeback(reminders::kLongTerm[engine().random().range(0, 2)]);
}

void GameNotificationManager::SendDaily(double hours, const reminders::DailyTexts& texts) {
  const char* text = engine().random().range(0, 2) == 1 ? texts.text1 : texts.text0;
  os::Notification n = reminder(texts.title, text, FireTimeToday(engine().localNow(), hours));
  n.repeatSeconds = os::kSecondsPerDay;
  os::notifications().send(n, kChannelId);
}

void GameNotificationManager::SendComeback(const reminders::Comeback& comeback) {
  // Counted in whole days from now, not from midnight: quitting at 15:00 with days = 3 fires at
  // 15:00 three days later. No repeat is set.
  const engine::LocalDateTime now = engine().localNow();
  os::notifications().send(reminder("", comeback.text, now.plusSeconds(comeback.days * os::kSecondsPerDay)), kChannelId);
}

engine::LocalDateTime GameNotificationManager::FireTimeToday(const engine::LocalDateTime& now, double hours) {
  engine::LocalDateTime midnight = now;
  midnight.hour = midnight.minute = midnight.second = 0;
  // Fractions of an hour become seconds: hours = 9.5 gives 34200, that is 09:30:00. If it is
  // already 10:00, the next line moves it to tomorrow; an exact tie stays today.
  const engine::LocalDateTime t = midnight.plusSeconds(static_cast<int64_t>(std::floor(hours * 3600)));
  return now.toEpochSeconds() > t.toEpochSeconds() ? t.plusSeconds(os::kSecondsPerDay) : t;
}

void GameNotificationManager::CancelAllNotifications() {
  auto& scheduler = os::notifications();
  scheduler.cancelAllDisplayed();
  scheduler.cancelAllScheduled();
}

// A preference that was never stored counts as on.
bool GameNotificationManager::RemindersEnabled() { return store::prefs().getInt(IsReminderEnable, 1) != 0; }

void GameNotificationManager::SetRemindersEnabled(bool on) {
  store::prefs().setInt(IsReminderEnable, on ? 1 : 0);
  store::prefs().save();
  // Switching on schedules nothing here; the next Initialize does that.
  if (!on) os::notifications().cancelAllScheduled();
  log::info(on ? "reminders switched on" : "reminders switched off; scheduled reminders removed");
}

}  // namespace mb
