// Frame time and the device clock. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mb::engine {

struct Time {
  float deltaTime = 0;          // scaled seconds of this frame (0 while paused by timeScale 0)
  float unscaledDeltaTime = 0;  // real seconds of this frame
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;      // real seconds since start
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3;  // longer frames are cut to this, so catch-up stays bounded
  uint64_t frameCount = 0;
};

// A calendar date and time of day in the device's local time.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  static std::optional<LocalDateTime> parse(const std::string& iso);  // "YYYY-MM-DDTHH:MM:SS"
  std::string toString() const;
  int64_t toEpochSeconds() const;  // seconds on a uniform scale (as if UTC), for arithmetic
  static LocalDateTime fromEpochSeconds(int64_t s);
  LocalDateTime plusSeconds(int64_t s) const { return fromEpochSeconds(toEpochSeconds() + s); }
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// "Local now". Follows the system clock until set; once set, it runs on from the set moment with
// the engine's real time, so a test's virtual clock moves it too.
class DeviceClock {
 public:
  LocalDateTime now(double unscaledTime) const;
  void set(const LocalDateTime& at, double unscaledTime);
  void reset() { fixed_.reset(); }
  bool isSet() const { return fixed_.has_value(); }

 private:
  struct Fixed {
    LocalDateTime at;
    double setAt;
  };
  std::optional<Fixed> fixed_;
};

}  // namespace mb::engine
