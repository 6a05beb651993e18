/*
 * Runs sequences of tweens, intervals and callbacks on a virtual clock and checks when their steps
 * start, finish and call back. A sequence is built by chaining calls and then advances as the
 * engine is stepped; the tests sample the target's transform or collect callback records along the
 * way. Looping, early kills, lost targets and the handing over of a tween to a sequence are
 * covered as well. Tests that need another frame step or several runs build their own engine
 * instead of using the fixture's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"

namespace mb::tween {
namespace {

using engine::Engine;
using engine::VirtualClockRunner;
using testing::Starter;
using testing::TweenFixture;

using SequenceTest = TweenFixture;

struct Mark {
  std::string what;
  double at;
};

// The first frame time at or after `t`: steps are due then, however the frames fall.
double firstFrameAt(double t, double step) { return std::ceil(t / step - 1e-9) * step; }

TEST(SequenceTiming, TweenIntervalAndCallbackFireInOrderAtTheirTimes) {
  for (double step : {0.1, 0.3, 0.25}) {
    Engine engine;
    VirtualClockRunner run(engine, step);
    auto& tweens = Tweens::of(engine);
    auto& box = engine.create("Box");
    std::vector<Mark> marks;
    auto mark = [&](const char* what) {
      // The returned callback outlives this call, so it copies the label pointer and refers to the
      // list and engine, which live for the whole loop pass.
      return [&marks, &engine, what] { marks.push_back({what, engine.time().time}); };
    };
    tweens.sequence()
        .append(tweens.moveX(box, 100, 1).onComplete(mark("moved")))
        .appendInterval(0.5f)
        .appendCallback(mark("called"))
        .append(tweens.scale(box, 2, 0.5f))
        .onComplete(mark("done"));
    run.seconds(3);
    ASSERT_EQ(marks.size(), 3u) << "step " << step;
    const Mark expected[] = {{"moved", 1.0}, {"called", 1.5}, {"done", 2.0}};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(marks[i].what, expected[i].what) << "step " << step;
      EXPECT_NEAR(marks[i].at, firstFrameAt(expected[i].at, step), 1e-6) << expected[i].what << " step " << step;
    }
    EXPECT_EQ(box.rect().position.x, 100.f);
    EXPECT_EQ(box.rect().scale.x, 2.f);
    EXPECT_EQ(tweens.count(), 0u);
  }
}

// The joined rotation starts together with the move. The interval then lasts until 1.5 and the
// scale's own delay until 2.0, so scaling runs from 2.0 to 3.0 and is halfway, at 2, at time 2.5.
TEST_F(SequenceTest, StepsPlayOnTheTimeline) {
  auto seq = tweens.sequence()
                 .append(tweens.moveX(box, 100, 1))
                 .join(tweens.rotateZ(box, 90, 1))
                 .appendInterval(0.5f)
                 .append(tweens.scale(box, 3, 1).delay(0.5f));
  struct Sample {
    double at;
    float x, angle, scale;
  } samples[] = {{0.5, 50, 45, 1}, {1.0, 100, 90, 1}, {2.0, 100, 90, 1}, {2.5, 100, 90, 2}, {3.0, 100, 90, 3}};
  for (auto& s : samples) {
    // Sample times are absolute, so the clock advances by the difference; the rows must stay in
    // ascending order.
    run.seconds(s.at - now());
    EXPECT_NEAR(box.rect().position.x, s.x, 1e-3) << "at " << s.at;
    EXPECT_NEAR(box.rect().angles.z, s.angle, 1e-3) << "at " << s.at;
    EXPECT_NEAR(box.rect().scale.x, s.scale, 1e-3) << "at " << s.at;
  }
  EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceTest, ForeverChangerRunsItsCallbackEachCycleUntilItKillsItself) {
  std::vector<double> calls;
  // Declared outside the hook so that the callback can reach the handle and end its own endless
  // loop.
  Sequence changer;
  box.add<Starter>([&] {
    changer = tweens.sequence(box)
                  .appendCallback([&] {
                    calls.push_back(now());
                    if (calls.size() == 5) changer.kill();
                  })
                  .appendInterval(2)
                  .loops(-1);
  });
  run.seconds(20);
  ASSERT_EQ(calls.size(), 5u);
  // The hook runs in the first frame, at 0.1, and the callback leads the cycle, so the calls fall
  // at 0.1, 2.1, 4.1, 6.1 and 8.1.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i], 0.1 + 2.0 * i, 1e-6) << "call " << i;
  EXPECT_FALSE(changer.isActive());
}

TEST_F(SequenceTest, RestartLoopsReplayStepsFromTheirFirstStartValues) {
  int cycles = 0, completions = 0;
  tweens.sequence()
      .append(tweens.moveX(box, 10, 1))
      .appendCallback([&] { ++cycles; })
      .loops(3)
      .onComplete([&] { ++completions; });
  run.seconds(1.5);
  // Halfway through the second cycle the move is replayed from 0, not from the 10 where the first
  // cycle left it.
  EXPECT_NEAR(box.rect().position.x, 5, 1e-3);
  EXPECT_EQ(cycles, 1);
  run.seconds(1.5);
  EXPECT_EQ(box.rect().position.x, 10.f);
  EXPECT_EQ(cycles, 3);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, LosingATargetKillsTheSequenceSilently) {
  enum class Way { DestroyStepTarget, DestroyOwner, KillAllOfStepTarget };
  for (Way way : {Way::DestroyStepTarget, Way::DestroyOwner, Way::KillAllOfStepTarget}) {
    Engine engine;
    VirtualClockRunner run(engine, 0.1);
    auto& tweens = Tweens::of(engine);
    auto& owner = engine.create("Owner");
    auto& piece = engine.create("Piece");
    int called = 0, completed = 0;
    auto seq = tweens.sequence(owner)
                   .append(tweens.moveX(piece, 100, 1))
                   .appendCallback([&] { ++called; })
                   .onComplete([&] { ++completed; });
    // Stops in the middle of the move, before the callback is due, so a count above zero would
    // mean the kill had run the remaining steps.
    run.seconds(0.5);
    if (way == Way::DestroyStepTarget) piece.destroy();
    if (way == Way::DestroyOwner) owner.destroy();
    if (way == Way::KillAllOfStepTarget) tweens.killAll(piece);
    run.seconds(2);
    EXPECT_FALSE(seq.isActive()) << static_cast<int>(way);
    EXPECT_EQ(called, 0) << static_cast<int>(way);
    EXPECT_EQ(completed, 0) << static_cast<int>(way);
    EXPECT_EQ(tweens.count(), 0u) << static_cast<int>(way);
  }
}

TEST_F(SequenceTest, KillWithCompleteRunsTheRestOfTheCycle) {
  std::vector<std::string> log;
  auto seq = tweens.sequence()
                 .append(tweens.moveX(box, 100, 1))
                 .appendCallback([&] { log.push_back("callback"); })
                 .append(tweens.scale(box, 2, 1))
                 .loops(-1)
                 .onComplete([&] { log.push_back("complete"); });
  run.seconds(0.5);
  // Completing an endless sequence finishes the current cycle once: the move and scale jump to
  // their ends, the callback runs between them, and completion comes last.
  seq.kill(true);
  EXPECT_EQ(box.rect().position.x, 100.f);
  EXPECT_EQ(box.rect().scale.x, 2.f);
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "complete"}));
  EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceTest, StepTweenNoLongerPlaysOnItsOwnAndCannotJoinTwice) {
  std::vector<std::string> errors;
  engine.onError = [&](const std::string& line) { errors.push_back(line); };
  auto move = tweens.moveX(box, 100, 1);
  auto first = tweens.sequence().appendInterval(1).append(move);
  // The tween already belongs to the first sequence, so this append is refused with one reported
  // error and the second sequence gets no step.
  auto second = tweens.sequence().append(move);
  EXPECT_EQ(errors.size(), 1u);
  run.seconds(0.5);
  EXPECT_EQ(box.rect().position.x, 0.f);
  EXPECT_TRUE(move.isActive());
  // At 1.5 s the first sequence is past its 1 s interval and half a second into the move, hence
  // 50.
  run.seconds(1);
  EXPECT_NEAR(box.rect().position.x, 50, 1e-3);
  EXPECT_FALSE(second.isActive());
  EXPECT_TRUE(first.isActive());
}

}  // namespace
}  // namespace mb::tween
