// Timelines of the picture animations at their key times, on a virtual clock of 0.1 s frames.
#include "soundboard/image_effect.h"

#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"

namespace mb {
namespace {

// Checks picture animations by triggering them and reading the picture's transform at chosen
// moments. A test adds a component with effect(), notes now() as its origin, triggers, then steps
// with at(), whose times count from that origin and therefore have to rise. Members are built in
// the order they are declared, and run, tweens and picture all take engine, so engine must stay
// first. Tests of the other components add them directly and run one frame themselves before they
// measure.
struct EffectFixture : ::testing::Test {
  engine::Engine engine;
  engine::VirtualClockRunner run{engine, 0.1};
  tween::Tweens& tweens = tween::Tweens::install(engine);
  engine::SceneObject& picture = engine.create("Images");

  // The fields are set before the frame runs, so the component has them from its first frame on.
  // Linear ease keeps the expected values simple: half of a leg's time gives half of its way.
  ImageEffect& effect(EffectType type, float duration, float rotationSpeed = 0) {
    auto& e = picture.add<ImageEffect>();
    e.effectType = type;
    e.duration = duration;
    e.rotationSpeed = rotationSpeed;
    e.tweenType = tween::Ease::Linear;
    run.frames(1);
    return e;
  }
  // Runs until `t` seconds after the trigger made at `origin`.
  void at(double origin, double t) { run.seconds(origin + t - engine.time().unscaledTime); }
  double now() const { return engine.time().unscaledTime; }
  const RectTransform& rect() const { return picture.rect(); }
};

// With duration 1 the peak of 1.4 falls at 0.5 s. A tap at 0.3 s that restarted the bounce would
// move that peak, and one that queued a second bounce would show at 1.5 s.
TEST_F(EffectFixture, ScaleBounceRunsOnceThoughTappedTwice) {
  auto& e = effect(EffectType::ScaleBounce, 1);
  double t0 = now();
  e.TriggerEffect();
  at(t0, 0.3);
  e.TriggerEffect();
  at(t0, 0.5);
  EXPECT_NEAR(rect().scale.x, 1.4f, 1e-4);
  EXPECT_TRUE(e.isRunning);
  at(t0, 1.0);
  EXPECT_NEAR(rect().scale.x, 1.f, 1e-4);
  EXPECT_NEAR(rect().scale.z, 1.f, 1e-4);
  EXPECT_FALSE(e.isRunning);
  at(t0, 1.5);
  EXPECT_NEAR(rect().scale.x, 1.f, 1e-4);
}

TEST_F(EffectFixture, ScaleSmallBounceShrinksToHalf) {
  auto& e = effect(EffectType::ScaleSmallBounce, 1);
  double t0 = now();
  e.TriggerEffect();
  at(t0, 0.3);
  EXPECT_NEAR(rect().scale.y, 0.5f, 1e-4);
  at(t0, 0.8);
  EXPECT_NEAR(rect().scale.y, 1.f, 1e-4);
  EXPECT_FALSE(e.isRunning);
}

class RotationTest : public EffectFixture, public ::testing::WithParamInterface<EffectType> {
 protected:
  // Lets one test body serve both axes: the parameter picks the effect and also the angle it is
  // judged by.
  float angle() const { return GetParam() == EffectType::RotateZ ? rect().angles.z : rect().angles.y; }
};

TEST_P(RotationTest, FullTurnThenBackAndTapDuringReturnStartsNewTurn) {
  auto& e = effect(GetParam(), 1, 360);
  double t0 = now();
  e.TriggerEffect();
  at(t0, 0.5);
  // At 360 degrees a second, half of the one-second turn gives 180.
  EXPECT_NEAR(angle(), 180.f, 1e-3);
  EXPECT_TRUE(e.isRunning);
  at(t0, 1.0);
  EXPECT_NEAR(angle(), 360.f, 1e-3);
  EXPECT_FALSE(e.isRunning);  // cleared as the turn back starts
  at(t0, 2.0);
  EXPECT_NEAR(angle(), 0.f, 1e-3);

  double t1 = now();
  e.TriggerEffect();
  at(t1, 0.5);
  // About 180 degrees, halfway through the second turn. The tap that follows comes while isRunning
  // is still set; the final check compares against this angle.
  float mid = angle();
  e.TriggerEffect();
  EXPECT_TRUE(e.isRunning);
  at(t1, 1.5);  // the return leg of the second turn has started
  double t2 = now();
  EXPECT_FALSE(e.isRunning);
  e.TriggerEffect();
  EXPECT_TRUE(e.isRunning);
  at(t2, 1.0);
  EXPECT_GT(angle(), mid);
}

INSTANTIATE_TEST_SUITE_P(Axes, RotationTest, ::testing::Values(EffectType::RotateZ, EffectType::RotateY));

TEST_F(EffectFixture, ShakeReachesBothAnglesAndComesUpright) {
  auto& e = effect(EffectType::ShakeRotationZ, 2);
  double t0 = now();
  // With duration 2 the picture leans to 15 at 0.5 s, to -15 at 1.0 s and stands upright at 1.5 s.
  // The flag is already clear at the second lean, before the picture is upright.
  e.TriggerEffect();
  at(t0, 0.5);
  EXPECT_NEAR(rect().angles.z, 15.f, 1e-3);
  at(t0, 1.0);
  EXPECT_NEAR(rect().angles.z, -15.f, 1e-3);
  EXPECT_FALSE(e.isRunning);
  at(t0, 1.5);
  EXPECT_NEAR(rect().angles.z, 0.f, 1e-3);
}

TEST_F(EffectFixture, BobGoesUpAndDownSixTimesThenHolds) {
  auto& e = effect(EffectType::MoveY, 0.5f);
  // Set after the component's first frame, so the bob has to work from the height at the tap, not
  // from an earlier one.
  picture.rect().position.y = 20;
  double t0 = now();
  e.TriggerEffect();
  for (int leg = 1; leg <= 12; ++leg) {
    at(t0, 0.5 * leg);
    // Odd legs end at the top, 20 + 7.5 = 27.5, and even legs end back at 20; twelve legs of 0.5 s
    // take 6 s.
    EXPECT_NEAR(rect().position.y, leg % 2 ? 27.5f : 20.f, 1e-3) << "leg " << leg;
  }
  at(t0, 6.2);
  EXPECT_TRUE(e.isRunning);
  // This tap falls in the hold after the last leg, while isRunning is still set, so it must not
  // start another bob: the height is still 20 at 7.0 s.
  e.TriggerEffect();
  at(t0, 6.5);
  EXPECT_NEAR(rect().position.y, 20.f, 1e-3);
  EXPECT_FALSE(e.isRunning);
  at(t0, 7.0);
  EXPECT_NEAR(rect().position.y, 20.f, 1e-3);
}

TEST_F(EffectFixture, NoneNeverAnimates) {
  // The rotation speed is not zero, which shows that the type alone keeps the picture still.
  auto& e = effect(EffectType::None, 1, 360);
  e.TriggerEffect();
  EXPECT_FALSE(e.isRunning);
  EXPECT_EQ(tweens.count(), 0u);
  run.seconds(1);
  EXPECT_EQ(rect().scale, (Vec3{1, 1, 1}));
  EXPECT_EQ(rect().angles, (Vec3{0, 0, 0}));
}

TEST_F(EffectFixture, EffectTurnsOnceThenSwingsBackFromTheSameAngleForever) {
  auto& e = picture.add<Effect>();
  e.rotationSpeed = 90;
  e.duration = 1;
  run.frames(1);  // its first frame starts it
  double t0 = now();
  at(t0, 1.0);
  EXPECT_NEAR(rect().angles.z, 90.f, 0.5f);
  at(t0, 2.0);
  EXPECT_NEAR(rect().angles.z, 0.f, 0.5f);
  at(t0, 3.0);
  EXPECT_NEAR(rect().angles.z, 0.f, 0.5f);
  at(t0, 3.1);
  EXPECT_GT(rect().angles.z, 60.f);  // the next swing starts again from 90
}

TEST_F(EffectFixture, UnlockButtonPulsesOrBobsWithTheShakeEase) {
  auto& pulse = engine.create("Pulse");
  auto& bob = engine.create("Bob");
  bob.rect().position.y = 100;
  for (auto* target : {&pulse, &bob}) {
    auto& button = target->add<ui::Button>();
    auto& fx = target->add<BtnUnlockEffect>();
    fx.Button = &button;
    fx.duration = 0.8f;
    fx.distance = 12;
    // The flag chooses the motion: true pulses the scale, false moves the object up and down by
    // distance.
    fx.scale = target == &pulse;
  }
  run.frames(1);
  double t0 = now();
  // One cycle lasts 0.8 s, so 0.2 s is its upper extreme (1.1, or 100 + 12) and 0.6 s its lower
  // one (0.9, or 100 - 12). The check at 1.0 s is 0.2 s into the next cycle.
  at(t0, 0.2);
  EXPECT_NEAR(pulse.rect().scale.x, 1.1f, 1e-3);
  EXPECT_NEAR(bob.rect().position.y, 112.f, 1e-2);
  at(t0, 0.6);
  EXPECT_NEAR(pulse.rect().scale.x, 0.9f, 1e-3);
  EXPECT_NEAR(bob.rect().position.y, 88.f, 1e-2);
  at(t0, 1.0);  // still going in its second cycle
  EXPECT_NEAR(pulse.rect().scale.x, 1.1f, 1e-3);
}

TEST_F(EffectFixture, AdjustSizeTakesScreenWidthAndPartOfItsHeight) {
  auto& root = engine.create("Canvas");
  root.add<ui::Canvas>().setScreenSize(720, 1280);
  auto& panel = engine.create("Panel", &root);
  panel.add<adjustSize>();
  run.frames(1);
  EXPECT_NEAR(panel.rect().size.x, 720.f, 1e-3);
  // 0.57 of 1280 is 729.6 units.
  EXPECT_NEAR(panel.rect().size.y, 0.57f * 1280, 1e-3);
}

}  // namespace
}  // namespace mb
