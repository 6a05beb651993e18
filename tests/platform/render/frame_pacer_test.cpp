#include "platform/render/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace mb::render {
namespace {

using std::chrono::milliseconds;
using Clock = FramePacer::Clock;

constexpr milliseconds kPeriod{10};

// Runs the loop on a made-up clock: waits for each tick, then reports whether that frame painted.
// Returns the gaps between the ticks, in milliseconds.
struct PacedLoop {
  FramePacer pacer{kPeriod};
  Clock::time_point now{};

  std::vector<long> run(const std::vector<bool>& painted) {
    std::vector<long> gaps;
    for (bool paints : painted) {
      const Clock::time_point tick = pacer.nextTick(now);
      gaps.push_back(std::chrono::duration_cast<milliseconds>(tick - now).count());
      now = tick;
      pacer.reached();
      pacer.framePainted(paints);
    }
    return gaps;
  }
  void standStill() { run(std::vector<bool>(FramePacer::kFramesBeforeIdle + 2, false)); }
};

TEST(FramePacer, AChangingScreenGetsEveryTick) {
  PacedLoop loop;
  loop.run({true});
  EXPECT_EQ(loop.run(std::vector<bool>(100, true)), std::vector<long>(100, 10));
}

TEST(FramePacer, AStillScreenSlowsDownAfterHalfASecondAndAPaintingFrameRestoresTheRate) {
  PacedLoop loop;
  loop.run({true});
  const std::vector<long> still = loop.run(std::vector<bool>(FramePacer::kFramesBeforeIdle + 3, false));
  EXPECT_EQ(still.front(), 10);
  EXPECT_EQ(still.back(), 10 * FramePacer::kIdleStretch);
  EXPECT_EQ(std::count(still.begin(), still.end(), 10), FramePacer::kFramesBeforeIdle + 1);

  // A frame that paints (an animation, a finished download) brings back the full rate from the next tick.
  loop.run({true});
  EXPECT_EQ(loop.run({true, true}), (std::vector<long>{10, 10}));
}

TEST(FramePacer, InputDuringAnIdleWaitBringsTheNextTickWithinOnePeriod) {
  PacedLoop loop;
  loop.standStill();
  const Clock::time_point tick = loop.pacer.nextTick(loop.now);
  ASSERT_EQ(tick - loop.now, kPeriod * FramePacer::kIdleStretch);
  loop.now += milliseconds(5);  // a press ends the wait early
  loop.pacer.inputArrived();
  EXPECT_LE(loop.pacer.nextTick(loop.now) - loop.now, kPeriod);
  EXPECT_EQ(loop.pacer.gap(), kPeriod);
}

TEST(FramePacer, AfterAStallTheTicksCountFromNow) {
  PacedLoop loop;
  loop.run({true, true});
  loop.now += milliseconds(500);  // a frame that took half a second
  EXPECT_EQ(loop.pacer.nextTick(loop.now) - loop.now, kPeriod);
  loop.standStill();
  loop.now += milliseconds(500);
  EXPECT_EQ(loop.pacer.nextTick(loop.now) - loop.now, kPeriod * FramePacer::kIdleStretch);
}

}  // namespace
}  // namespace mb::render
