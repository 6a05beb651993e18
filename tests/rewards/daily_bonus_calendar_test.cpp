// The day rules of the daily bonus on a store of their own, without the popup.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/store/prefs.h"
#include "rewards/daily_bonus_calendar.h"

namespace mb::dailybonus {
namespace {

using Days = std::array<int, kDays>;

const engine::LocalDateTime kMarch4{2024, 3, 4, 10, 0, 0};
// The stamp is the whole date as one number: day(0) is 20240304, day(1) is 20240305 and day(30) is
// 20240403.
int day(int offset) { return DateStamp(kMarch4.plusSeconds(int64_t(offset) * 24 * 3600)); }

struct CalendarTest : ::testing::Test {
  store::Prefs prefs = store::Prefs::inMemory();

  // Index 0 holds DAY1, and a missing key reads as 0. The states are 0 for upcoming, 1 for
  // claimable, 2 for claimed and -1 for past.
  Days stored() const {
    Days days{};
    for (int i = 0; i < kDays; ++i) days[i] = prefs.getInt("DAY" + std::to_string(i + 1), 0);
    return days;
  }
  // Leaves the store as a claim does, without the popup: the day's state and the date must both be
  // written, since the next Open judges by the pair.
  void claim(int dayNumber, int date) {
    prefs.setInt("DAY" + std::to_string(dayNumber), kClaimed);
    prefs.setInt("LASTDATE", date);
  }
};

TEST_F(CalendarTest, FirstRunMakesDayOneClaimableWithTheTriple) {
  EXPECT_TRUE(IsDue(prefs, day(0)));
  Calendar c = Open(prefs, day(0));
  // An empty store is enough: opening it picks day 1, and writes both the states and today's date
  // back.
  EXPECT_EQ(c.days, (Days{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(c.triple);
  EXPECT_FALSE(c.countdown);
  EXPECT_EQ(stored(), c.days);
  EXPECT_EQ(prefs.getInt("LASTDATE"), 20240304);
}

TEST_F(CalendarTest, ReopenedTheSameDayAfterAClaimCountsDownWithoutTheTriple) {
  Open(prefs, day(0));
  claim(1, day(0));
  EXPECT_FALSE(IsDue(prefs, day(0)));
  Calendar c = Open(prefs, day(0));
  EXPECT_EQ(c.days, (Days{2, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(c.countdown);
  EXPECT_FALSE(c.triple);
}

TEST_F(CalendarTest, TwoSkippedDaysStillLeadToTheNextDayOnly) {
  Open(prefs, day(0));
  claim(1, day(0));
  // Three dates on, the calendar still moves by one: day 1 goes from claimed to past and day 2
  // becomes claimable. COUNTDAY counts from zero, so 1 means day 2.
  Calendar c = Open(prefs, day(3));
  EXPECT_EQ(c.days, (Days{-1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.count, 1);
  EXPECT_TRUE(c.triple);
  EXPECT_EQ(stored(), c.days);
  EXPECT_EQ(prefs.getInt("COUNTDAY"), 1);
}

TEST_F(CalendarTest, AnUnclaimedDayWaitsSingleOnlyAndKeepsItsDate) {
  Open(prefs, day(0));
  claim(1, day(0));
  Open(prefs, day(1));  // day 2 reached, not claimed
  Calendar c = Open(prefs, day(2));
  EXPECT_EQ(c.days, (Days{-1, 1, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(c.triple);
  EXPECT_FALSE(c.countdown);
  // The date stays that of the day on which day 2 was first reached. Opening again neither moves
  // the calendar on nor brings back the triple, and the bonus remains due.
  EXPECT_EQ(prefs.getInt("LASTDATE"), day(1));
  EXPECT_TRUE(IsDue(prefs, day(2)));
}

TEST_F(CalendarTest, TheSameDayOfALaterMonthIsANewDay) {
  Open(prefs, day(0));
  claim(1, day(0));
  // Both dates are the 4th; only the full stamps, 20240404 against 20240304, tell them apart.
  const int april4 = DateStamp({2024, 4, 4, 9, 0, 0});
  EXPECT_TRUE(IsDue(prefs, april4));
  EXPECT_EQ(Open(prefs, april4).days, (Days{-1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(CalendarTest, ALegacyDayOfTheMonthReadsAsAnotherDay) {
  prefs.setInt("COUNTDAY", 2);
  prefs.setInt("DAY1", -1);
  prefs.setInt("DAY2", -1);
  prefs.setInt("DAY3", 2);
  prefs.setInt("LASTDATE", 4);  // stored by an earlier version: the 4th, the same day of the month as today
  // 4 is not equal to 20240304, so the claimed day 3 becomes past and day 4 opens. Opening also
  // replaces the old value with a full stamp.
  EXPECT_TRUE(IsDue(prefs, day(0)));
  Calendar c = Open(prefs, day(0));
  EXPECT_EQ(c.days, (Days{-1, -1, -1, 1, 0, 0, 0}));
  EXPECT_EQ(prefs.getInt("LASTDATE"), day(0));
}

TEST_F(CalendarTest, AfterDaySevenEveryDayIsPastForGood) {
  prefs.setInt("COUNTDAY", 6);
  for (int d = 1; d <= 6; ++d) prefs.setInt("DAY" + std::to_string(d), -1);
  claim(7, day(0));
  EXPECT_FALSE(IsDue(prefs, day(0)));
  EXPECT_FALSE(Open(prefs, day(0)).countdown);  // no countdown on day 7

  for (int later : {1, 2, 30}) {
    Calendar c = Open(prefs, day(later));
    EXPECT_EQ(c.days, (Days{-1, -1, -1, -1, -1, -1, -1})) << later;
    EXPECT_FALSE(c.triple);
    // The index stays at 6 however many days go by; a 7 would lie outside the seven-day array.
    EXPECT_EQ(prefs.getInt("COUNTDAY"), 6);
    EXPECT_FALSE(IsDue(prefs, day(later + 1)));
  }
}

TEST_F(CalendarTest, ACorruptDayIndexIsReadAsTheLastDay) {
  prefs.setInt("COUNTDAY", 42);
  prefs.setInt("LASTDATE", day(0));
  // An index of 42 is held at 6, and the last day does not come due again on a new date.
  EXPECT_FALSE(IsDue(prefs, day(1)));
  EXPECT_EQ(Open(prefs, day(1)).count, 6);
}

struct CountdownCase {
  engine::LocalDateTime now;
  const char* text;
};

TEST(Countdown, RunsToLocalMidnight) {
  // Each text is 24:00:00 less the time of day: 12:34:56 leaves 11:25:04. The dates add a year's
  // end and the eve of a leap day.
  const std::vector<CountdownCase> cases = {
      {{2024, 3, 4, 23, 59, 30}, "00:00:30"},
      {{2024, 3, 4, 0, 0, 1}, "23:59:59"},
      {{2024, 12, 31, 12, 34, 56}, "11:25:04"},
      {{2024, 2, 28, 23, 0, 0}, "01:00:00"},
  };
  for (const CountdownCase& c : cases) EXPECT_EQ(Countdown(c.now), c.text) << c.now.toString();
}

}  // namespace
}  // namespace mb::dailybonus
