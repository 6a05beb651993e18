/*
 * Checks how the engine runs coroutines and keeps time. A routine started on a component runs at
 * once up to its first wait, and later frames resume it when that wait is over. VirtualClockRunner
 * drives the frames with a fixed step, so the tests know how much time has passed without
 * sleeping. The last two tests cover the device clock and the cut applied to long frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/runtime.h"

using namespace mb::engine;

namespace {

class Host : public Component {};

struct RoutineTest : ::testing::Test {
  Engine engine;
  // Bound to the engine above, which must therefore be declared first. Each frame advances 0.1 s.
  VirtualClockRunner run{engine, 0.1};
  Host* host = nullptr;
  void SetUp() override { host = &engine.create("Host").add<Host>(); }
};

// Writes the unscaled time at which the wait ended, so game and real waits are measured on the
// same clock. If the wait never ends, the caller's value stays untouched. Both references are kept
// across the suspension and must outlive the routine.
Routine markAfter(double seconds, bool real, double& when, const Engine& e) {
  if (real)
    co_await waitRealSeconds(seconds);
  else
    co_await waitSeconds(seconds);
  when = e.time().unscaledTime;
}

TEST_F(RoutineTest, GameAndRealWaitsUnderTimeScale) {
  struct Row {
    float scale;
    bool real;
    double expectedRealSeconds;  // -1: never within the run
  } rows[] = {
      {1, false, 1.0}, {2, false, 0.5}, {0, false, -1}, {1, true, 1.0}, {2, true, 1.0}, {0, true, 1.0},
  };
  // A game wait of 1 s at scale 2 ends after 0.5 s of real time, and at scale 0 it never ends, so
  // when keeps its -1. Real waits take 1 s at any of these scales.
  for (auto& row : rows) {
    Engine e;
    VirtualClockRunner r(e, 0.1);
    auto& h = e.create("H").add<Host>();
    e.time().timeScale = row.scale;
    double when = -1;
    h.startRoutine(markAfter(1.0, row.real, when, e));
    r.seconds(3);
    if (row.expectedRealSeconds < 0)
      EXPECT_EQ(when, -1) << "scale " << row.scale;
    else
      EXPECT_NEAR(when, row.expectedRealSeconds, 1e-6) << "scale " << row.scale << " real " << row.real;
  }
}

TEST_F(RoutineTest, ZeroSecondWaitStillTakesAFrame) {
  int stage = 0;
  auto r = [](int& s) -> Routine {
    s = 1;
    co_await waitSeconds(0);
    s = 2;
  };
  host->startRoutine(r(stage));
  // The routine has already run to its wait inside startRoutine, before any frame.
  EXPECT_EQ(stage, 1);
  run.frames(1);
  EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, ConditionEndOfFrameAndChildRoutine) {
  std::vector<std::string> log;
  bool flag = false;
  auto child = [](std::vector<std::string>& l) -> Routine {
    l.push_back("child begins");
    co_await nextFrame();
    l.push_back("child ends");
  };
  auto parent = [&](std::vector<std::string>& l) -> Routine {
    co_await waitUntil([&] { return flag; });
    l.push_back("condition met");
    co_await child(l);
    l.push_back("after child");
    co_await endOfFrame();
    l.push_back("end of frame");
  };
  host->startRoutine(parent(log));
  run.frames(3);
  EXPECT_TRUE(log.empty());
  flag = true;
  run.frames(1);
  // The child starts in the very frame that meets the condition, then waits for the next one.
  EXPECT_EQ(log, (std::vector<std::string>{"condition met", "child begins"}));
  run.frames(1);
  EXPECT_EQ(log.back(), "end of frame");
  // One frame carries the log from two entries to five: the child ends, the parent goes on, and
  // its end-of-frame wait is over before the frame returns.
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(RoutineTest, OutsideTaskResumesWhenCompletedOnMainThread) {
  Task<int> task;
  int got = 0;
  auto r = [](Task<int> t, int& out) -> Routine { out = co_await t; };
  host->startRoutine(r(task, got));
  run.frames(2);
  EXPECT_EQ(got, 0);
  // The lambda holds a copy of the task, and completing that copy wakes the routine waiting on its
  // own: copies share one state. The queue is emptied during the frame, and the routine resumes in
  // that same frame.
  engine.mainQueue().post([task]() mutable { task.complete(42); });
  run.frames(1);
  EXPECT_EQ(got, 42);
}

TEST_F(RoutineTest, RoutineMayDeactivateItsOwnObject) {
  int after = 0;
  auto r = [](SceneObject& o, int& n) -> Routine {
    co_await nextFrame();
    o.setActive(false);
    ++n;  // still runs: the frame is ended only once it suspends
    co_await nextFrame();
    ++n;
  };
  host->startRoutine(r(host->object(), after));
  run.frames(3);
  // The first frame resumes the routine, which deactivates its object and counts to 1. The second
  // wait is never resumed, because the routine was ended there.
  EXPECT_EQ(after, 1);
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, StopOneRoutine) {
  int n = 0;
  auto r = [](int& c) -> Routine {
    for (;;) {
      ++c;
      co_await nextFrame();
    }
  };
  auto id = host->startRoutine(r(n));
  run.frames(2);
  host->stopRoutine(id);
  run.frames(2);
  // One count on starting and one for each of the two frames give 3; the frames after the stop add
  // nothing.
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnded) {
  std::string error;
  engine.onError = [&](const std::string& e) { error = e; };
  auto r = []() -> Routine {
    co_await nextFrame();
    throw std::runtime_error("boom");
  };
  host->startRoutine(r());
  run.frames(1);
  // The exception does not leave the frame: its text reaches onError and the routine is removed.
  EXPECT_NE(error.find("boom"), std::string::npos);
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST(TimeTest, DeviceClockRunsOnFromTheSetMoment) {
  Engine e;
  VirtualClockRunner run(e, 0.5);
  auto at = LocalDateTime::parse("2026-02-28T23:59:59");
  ASSERT_TRUE(at);
  // Ties the parsed moment to the current engine time. Two frames of 0.5 s then carry the clock
  // one second on, over the end of a month.
  e.clock().set(*at, e.time().unscaledTime);
  run.frames(2);
  EXPECT_EQ(e.localNow().toString(), "2026-03-01T00:00:00");
  // A day the month does not have is refused, and so is a date without a time.
  EXPECT_FALSE(LocalDateTime::parse("2026-02-30T00:00:00"));
  EXPECT_FALSE(LocalDateTime::parse("2026-02-01"));
}

TEST(TimeTest, LongFramesAreCutForGameTimeOnly) {
  Engine e;
  e.frame(5.0);
  EXPECT_FLOAT_EQ(e.time().unscaledDeltaTime, 5.f);
  EXPECT_FLOAT_EQ(e.time().deltaTime, e.time().maximumDeltaTime);
}

}  // namespace
