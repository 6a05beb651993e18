/*
 * Checks the reminder schedule kept as JSON: it must survive saving and loading, unusable entries
 * are dropped one by one, and dueNow decides whether a given moment is close enough after a fire
 * time.
 */
#include <gtest/gtest.h>

#include "platform/os/desktop/reminder_schedule.h"
#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::os {
namespace {

using engine::LocalDateTime;

// Dereferenced without a check, so pass only text that parses.
LocalDateTime at(const char* iso) { return *LocalDateTime::parse(iso); }

ReminderSchedule sample() {
  ReminderSchedule s;
  NotificationChannel c;
  c.id = "channel_id";
  c.name = "Default Channel";
  c.importance = ChannelImportance::High;
  c.vibrationPattern = {0, 250};
  s.channels.push_back(c);
  // The emoji, the straight quotes and the curly one exercise both JSON escaping and UTF-8.
  Notification daily{"Good Morning", "🔥 \"quoted\" … ’", "large_icon", "", true, at("2026-12-24T09:00:00"), kSecondsPerDay};
  Notification once{"memeboard", "🎉", "large_icon", "", true, at("2027-01-08T22:00:00"), std::nullopt};
  s.reminders.push_back({1, "channel_id", daily});
  s.reminders.push_back({2, "channel_id", once});
  return s;
}

TEST(ReminderSchedule, SurvivesTheFileUnchanged) {
  testing::TempDir dir;
  // The data folder does not exist yet, so saving has to create it.
  ASSERT_TRUE(saveSchedule(dir / "data/reminders.json", sample()).ok());
  auto loaded = loadSchedule(dir / "data/reminders.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(*loaded, sample());
  // Ids 1 and 2 are taken, so the next is 3.
  EXPECT_EQ(loaded->nextId(), 3);
  ASSERT_NE(loaded->find(2), nullptr);
  EXPECT_FALSE(loaded->find(2)->notification.repeatSeconds.has_value());
}

TEST(ReminderSchedule, AMissingFileIsEmptyAndABrokenOneAnError) {
  testing::TempDir dir;
  auto missing = loadSchedule(dir / "reminders.json");
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->reminders.empty());
  // Cut off in the middle of the array. This must be an error, since reading it as empty would
  // look like a schedule without reminders.
  ASSERT_TRUE(store::files::writeText(dir / "reminders.json", "{\"reminders\": [").ok());
  EXPECT_FALSE(loadSchedule(dir / "reminders.json").ok());
}

TEST(ReminderSchedule, LeavesOutEntriesWithoutIdOrFireTime) {
  auto s = scheduleFromJson(R"({"reminders": [{"id": 0, "fire": "2026-12-24T09:00:00"},
    {"id": 4, "fire": "tomorrow"}, {"id": 5, "fire": "2026-12-24T09:00:00", "repeat_seconds": -1},
    {"id": 6, "fire": "2026-12-24T09:00:00", "title": "ok"}]})");
  ASSERT_TRUE(s.ok());
  // Id 0, a fire time that does not parse and a negative repeat each cost only their own entry;
  // the last one stays, though it names no channel.
  ASSERT_EQ(s->reminders.size(), 1u);
  EXPECT_EQ(s->reminders[0].id, 6);
}

TEST(ReminderSchedule, DueOnlyWithinTheGraceAfterAFire) {
  const Notification daily{"t", "x", "", "", true, at("2026-12-24T09:00:00"), kSecondsPerDay};
  const Notification once{"t", "x", "", "", true, at("2026-12-24T09:00:00"), std::nullopt};
  struct Case {
    const Notification* n;
    const char* now;
    bool due;
  } cases[] = {
      {&daily, "2026-12-24T08:59:59", false},  // before the first fire
      {&daily, "2026-12-24T09:00:00", true},
      {&daily, "2026-12-24T09:05:00", true},   // a late timer, within the grace
      {&daily, "2026-12-24T09:05:01", false},  // asleep at the hour: no catching up
      {&daily, "2026-12-27T09:01:00", true},   // a later day's repeat
      {&daily, "2026-12-27T12:00:00", false},
      {&once, "2026-12-24T09:02:00", true},
      {&once, "2026-12-25T09:00:00", false},   // a one-shot never repeats
  };
  // The grace of 300 seconds includes its last second: 09:05:00 is due, 09:05:01 is 301 seconds
  // late and is not. A repeat counts from the latest fire, so on the 27th 09:01:00 is 60 seconds
  // late, not three days.
  for (const Case& c : cases) EXPECT_EQ(dueNow(*c.n, at(c.now), 300), c.due) << c.now;
}

}  // namespace
}  // namespace mb::os
