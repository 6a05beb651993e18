// The seven-day calendar of the daily bonus, on the preference store: which day is claimable today,
// what the popup shows, and whether it opens by itself. No scene objects here, so the day rules can be
// checked on their own.
//
// Keys: "COUNTDAY" (index 0..6 of the current day), "DAY1" ... "DAY7" (0 upcoming, 1 claimable, 2 claimed,
// -1 past) and "LASTDATE", the local date of the last opening or claim as yyyymmdd. Days compare as whole
// dates, so the 5th of a later month is another day. 0 means never; any other value that is no date of
// today (a day of the month 1..31 stored by an earlier version) reads as another day, so nobody is locked out.
//
// Main thread only.
#pragma once

#include <array>
#include <string>

#include "platform/engine/time.h"
#include "platform/store/prefs.h"

namespace mb::dailybonus {

inline constexpr int kDays = 7;
inline constexpr int kUpcoming = 0, kClaimable = 1, kClaimed = 2, kPast = -1;

// The "LASTDATE" value of a local date: year * 10000 + month * 100 + day.
int DateStamp(const engine::LocalDateTime& at);

// What the popup lays out after opening for today.
struct Calendar {
  std::array<int, kDays> days{};  // states of day 1 ... day 7
  int count = 0;                  // index of the current day
  bool countdown = false;         // today's bonus is taken: the countdown to tomorrow runs
  bool triple = false;            // the triple-by-video button is offered
};

// Moves the calendar on to `today` (a DateStamp) and stores what changes, then saves: the first run makes
// day 1 claimable; a new day retires claimed days and makes the next one claimable, unless the day reached
// was never claimed (then it waits, single only, and nothing is stored); after day 7 every day is past for good.
Calendar Open(store::Prefs& prefs, int today);

// Whether the popup opens by itself on entering the main scene: on the first run, on each new day and
// while a reached day waits unclaimed, but not while day 7 is the current one or the calendar is over.
bool IsDue(const store::Prefs& prefs, int today);

// The time left until the next local midnight, as "HH:MM:SS".
std::string Countdown(const engine::LocalDateTime& now);

}  // namespace mb::dailybonus
