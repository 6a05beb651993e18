/*
 * Pins the easing curves to known factors at chosen times, then checks their exact ends and the
 * clamping of time outside 0 to 1. The tests call the evaluation directly, with no engine or
 * clock.
 */
#include <gtest/gtest.h>

#include "platform/tween/ease.h"

namespace mb::tween {
namespace {

const char* name(Ease e) {
  switch (e) {
    case Ease::Linear: return "linear";
    case Ease::OutCubic: return "out-cubic";
    case Ease::InOutSine: return "in-out-sine";
    case Ease::InBack: return "in-back";
    case Ease::Shake: return "shake";
  }
  return "?";
}

TEST(EaseTest, KeyPoints) {
  struct Row {
    Ease ease;
    float t;
    float factor;
  } rows[] = {
      {Ease::Linear, 0, 0},      {Ease::Linear, 0.5f, 0.5f},       {Ease::Linear, 1, 1},
      {Ease::OutCubic, 0, 0},    {Ease::OutCubic, 0.5f, 0.875f},   {Ease::OutCubic, 1, 1},
      {Ease::InOutSine, 0, 0},   {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InOutSine, 1, 1},
      {Ease::InBack, 0, 0},      {Ease::InBack, 0.5f, -0.0876975f}, {Ease::InBack, 1, 1},
      {Ease::Shake, 0, 0},       {Ease::Shake, 0.25f, 1},          {Ease::Shake, 0.5f, 0},
      {Ease::Shake, 0.75f, -1},  {Ease::Shake, 1, 0},
  };
  // Out-cubic at 0.5 is 1 - 0.5^3 = 0.875. The tolerance is for rounding in the middle of a curve;
  // the next test demands exact ends.
  for (auto& row : rows) EXPECT_NEAR(evaluate(row.ease, row.t), row.factor, 1e-6) << name(row.ease) << " at " << row.t;
}

TEST(EaseTest, EndsAreExactAndTimeIsClamped) {
  for (Ease e : {Ease::Linear, Ease::OutCubic, Ease::InOutSine, Ease::InBack, Ease::Shake}) {
    // Shake ends where it began, so its final factor is 0, and late times clamp to that too.
    float home = e == Ease::Shake ? 0.f : 1.f;
    EXPECT_EQ(evaluate(e, 0), 0.f) << name(e);
    EXPECT_EQ(evaluate(e, 1), home) << name(e);
    EXPECT_EQ(evaluate(e, -0.5f), 0.f) << name(e);
    EXPECT_EQ(evaluate(e, 1.5f), home) << name(e);
  }
}

TEST(EaseTest, InBackPullsBackBeforeItGoes) {
  EXPECT_LT(evaluate(Ease::InBack, 0.2f), 0.f);
  EXPECT_GT(evaluate(Ease::InBack, 0.9f), 0.5f);
}

}  // namespace
}  // namespace mb::tween
