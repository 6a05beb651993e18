/*
 * Turns the stored day states, current index and last date into what the popup shows. Open reads
 * them, lets moveToNewDay advance by at most one day when the date has changed, and saves; IsDue
 * answers from the same keys without writing. Day states change in the Calendar and in the store
 * together, through storeDay, so the two agree after Open.
 */
#include "rewards/daily_bonus_calendar.h"

#include <cstdio>

#include "core/pref_keys.h"

namespace mb::dailybonus {

namespace {

std::array<int, kDays> readDays(const store::Prefs& prefs) {
  std::array<int, kDays> days{};
  for (int i = 0; i < kDays; ++i) days[i] = prefs.getInt(prefkeys::DAY(i + 1), kUpcoming);
  return days;
}

void storeDay(store::Prefs& prefs, Calendar& calendar, int index, int state) {
  calendar.days[index] = state;
  prefs.setInt(prefkeys::DAY(index + 1), state);
}

// A new day. False when the day reached waits unclaimed: then nothing is stored, not even the date.
bool moveToNewDay(store::Prefs& prefs, Calendar& calendar) {
  if (calendar.days[calendar.count] == kClaimable) return false;
  // With day 3 claimed and count 2, a new date makes day 3 past and day 4 claimable and stores
  // index 3. However many dates were skipped, the step is one day.
  for (int i = 0; i < kDays; ++i)
    if (calendar.days[i] == kClaimed) storeDay(prefs, calendar, i, kPast);
  if (calendar.count + 1 >= kDays) {
    // The seventh day was claimed: the calendar is over. "COUNTDAY" stays 6, so it never restarts.
    for (int i = 0; i < kDays; ++i) storeDay(prefs, calendar, i, kPast);
    return true;
  }
  ++calendar.count;
  storeDay(prefs, calendar, calendar.count, kClaimable);
  prefs.setInt(prefkeys::COUNTDAY, calendar.count);
  calendar.triple = true;
  return true;
}

}  // namespace

int DateStamp(const engine::LocalDateTime& at) { return at.year * 10000 + at.month * 100 + at.day; }

Calendar Open(store::Prefs& prefs, int today) {
  Calendar calendar;
  calendar.days = readDays(prefs);
  calendar.count = prefs.getInt(prefkeys::COUNTDAY, 0);
  // An index outside 0..6 is read as 6, which keeps the array accesses below in range.
  if (calendar.count < 0 || calendar.count >= kDays) calendar.count = kDays - 1;
  const int lastDate = prefs.getInt(prefkeys::LASTDATE, 0);

  // Checked before any move, on the states as stored. Day 7 gets no countdown, as no day follows
  // it.
  if (lastDate == today && calendar.days[calendar.count] == kClaimed && calendar.count + 1 < kDays)
    calendar.countdown = true;
  if (lastDate == 0) {
    storeDay(prefs, calendar, 0, kClaimable);
    calendar.triple = true;
  } else if (lastDate != today && !moveToNewDay(prefs, calendar)) {
    return calendar;
  }
  prefs.setInt(prefkeys::LASTDATE, today);
  prefs.save();
  return calendar;
}

bool IsDue(const store::Prefs& prefs, int today) {
  const int day = prefs.getInt(prefkeys::COUNTDAY, 0) + 1;
  if (day < 1 || day >= kDays) return false;
  const int state = prefs.getInt(prefkeys::DAY(day), kUpcoming);
  return state != kPast && (state == kClaimable || prefs.getInt(prefkeys::LASTDATE, 0) != today);
}

std::string Countdown(const engine::LocalDateTime& now) {
  const engine::LocalDateTime midnight{now.year, now.month, now.day, 0, 0, 0};
  // At 22:58:30 there are 3690 seconds left, shown as 01:01:30.
  const int64_t left = midnight.toEpochSeconds() + 24 * 3600 - now.toEpochSeconds();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(left / 3600), static_cast<int>(left / 60 % 60),
                static_cast<int>(left % 60));
  return text;
}

}  // namespace mb::dailybonus
