// FramePacer: when the next frame is due. Frames come every period while the screen changes; once
// it has stood still for a while they come at a slower idle rate, since an unchanged frame still
// costs the building and hashing of its draw list. Input never waits for a tick (the screen's wait
// ends on events), and the first frame that paints brings the full rate back.
#pragma once

#include <chrono>
#include <optional>

namespace mb::render {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Frames still due at the full rate after the last one that painted.
  static constexpr int kFramesBeforeIdle = 30;
  // How many periods an idle frame lasts.
  static constexpr int kIdleStretch = 4;

  explicit FramePacer(std::chrono::nanoseconds period = std::chrono::nanoseconds(16'666'667)) : period_(period) {}
  void setPeriod(std::chrono::nanoseconds period) { period_ = period; }

  // The tick to wait for. After a stall (now already past the tick by a whole gap) the ticks start
  // counting again from now.
  Clock::time_point nextTick(Clock::time_point now);
  // The tick was reached; the one after it is a gap further on.
  void reached();
  // The frame painted (true) or stood still (false).
  void framePainted(bool painted);
  // Input arrived: the next ticks come at the full rate.
  void inputArrived() { leaveIdle(); }

  std::chrono::nanoseconds gap() const { return still_ >= kFramesBeforeIdle ? period_ * kIdleStretch : period_; }

 private:
  void leaveIdle();

  std::chrono::nanoseconds period_;
  std::optional<Clock::time_point> tick_;
  int still_ = 0;  // frames in a row that did not paint
};

}  // namespace mb::render
