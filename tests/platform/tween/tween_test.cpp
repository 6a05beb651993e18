/*
 * Drives single tweens through an engine's frames and checks the values they write, the frame they
 * finish in and the callbacks they make. A tween takes its start value when it begins, is moved on
 * by the engine's updates, and on its last frame writes the exact end value before completion is
 * reported. The tests also cover looping, game and real time, kills, destroyed targets and
 * callbacks that create or kill tweens in mid-update. Most use the fixture's 0.1 s frames; the
 * timing and clock tests build an engine per row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fixture.h"

namespace mb::tween {
namespace {

using engine::Engine;
using engine::SceneObject;
using engine::VirtualClockRunner;
using testing::Starter;
using testing::TweenFixture;

using TweenTest = TweenFixture;

TEST(TweenTiming, MoveLandsOnItsEndInTheFrameThatReachesItsDuration) {
  for (double step : {0.1, 1.0 / 60, 0.25, 0.3}) {
    Engine engine;
    VirtualClockRunner run(engine, step);
    auto& box = engine.create("Box");
    box.rect().position.x = 10;
    int completions = 0;
    auto t = Tweens::of(engine).moveX(box, 50, 1.5f).onComplete([&] { ++completions; });
    // The small subtraction keeps a quotient a hair above a whole number from rounding up to an
    // extra frame. Steps of 0.1, 1/60, 0.25 and 0.3 give 15, 90, 6 and 5 frames.
    int frames = static_cast<int>(std::ceil(1.5 / step - 1e-9));
    run.frames(frames - 1);
    double elapsed = engine.time().time;
    EXPECT_NEAR(box.rect().position.x, 10 + 40 * elapsed / 1.5, 1e-3) << "step " << step;
    EXPECT_LT(box.rect().position.x, 50.f) << "step " << step;
    EXPECT_TRUE(t.isActive());
    // Position, completion and the handle's state must all change in this one frame, not a frame
    // apart.
    run.frames(1);
    EXPECT_EQ(box.rect().position.x, 50.f) << "step " << step;
    EXPECT_EQ(completions, 1) << "step " << step;
    EXPECT_FALSE(t.isActive());
    run.frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::of(engine).count(), 0u);
  }
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  tweens.moveX(box, 100, 1).delay(1);
  run.seconds(0.5);
  EXPECT_EQ(box.rect().position.x, 0.f);
  // Moved during the delay: the tween must start from 40, so half a second after the delay it
  // stands at 40 + 60 / 2 = 70.
  box.rect().position.x = 40;
  run.seconds(1.0);
  EXPECT_NEAR(box.rect().position.x, 70, 1e-3);
  run.seconds(0.5);
  EXPECT_EQ(box.rect().position.x, 100.f);
}

TEST_F(TweenTest, PingPongRunsEveryOtherCycleBackwards) {
  int completions = 0;
  tweens.moveY(box, 10, 1).loops(4, LoopType::PingPong).onComplete([&] { ++completions; });
  struct Sample {
    double at;
    float y;
  } samples[] = {{0.5, 5}, {1.0, 10}, {1.5, 5}, {2.0, 0}, {2.3, 3}, {3.0, 10}, {3.5, 5}, {4.0, 0}};
  // Cycles end at 10, 0, 10 and 0. At 2.3 the third cycle is 0.3 s into its forward run, giving 3,
  // and an even number of cycles finishes back at the start.
  for (auto& s : samples) {
    run.seconds(s.at - now());
    EXPECT_NEAR(box.rect().position.y, s.y, 1e-3) << "at " << s.at;
    EXPECT_EQ(completions, s.at < 4 ? 0 : 1) << "at " << s.at;
  }
  run.seconds(1);
  EXPECT_EQ(box.rect().position.y, 0.f);
}

TEST_F(TweenTest, RestartReplaysFromTheFirstStartValue) {
  int completions = 0;
  tweens.scale(box, 2, 1).loops(3).onComplete([&] { ++completions; });
  struct Sample {
    double at;
    float scale;
  } samples[] = {{0.5, 1.5f}, {1.0, 2}, {1.2, 1.2f}, {2.5, 1.5f}, {3.0, 2}};
  // On a cycle boundary the end value is shown: 2 at 1.0, not the restarted 1. By 1.2 the second
  // cycle has climbed from 1 to 1.2.
  for (auto& s : samples) {
    run.seconds(s.at - now());
    EXPECT_NEAR(box.rect().scale.x, s.scale, 1e-3) << "at " << s.at;
    EXPECT_EQ(box.rect().scale.z, box.rect().scale.x);
  }
  EXPECT_EQ(completions, 1);
  run.seconds(1);
  EXPECT_EQ(box.rect().scale, (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, ForeverKeepsGoing) {
  bool completed = false;
  auto t = tweens.rotateZ(box, 90, 1).loops(-1).onComplete([&] { completed = true; });
  run.seconds(100.5);
  EXPECT_TRUE(t.isActive());
  // Half a cycle remains after 100 full ones, so the angle is 45. The wider tolerance leaves room
  // for error summed over about a thousand frames.
  EXPECT_NEAR(box.rect().angles.z, 45, 1e-2);
  EXPECT_FALSE(completed);
}

TEST(TweenClock, GameTimeFollowsTimeScaleAndRealTimeDoesNot) {
  struct Row {
    float scale;
    bool real;
    // The run lasts 6 real seconds, enough for the slowest finishing row at 4.0.
    double doneAt;  // real seconds; -1: not within the run
  } rows[] = {{1, false, 2.0}, {2, false, 1.0}, {0.5f, false, 4.0}, {0, false, -1}, {2, true, 2.0}, {0, true, 2.0}};
  for (auto& row : rows) {
    Engine engine;
    VirtualClockRunner run(engine, 0.1);
    auto& box = engine.create("Box");
    engine.time().timeScale = row.scale;
    double doneAt = -1;
    Tweens::of(engine).moveX(box, 100, 2).realTime(row.real).onComplete([&] { doneAt = engine.time().unscaledTime; });
    run.seconds(0.5);
    // Elapsed real time is scaled unless the tween runs on real time: at scale 0.5 that is 100 *
    // 0.5 * 0.5 / 2 = 12.5, against 25 on real time.
    double expectedX = 100 * 0.5 * (row.real ? 1 : row.scale) / 2;
    EXPECT_NEAR(box.rect().position.x, expectedX, 1e-3) << "scale " << row.scale << " real " << row.real;
    run.seconds(5.5);
    EXPECT_NEAR(doneAt, row.doneAt, 1e-6) << "scale " << row.scale << " real " << row.real;
  }
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
  int updates = 0, completions = 0;
  // Created under the box, so destroying the box takes the child and its tween with it.
  auto& child = engine.create("Child", &box);
  auto own = tweens.moveX(box, 100, 1).onUpdate([&] { ++updates; }).onComplete([&] { ++completions; });
  auto childs = tweens.scale(child, 3, 1).onComplete([&] { ++completions; });
  run.seconds(0.5);
  int updatesBefore = updates;
  box.destroy();
  run.frames(1);  // box and child are gone after this frame: touch neither
  // The tween must not touch a destroyed target even once more, so the update count has to stand
  // still from the destroy onwards.
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_FALSE(own.isActive());
  EXPECT_FALSE(childs.isActive());
  run.seconds(2);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.count(), 0u);
  EXPECT_EQ(engine.find("Box"), nullptr);
}

TEST_F(TweenTest, CompletionMayDestroyItsOwnTarget) {
  auto& coin = engine.create("Coin");
  bool landed = false;
  tweens.move(coin, {30, 40}, 1).ease(Ease::InBack).onComplete([&] {
    // Read before the destroy, while the reference is still valid. In-back dips below zero on its
    // way but must land exactly on the end.
    landed = coin.rect().position == Vec2{30, 40};
    coin.destroy();
  });
  run.seconds(1.5);
  EXPECT_TRUE(landed);
  EXPECT_EQ(engine.find("Coin"), nullptr);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, KillAllStopsEveryTweenOfThatTargetOnly) {
  auto& other = engine.create("Other");
  int completions = 0;
  auto count = [&] { ++completions; };
  tweens.moveX(box, 100, 1).onComplete(count);
  tweens.rotate(box, {0, 0, 90}, 1).onComplete(count);
  // A delayed call owned by the box counts as one of its tweens, so killing them all drops it
  // before its 0.8 s are up.
  tweens.delayedCall(box, 0.8f, count);
  auto others = tweens.moveX(other, 100, 1);
  run.seconds(0.5);
  tweens.killAll(box);
  run.seconds(1);
  // A plain kill leaves the target where the last frame put it, with no jump to the end or return
  // to the start.
  EXPECT_EQ(box.rect().position.x, 50.f);
  EXPECT_NEAR(box.rect().angles.z, 45, 1e-3);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(others.isActive());
  EXPECT_EQ(other.rect().position.x, 100.f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
  std::vector<std::string> log;
  auto move = tweens.moveX(box, 100, 1).onComplete([&] { log.push_back("move"); });
  // An endless tween has no final cycle, so completing it by force takes it to the end of a single
  // one, 180 degrees.
  auto spin = tweens.rotateY(box, 180, 1).loops(-1).onComplete([&] { log.push_back("spin"); });
  auto pulse = tweens.scale(box, 2, 1).loops(2, LoopType::PingPong).onComplete([&] { log.push_back("pulse"); });
  run.seconds(0.5);
  move.kill(true);
  tweens.kill(spin.id(), true);
  pulse.kill(true);
  EXPECT_EQ(box.rect().position.x, 100.f);
  EXPECT_EQ(box.rect().angles.y, 180.f);
  // Two ping-pong cycles finish at the start value, so the forced end is 1 and not the tween's
  // target of 2.
  EXPECT_EQ(box.rect().scale.x, 1.f);
  EXPECT_EQ(log, (std::vector<std::string>{"move", "spin", "pulse"}));
  // A handle to a finished tween is harmless to kill again: completion is not called a second
  // time.
  pulse.kill(true);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTest, CompletionThatStartsTheNextSweep) {
  int sweeps = 0;
  // Held in a std::function so that it can name itself; it is captured by reference and must
  // outlive the tweens it starts.
  std::function<void()> sweep = [&] {
    ++sweeps;
    box.rect().position.x = -50;
    tweens.moveX(box, 50, 1).onComplete(sweep);
  };
  sweep();
  run.seconds(1.0);
  EXPECT_EQ(sweeps, 2);
  // The completion frame leaves the new tween unmoved at -50, yet its time counts from here: half
  // a second later it is at 0.
  EXPECT_EQ(box.rect().position.x, -50.f);
  run.seconds(0.5);
  EXPECT_NEAR(box.rect().position.x, 0, 1e-3);
  run.seconds(2.5);
  // Starts fall at 0, 1, 2, 3 and 4 s, with the last tween still running.
  EXPECT_EQ(sweeps, 5);
  EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(TweenTest, CallbackMayKillATweenThatHasNotRunThisFrame) {
  int laterUpdates = 0;
  // The callback refers to this variable, because the tween it must kill is not created until the
  // next statement.
  auto later = TweenId{};
  tweens.moveX(box, 100, 1).onComplete([&] { tweens.kill(later); });
  later = tweens.scale(box, 2, 2).onUpdate([&] { ++laterUpdates; }).id();
  run.seconds(1);
  // In the tenth frame the move, created first, completes and kills the scale before its turn.
  // That leaves nine updates and a scale of 1 + 0.9 / 2 = 1.45.
  EXPECT_EQ(laterUpdates, 9);
  EXPECT_FALSE(tweens.isActive(later));
  EXPECT_NEAR(box.rect().scale.x, 1.45f, 1e-3);
}

TEST_F(TweenTest, ATweenMadeDuringAnUpdateFirstMovesInTheNextFrame) {
  box.add<Starter>([&] { tweens.moveX(box, 100, 1); });
  run.frames(1);
  EXPECT_EQ(box.rect().position.x, 0.f);
  // Five frames after its creation the tween has covered 0.5 s: the creating frame adds no
  // progress, and none is lost.
  run.frames(5);
  EXPECT_NEAR(box.rect().position.x, 50, 1e-3);
}

TEST_F(TweenTest, FloatTweenWritesThroughItsSetter) {
  float alpha = 1;
  tweens.to(box, [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 0.4f).ease(Ease::OutCubic);
  run.seconds(0.2);
  // Halfway through, out-cubic has covered 0.875 of the way from 1 to 0, leaving 0.125.
  EXPECT_NEAR(alpha, 0.125f, 1e-4);
  run.seconds(0.2);
  EXPECT_EQ(alpha, 0.f);
}

TEST_F(TweenTest, ShakeGoesOutAndBackAroundTheStart) {
  box.rect().position.y = 20;
  // The end value sets the swing: 27.5 - 20 = 7.5 to either side of the start, peaking a quarter
  // and three quarters into the 2 s cycle.
  tweens.moveY(box, 27.5f, 2).ease(Ease::Shake).loops(-1);
  struct Sample {
    double at;
    float y;
  } samples[] = {{0.5, 27.5f}, {1.0, 20}, {1.5, 12.5f}, {2.0, 20}, {2.5, 27.5f}};
  for (auto& s : samples) {
    run.seconds(s.at - now());
    EXPECT_NEAR(box.rect().position.y, s.y, 1e-3) << "at " << s.at;
  }
}

TEST(TweenSystem, OneSystemPerEngineThatDiesWithIt) {
  auto token = std::make_shared<int>(0);
  {
    Engine engine;
    auto& box = engine.create("Box");
    EXPECT_EQ(&Tweens::install(engine), &Tweens::of(engine));
    // The callback holds a second reference to the token, so the count shows whether the
    // unfinished tween was released along with its engine.
    Tweens::of(engine).moveX(box, 1, 10).onComplete([token] {});
    EXPECT_EQ(token.use_count(), 2);
  }
  EXPECT_EQ(token.use_count(), 1);
  Engine next;
  EXPECT_EQ(Tweens::of(next).count(), 0u);
}

}  // namespace
}  // namespace mb::tween
