/*
 * Checks how desktop reminders are scheduled, cancelled and posted, with systemctl, the
 * notification service, the app launch and the clock replaced. The fixture's config() supplies
 * lambdas that record their calls and answer from the fixture's flags, while the schedule and the
 * unit files are really written below a temporary folder. Tests schedule through
 * DesktopNotifications, post through postReminder, then compare the recorded calls and the files
 * left behind. A reminder scheduled by one object is found by the next through those files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/os/desktop/desktop_notifications.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "support/testing.h"

namespace mb::os {
namespace {

namespace fs = std::filesystem;
using engine::LocalDateTime;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Argv = std::vector<std::string>;

// Dereferences the parse result unchecked, so it is only for literals that are known to parse.
LocalDateTime at(const char* iso) { return *LocalDateTime::parse(iso); }

// Fires first at the given time and then every kSecondsPerDay; once() below passes nullopt
// instead, which makes a one-shot reminder.
Notification daily(const char* fire) { return {"Good Morning", "🎵 text", "large_icon", "", true, at(fire), kSecondsPerDay}; }
NotificationChannel channel(ChannelImportance importance) {
  NotificationChannel c;
  c.id = "channel_id";
  c.name = "Default Channel";
  c.importance = importance;
  return c;
}
Notification once(const char* fire) { return {"memeboard", "🎉 text", "large_icon", "", true, at(fire), std::nullopt}; }

class DesktopReminders : public ::testing::Test {
 protected:
  // Each call builds a new config, but the lambdas capture the fixture, so all configs share one
  // set of records. Changing serviceUp_, outcome_ or now_ also takes effect in schedulers that
  // already exist.
  DesktopNotificationConfig config() {
    DesktopNotificationConfig c;
    c.dataDir = dir_ / "data";
    c.unitDir = dir_ / "config/systemd/user";
    c.executable = "/opt/mb/memeboard";
    c.systemctl = [this](const Argv& argv) -> store::Result<std::string> {
      // Recorded before the failure check, so failed attempts are counted too; the test without
      // user systemd relies on that.
      systemctl_.push_back(argv);
      if (!userSystemd_) return store::Error{"cannot run systemctl: No such file or directory"};
      return std::string();
    };
    c.serviceAnswers = [this] { return serviceUp_; };
    c.post = [this](const DesktopPost& post, const std::function<void(uint32_t)>& shown) -> store::Result<PostOutcome> {
      posts_.push_back(post);
      if (!serviceUp_) return store::Error{"no notification service"};
      // The id is reported before the outcome is returned. 41 is the number later expected in
      // reminders.shown.
      shown(41);
      return outcome_;
    };
    c.launch = [this](const Argv& argv) -> store::Status {
      launched_.push_back(argv);
      return {};
    };
    c.now = [this] { return now_; };
    return c;
  }
  std::vector<std::string> unitFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing config folder sets ec and gives an empty list, which is what the cancelling tests
    // look for.
    for (fs::recursive_directory_iterator it(dir_ / "config", ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_directory()) names.push_back(it->path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Counts only lines logged after from, a lineCount() taken earlier, so output of previous tests
  // does not add to the result.
  size_t linesWith(const std::string& text, size_t from) {
    size_t n = 0;
    for (auto& line : log::linesSince(from)) n += line.find(text) != std::string::npos;
    return n;
  }

  testing::TempDir dir_;
  std::vector<Argv> systemctl_;
  std::vector<DesktopPost> posts_;
  std::vector<Argv> launched_;
  bool userSystemd_ = true;
  bool serviceUp_ = true;
  PostOutcome outcome_ = PostOutcome::Closed;
  // Earlier than the fire times most tests use, so scheduling does not start a service at once
  // unless a test moves the clock.
  LocalDateTime now_ = at("2026-12-23T22:00:00");
};

TEST_F(DesktopReminders, SchedulingWritesTheScheduleAndStartsATimerEach) {
  DesktopNotifications scheduler(config());
  scheduler.registerChannel(channel(ChannelImportance::Default));
  EXPECT_EQ(scheduler.send(daily("2026-12-24T09:00:00"), "channel_id"), 1);
  EXPECT_EQ(scheduler.send(once("2027-01-08T22:00:00"), "channel_id"), 2);

  auto schedule = loadSchedule(dir_ / "data/reminders.json");
  ASSERT_TRUE(schedule.ok());
  ASSERT_EQ(schedule->reminders.size(), 2u);
  EXPECT_EQ(schedule->reminders[0].notification, daily("2026-12-24T09:00:00"));
  ASSERT_NE(schedule->channel("channel_id"), nullptr);
  // Only file names are kept, so a timer that is present in two folders is listed twice: three
  // entries per reminder.
  EXPECT_EQ(unitFiles(), (std::vector<std::string>{"memeboard-reminder-1.service", "memeboard-reminder-1.timer",
                                                   "memeboard-reminder-1.timer", "memeboard-reminder-2.service",
                                                   "memeboard-reminder-2.timer", "memeboard-reminder-2.timer"}));
  // The reload must come before each start, because systemd has to read the new unit files before
  // it can start them.
  EXPECT_THAT(systemctl_, ElementsAre(Argv{"systemctl", "--user", "daemon-reload"},
                                      Argv{"systemctl", "--user", "start", "memeboard-reminder-1.timer"},
                                      Argv{"systemctl", "--user", "daemon-reload"},
                                      Argv{"systemctl", "--user", "start", "memeboard-reminder-2.timer"}));
}

// With now at 09:00:00 and a fire time of 09:00:00 the service is started as well as the timer.
// One second earlier, or with the next fire a day away, the timer alone is started.
TEST_F(DesktopReminders, AReminderDueAsItIsScheduledRunsAtOnceBesideItsTimer) {
  struct Case {
    const char* now;
    Notification notification;
    bool runsNow;
  } cases[] = {
      {"2026-12-23T09:00:00", daily("2026-12-23T09:00:00"), true},  // a quit at the very hour
      {"2026-12-23T08:59:59", daily("2026-12-23T09:00:00"), false},
      {"2026-12-23T09:00:00", once("2026-12-23T09:00:00"), true},
      {"2026-12-23T09:00:00", daily("2026-12-24T09:00:00"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    now_ = at(c.now);
    systemctl_.clear();
    DesktopNotifications scheduler(config());
    // The unit name is built from the id that send returns, so the cases need not know how ids go
    // on while schedulers share one data folder.
    const std::string unit = "memeboard-reminder-" + std::to_string(scheduler.send(c.notification, "channel_id"));
    Argv timer{"systemctl", "--user", "start", unit + ".timer"}, service{"systemctl", "--user", "start", unit + ".service"};
    if (c.runsNow)
      EXPECT_THAT(systemctl_, ElementsAre(Argv{"systemctl", "--user", "daemon-reload"}, timer, service));
    else
      EXPECT_THAT(systemctl_, ElementsAre(Argv{"systemctl", "--user", "daemon-reload"}, timer));
  }
}

// Three sends lead to one systemctl attempt and one log line: after the first failure the
// scheduler stops trying. The files are still written, three for each of the three reminders.
TEST_F(DesktopReminders, WithoutUserSystemdSaysSoOnceAndKeepsTheSchedule) {
  userSystemd_ = false;
  const size_t from = log::lineCount();
  DesktopNotifications scheduler(config());
  for (int i = 0; i < 3; ++i) scheduler.send(daily("2026-12-24T09:00:00"), "channel_id");
  EXPECT_EQ(linesWith("no user systemd", from), 1u);
  EXPECT_EQ(systemctl_.size(), 1u);
  EXPECT_EQ(loadSchedule(dir_ / "data/reminders.json")->reminders.size(), 3u);
  EXPECT_EQ(unitFiles().size(), 9u);  // ready for the next login
}

TEST_F(DesktopReminders, CancellingRemovesUnitsScheduleAndStopsTimers) {
  {
    // This scheduler is gone before the next one is built, as when the app quits and starts again,
    // so the second must learn of both reminders from disk.
    DesktopNotifications quitting(config());
    quitting.send(daily("2026-12-24T09:00:00"), "channel_id");
    quitting.send(once("2027-01-08T22:00:00"), "channel_id");
  }
  systemctl_.clear();
  DesktopNotifications starting(config());
  starting.cancelAllScheduled();
  EXPECT_TRUE(unitFiles().empty());
  EXPECT_FALSE(store::files::exists(dir_ / "data/reminders.json"));
  // Two calls are expected, and the second must stop both timers in one command. What the first
  // one is stays open here.
  ASSERT_EQ(systemctl_.size(), 2u);
  EXPECT_EQ(systemctl_[1], (Argv{"systemctl", "--user", "stop", "memeboard-reminder-1.timer", "memeboard-reminder-2.timer"}));
  EXPECT_EQ(starting.send(daily("2026-12-25T09:00:00"), "channel_id"), 1);  // ids start again
}

// Works from a config alone, without a scheduler object, and reports success as 0.
TEST_F(DesktopReminders, RemoveRemindersLeavesNone) {
  DesktopNotifications(config()).send(daily("2026-12-24T09:00:00"), "channel_id");
  ASSERT_FALSE(unitFiles().empty());
  EXPECT_EQ(removeReminders(config()), 0);
  EXPECT_TRUE(unitFiles().empty());
  EXPECT_FALSE(store::files::exists(dir_ / "data/reminders.json"));
}

// The same scheduler changes its answer when the flag flips, so the service has to be asked each
// time and the result not kept.
TEST_F(DesktopReminders, AllowedMeansTheServiceAnswers) {
  DesktopNotifications scheduler(config());
  EXPECT_EQ(scheduler.permission(), NotificationPermission::Allowed);
  serviceUp_ = false;
  EXPECT_EQ(scheduler.permission(), NotificationPermission::Denied);
  EXPECT_EQ(scheduler.requestPermission()->status(), NotificationPermission::Denied);  // no dialog: answered at once
}

TEST_F(DesktopReminders, PostsADueReminderWithIconUrgencyAndOpensTheAppOnItsAction) {
  DesktopNotifications scheduler(config());
  scheduler.registerChannel(channel(ChannelImportance::High));
  scheduler.send(daily("2026-12-24T09:00:00"), "channel_id");
  outcome_ = PostOutcome::Opened;
  // Two days after the first fire time and 30 seconds past the hour: a daily reminder is due again
  // on the 26th, and a short delay still counts as due.
  EXPECT_EQ(postReminder(1, at("2026-12-26T09:00:30"), config()), 0);
  ASSERT_EQ(posts_.size(), 1u);
  EXPECT_EQ(posts_[0].title, "Good Morning");
  EXPECT_EQ(posts_[0].text, "🎵 text");
  // Even a High channel posts with urgency 1.
  EXPECT_EQ(posts_[0].hints.urgency, 1);
  // The notification names its icon only as "large_icon"; the post must carry a full path to it.
  // The extension is left open.
  EXPECT_TRUE(posts_[0].icon.is_absolute());
  EXPECT_EQ(posts_[0].icon.stem(), "large_icon");
  EXPECT_THAT(launched_, ElementsAre(Argv{"/opt/mb/memeboard", "--data-dir", (dir_ / "data").string()}));
  EXPECT_EQ(store::files::readText(dir_ / "data/reminders.shown").valueOr(""), "41\n");
  EXPECT_EQ(loadSchedule(dir_ / "data/reminders.json")->reminders.size(), 1u);  // a daily one stays
}

// Having nothing to post is not an error, so each call returns 0. Four hours late is too late
// here, while the 30 seconds in the test above are not.
TEST_F(DesktopReminders, PostsNothingThatIsNotScheduledOrNotDue) {
  DesktopNotifications scheduler(config());
  scheduler.send(daily("2026-12-24T09:00:00"), "channel_id");
  EXPECT_EQ(postReminder(1, at("2026-12-24T13:00:00"), config()), 0);  // woke up hours late: no burst
  EXPECT_EQ(postReminder(1, at("2026-12-24T08:00:00"), config()), 0);  // not yet
  EXPECT_EQ(postReminder(7, at("2026-12-24T09:00:00"), config()), 0);  // a stale timer
  scheduler.cancelAllScheduled();                                       // the app started
  EXPECT_EQ(postReminder(1, at("2026-12-24T09:00:00"), config()), 0);
  EXPECT_TRUE(posts_.empty());
}

// Posting id 2 removes it from the schedule along with its three files, so three of the six remain
// for id 1. The outcome is Closed, so the app is not launched.
TEST_F(DesktopReminders, AOneShotReminderLeavesTheScheduleOncePosted) {
  DesktopNotifications scheduler(config());
  scheduler.send(daily("2026-12-24T09:00:00"), "channel_id");
  scheduler.send(once("2027-01-08T22:00:00"), "channel_id");
  EXPECT_EQ(postReminder(2, at("2027-01-08T22:00:01"), config()), 0);
  EXPECT_EQ(posts_.size(), 1u);
  EXPECT_TRUE(launched_.empty());
  auto schedule = loadSchedule(dir_ / "data/reminders.json");
  ASSERT_EQ(schedule->reminders.size(), 1u);
  EXPECT_EQ(schedule->reminders[0].id, 1);
  EXPECT_EQ(unitFiles().size(), 3u);
}

// The reminder is due but the post callback returns an error, and that is what turns the result
// into 1.
TEST_F(DesktopReminders, APostTheServiceRefusesFails) {
  DesktopNotifications(config()).send(daily("2026-12-24T09:00:00"), "channel_id");
  serviceUp_ = false;
  EXPECT_EQ(postReminder(1, at("2026-12-24T09:00:00"), config()), 1);
}

// No channel at all is treated like Default. Urgency 0 is low and 1 is normal in the desktop
// notification standard; no importance reaches 2, critical.
TEST(DesktopHintsOfChannels, ImportanceSetsTheUrgency) {
  EXPECT_EQ(channelHints(nullptr).urgency, 1);
  NotificationChannel c;
  // The first entry spells out std::pair so that the element type can be deduced; the others
  // convert to it.
  for (auto [importance, urgency] : {std::pair{ChannelImportance::High, 1}, {ChannelImportance::Default, 1},
                                     {ChannelImportance::Low, 0}, {ChannelImportance::Min, 0}}) {
    c.importance = importance;
    EXPECT_EQ(channelHints(&c).urgency, urgency);
    EXPECT_EQ(channelHints(&c).desktopEntry, "memeboard");
  }
}

}  // namespace
}  // namespace mb::os
