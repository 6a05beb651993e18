/*
 * Checks when the daily and comeback reminders are scheduled and what they carry, by reading back
 * what a scripted notification backend recorded. A quit, or a direct Initialize(), cancels the old
 * set and sends six notifications timed from the engine's clock, while start-up cancels them and
 * settles the permission over several frames. The usual path through a test is to create the
 * manager, run a few frames, set the clock and quit. The backend belongs to the fixture and not to
 * the engine, so its records last from one start to the next, as they would on a device.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/app_version.h"
#include "core/installed.h"
#include "platform/engine/runtime.h"
#include "platform/os/fake/scripted_notifications.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/store/prefs.h"
#include "scenes/loading/loading_scene_layout.h"
#include "services/game_notification_manager.h"
#include "startup/app_environment.h"

namespace mb {
namespace {

using engine::LocalDateTime;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::Eq;

// The parse result is dereferenced unchecked, so the text must be a complete date and time such as
// 2026-12-23T09:00:00.
LocalDateTime at(const char* iso) { return *LocalDateTime::parse(iso); }

// Hours may carry a fraction, which is turned into whole seconds: 19.999 h is 71996.4 s, so the
// reminder fires at 19:59:56. Only a time strictly before now moves on a day, and that may cross
// into the next month or year.
TEST(ReminderFireTimes, TodayUnlessNowIsPastIt) {
  struct Case {
    const char* now;
    double hours;
    const char* fire;
  } cases[] = {
      {"2026-12-23T08:59:00", 9, "2026-12-23T09:00:00"},     // a minute later, the same day
      {"2026-12-23T09:01:00", 9, "2026-12-24T09:00:00"},     // tomorrow
      {"2026-12-23T09:00:00", 9, "2026-12-23T09:00:00"},     // exactly at the hour: now
      {"2026-12-23T22:00:00", 10.5, "2026-12-24T10:30:00"},  // a passed random hour moves a whole day on
      {"2026-12-31T23:30:00", 19, "2027-01-01T19:00:00"},
      {"2026-12-23T00:00:00", 19.999, "2026-12-23T19:59:56"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameNotificationManager::FireTimeToday(at(c.now), c.hours), at(c.fire)) << c.now;
}

// One run of the app: an engine on a virtual clock. A new World is the next start.
struct World {
  engine::Engine engine;
  engine::VirtualClockRunner run{engine};
};

// The declaration order matters here. The world goes first on teardown, while the backend is still
// installed, and the scheduler goes last because the backend refers to it.
struct Reminders : ::testing::Test {
  testing::AppEnvironment env{testing::appAssets()};
  os::ScriptedNotifications scheduler;
  testing::InstalledBackend desktop{scheduler};
  std::unique_ptr<World> world = std::make_unique<World>();
  engine::Engine* engine = &world->engine;

  // The old engine is destroyed before the new one is built, so two never exist at once.
  // References into the old engine, the manager among them, are dead after this; fetch them again.
  void restart() {
    world.reset();
    world = std::make_unique<World>();
    engine = &world->engine;
  }
  void frames(int n) { world->run.frames(n); }
  // Tests also call this just for its effect, so that the current engine has a manager before
  // frames run or the app quits.
  GameNotificationManager& manager() { return GameNotificationManager::Instance(); }
  // Only the wall clock moves. The engine's own running time is passed back in unchanged, so
  // timers don't see a jump.
  void quitAt(const char* now) {
    engine->clock().set(at(now), engine->time().unscaledTime);
    engine->quit();
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (auto& s : scheduler.scheduled) out.push_back(s.notification.title);
    return out;
  }
};

TEST_F(Reminders, AQuitRegistersTheChannelCancelsAndSchedulesTheSixInOrder) {
  manager();
  frames(2);
  quitAt("2026-12-23T08:59:00");
  // Both cancels must come before the first send, or they would remove the new reminders as well.
  EXPECT_THAT(scheduler.calls, ElementsAre("channel", "cancel-displayed", "cancel-scheduled", "send", "send", "send",
                                           "send", "send", "send"));
  ASSERT_EQ(scheduler.channels.size(), 1u);
  const os::NotificationChannel& c = scheduler.channels[0];
  EXPECT_EQ(c.id, "channel_id");
  EXPECT_EQ(c.name, "Default Channel");
  EXPECT_EQ(c.description, "Generic notifications");
  EXPECT_EQ(c.importance, os::ChannelImportance::High);
  EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration);
  EXPECT_TRUE(c.vibrationPattern.empty());
  EXPECT_EQ(c.lockScreenVisibility, 0);
  EXPECT_EQ(manager().channel, c);

  EXPECT_EQ(titles(), (std::vector<std::string>{"Good Morning", "memeboard", "Good Everning", "memeboard", "memeboard",
                                                "memeboard"}));
  const auto& s = scheduler.scheduled;
  // At 08:59 the three fixed hours of 9, 12 and 19 all still lie ahead, so all three fall on the
  // same day.
  EXPECT_EQ(s[0].notification.fireTime, at("2026-12-23T09:00:00"));
  EXPECT_EQ(s[1].notification.fireTime, at("2026-12-23T12:00:00"));
  EXPECT_EQ(s[2].notification.fireTime, at("2026-12-23T19:00:00"));
  // The first four, three at fixed hours and one at a random hour, come back every day. The last
  // two are the comeback reminders and fire once.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i].notification.repeatSeconds, os::kSecondsPerDay) << i;
  for (int i = 4; i < 6; ++i) EXPECT_FALSE(s[i].notification.repeatSeconds.has_value()) << i;
  for (const auto& r : s) {
    EXPECT_EQ(r.channelId, "channel_id");
    EXPECT_EQ(r.notification.largeIcon, "large_icon");
    EXPECT_TRUE(r.notification.bigTextStyle);
    EXPECT_TRUE(r.notification.smallIcon.empty());
  }
  // Each reminder draws one of two texts at random, so either one is right here.
  EXPECT_THAT(s[0].notification.text, AnyOf(Eq(reminders::kMorning.text0), Eq(reminders::kMorning.text1)));
  EXPECT_THAT(s[3].notification.text, AnyOf(Eq(reminders::kRandomHour.text0), Eq(reminders::kRandomHour.text1)));
}

TEST_F(Reminders, RandomHourAndComebackDrawsStayInTheirTables) {
  manager();
  frames(1);
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    engine->random().seed(seed);
    // 22:00 is later than any hour that can be drawn, so the random reminder lands on the 24th for
    // every seed.
    engine->clock().set(at("2026-12-23T22:00:00"), engine->time().unscaledTime);
    manager().Initialize();
    const auto& s = scheduler.scheduled;
    // Still six on each of the 40 rounds, because Initialize() cancels the set from the round
    // before.
    ASSERT_EQ(s.size(), 6u);
    const LocalDateTime random = s[3].notification.fireTime;
    EXPECT_EQ(random.day, 24) << "a passed random hour lies tomorrow";
    EXPECT_GE(random.hour, 9);
    // Compared in seconds because the hour alone can't mark the end of the range: 20:00:00 is
    // 72000 s and passes, while 20:00:01 does not.
    EXPECT_LE(random.hour * 3600 + random.minute * 60 + random.second, 20 * 3600);
    // A comeback reminder keeps the time of day and moves by its number of days, so the division
    // comes out exact: three days on gives 259200 / 86400 = 3.
    auto daysAhead = [&](int i) {
      return (s[i].notification.fireTime.toEpochSeconds() - at("2026-12-23T22:00:00").toEpochSeconds()) / 86400.0;
    };
    // The text shows which row was drawn, and the delay must then come from that same row. This
    // needs the texts within a table to differ.
    auto shortTerm = std::find_if(std::begin(reminders::kShortTerm), std::end(reminders::kShortTerm),
                                  [&](auto& c) { return c.text == s[4].notification.text; });
    ASSERT_NE(shortTerm, std::end(reminders::kShortTerm));
    EXPECT_EQ(daysAhead(4), shortTerm->days);
    auto longTerm = std::find_if(std::begin(reminders::kLongTerm), std::end(reminders::kLongTerm),
                                 [&](auto& c) { return c.text == s[5].notification.text; });
    ASSERT_NE(longTerm, std::end(reminders::kLongTerm));
    EXPECT_EQ(daysAhead(5), longTerm->days);
  }
}

// Each reminder is moved on by itself: nine o'clock has just passed, but noon is still to come
// today.
TEST_F(Reminders, AtNineOOneTheMorningReminderComesTomorrow) {
  manager();
  frames(1);
  quitAt("2026-12-23T09:01:00");
  EXPECT_EQ(scheduler.scheduled.at(0).notification.fireTime, at("2026-12-24T09:00:00"));
  EXPECT_EQ(scheduler.scheduled.at(1).notification.fireTime, at("2026-12-23T12:00:00"));
}

TEST_F(Reminders, StartQuitStartQuitLeavesOnlyTheSecondSet) {
  for (int start = 0; start < 2; ++start) {
    registerAppScenes(*engine);
    engine->loadScene(kStartScene);
    frames(3);
    // In the first round nothing was scheduled yet. The second round is the real check, as it
    // starts with the six left by the first quit.
    EXPECT_TRUE(scheduler.scheduled.empty()) << "start-up cancels what the last quit scheduled";
    quitAt("2026-12-23T08:00:00");
    EXPECT_EQ(scheduler.scheduled.size(), 6u);
    // The new engine loads no scene after the last round, so no start-up cancels the second set
    // before it is counted.
    restart();
  }
  ASSERT_EQ(scheduler.scheduled.size(), 6u);
  // Ids go on counting across starts: the first quit used 1 to 6, so a list that begins with 7
  // holds nothing of the first set.
  EXPECT_EQ(scheduler.scheduled.front().id, 7);
}

TEST_F(Reminders, AskedForPermissionOnlyWhenNotAllowedAndWaitsForTheAnswer) {
  manager();
  frames(3);
  EXPECT_EQ(scheduler.requests, 0);

  restart();
  scheduler.permissionStatus = os::NotificationPermission::Denied;
  // The answer stays open for three reads of the status. Two frames are too few to see it and five
  // more are enough, and the manager must keep reading meanwhile without asking a second time.
  scheduler.pendingReads = 3;
  manager();
  frames(2);
  EXPECT_EQ(scheduler.requests, 1);
  EXPECT_EQ(scheduler.permissionStatus, os::NotificationPermission::Denied) << "still pending";
  frames(5);
  EXPECT_EQ(scheduler.permissionStatus, os::NotificationPermission::Allowed);
  EXPECT_EQ(scheduler.requests, 1);
}

TEST_F(Reminders, DeniedPermissionStillSchedules) {
  scheduler.permissionStatus = os::NotificationPermission::Denied;
  // With the answer denied too, the permission never turns to allowed, so the six reminders below
  // can't depend on it.
  scheduler.requestAnswer = os::NotificationPermission::Denied;
  manager();
  frames(3);
  quitAt("2026-12-23T08:00:00");
  EXPECT_EQ(scheduler.scheduled.size(), 6u);
}

TEST_F(Reminders, TheSwitchOffRemovesWhatIsScheduledAndSchedulesNothing) {
  manager();
  frames(1);
  manager().Initialize();
  ASSERT_EQ(scheduler.scheduled.size(), 6u);
  GameNotificationManager::SetRemindersEnabled(false);
  EXPECT_TRUE(scheduler.scheduled.empty());
  // The default passed is 1, so a key that was never written would fail here; the 0 must have been
  // stored.
  EXPECT_EQ(store::prefs().getInt("IsReminderEnable", 1), 0);
  quitAt("2026-12-23T08:00:00");
  EXPECT_TRUE(scheduler.scheduled.empty());
  GameNotificationManager::SetRemindersEnabled(true);
  manager().Initialize();
  EXPECT_EQ(scheduler.scheduled.size(), 6u);
}

TEST_F(Reminders, OnThePhoneTheyGoToTheNotificationCenterThroughTheBridge) {
  os::ScriptedPhoneBridge phone;
  phone.notificationCenter.permissionStatus = os::NotificationPermission::Denied;
  phone.notificationCenter.pendingReads = 2;
  // Installed over the fixture's desktop backend and before the manager is created, so everything
  // the manager does from its first frame on goes to the phone.
  testing::InstalledBackend onPhone(phone);
  manager();
  frames(5);
  EXPECT_EQ(phone.notificationCenter.requests, 1) << "the permission is asked through the bridge";
  EXPECT_EQ(phone.notificationCenter.permissionStatus, os::NotificationPermission::Allowed);
  quitAt("2026-12-23T08:59:00");
  EXPECT_TRUE(scheduler.calls.empty()) << "nothing reaches the desktop's scheduler";
  EXPECT_THAT(phone.notificationCenter.calls, ElementsAre("request", "channel", "cancel-displayed", "cancel-scheduled",
                                                          "send", "send", "send", "send", "send", "send"));
  ASSERT_EQ(phone.notificationCenter.scheduled.size(), 6u);
  EXPECT_EQ(phone.notificationCenter.channels.at(0).id, "channel_id");
  EXPECT_EQ(phone.notificationCenter.scheduled[0].notification.fireTime, at("2026-12-23T09:00:00"));
  // The phone and its backend are locals and would be destroyed before the fixture's world. Ending
  // the world here lets the engine shut down while they still exist.
  world.reset();
}

}  // namespace
}  // namespace mb
