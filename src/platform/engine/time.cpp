/*
 * Converts calendar fields to and from a uniform count of seconds and works out the device's
 * current local time. Both conversions treat the fields as UTC, so arithmetic on them meets no
 * daylight-saving jumps.
 */
#include "platform/engine/time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace mb::engine {

std::optional<LocalDateTime> LocalDateTime::parse(const std::string& iso) {
  LocalDateTime t;
  char sep = 0;
  int consumed = 0;
  // The final %n stores how far the scan got and is not counted among the 7 fields. A trailing Z
  // leaves consumed at 19 against a size of 20, so the text is rejected.
  if (std::sscanf(iso.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &sep, &t.hour, &t.minute,
                  &t.second, &consumed) != 7 ||
      consumed != static_cast<int>(iso.size()) || (sep != 'T' && sep != ' '))
    return std::nullopt;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59 ||
      t.hour < 0 || t.minute < 0 || t.second < 0)
    return std::nullopt;
  // The round trip normalises impossible dates: 2023-02-31 comes back as 2023-03-03 and no longer
  // matches.
  if (fromEpochSeconds(t.toEpochSeconds()) != t) return std::nullopt;  // 31 February and friends
  return t;
}

std::string LocalDateTime::toString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

int64_t LocalDateTime::toEpochSeconds() const {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(timegm(&tm));
}

LocalDateTime LocalDateTime::fromEpochSeconds(int64_t s) {
  std::time_t t = static_cast<std::time_t>(s);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalDateTime DeviceClock::now(double unscaledTime) const {
  if (fixed_) {
    // Only whole seconds count: set at 10.0 and read at 12.7, the clock has moved by 2.
    auto elapsed = static_cast<int64_t>(std::floor(unscaledTime - fixed_->setAt));
    return fixed_->at.plusSeconds(elapsed);
  }
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void DeviceClock::set(const LocalDateTime& at, double unscaledTime) { fixed_ = Fixed{at, unscaledTime}; }

}  // namespace mb::engine
