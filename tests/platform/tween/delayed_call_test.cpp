/*
 * Exercises callbacks scheduled on the tween system: which clock they wait on, their firing order,
 * and how a kill or the loss of an owner drops them unrun. The tests schedule calls, step the
 * fixture's 0.1 s frames and compare counters or recorded times.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"

namespace mb::tween {
namespace {

using testing::TweenFixture;

using DelayedCallTest = TweenFixture;

TEST_F(DelayedCallTest, RealTimeCallsRunWhileGameTimeIsStopped) {
  engine.time().timeScale = 0;
  double realAt = -1, gameAt = -1;
  tweens.delayedCall(0.5f, [&] { realAt = now(); }, /*realTime=*/true);
  tweens.delayedCall(0.5f, [&] { gameAt = now(); });
  run.seconds(2);
  EXPECT_NEAR(realAt, 0.5, 1e-6);
  EXPECT_EQ(gameAt, -1);
  // The game-time call gained nothing during the 2 s stop, so its whole 0.5 s wait is still ahead
  // and it fires at real time 2.5.
  engine.time().timeScale = 1;
  run.seconds(1);
  EXPECT_NEAR(gameAt, 2.5, 1e-6);
}

TEST_F(DelayedCallTest, OwnedCallIsDroppedWithItsOwner) {
  auto& popup = engine.create("Popup");
  int owned = 0, free = 0;
  auto call = tweens.delayedCall(popup, 1, [&] { ++owned; });
  tweens.delayedCall(1, [&] { ++free; });
  run.seconds(0.5);
  // Destroyed halfway through the wait, so the owned call is still pending while the unowned one
  // goes on.
  popup.destroy();
  run.seconds(1);
  EXPECT_EQ(owned, 0);
  EXPECT_EQ(free, 1);
  EXPECT_FALSE(call.isActive());
}

TEST_F(DelayedCallTest, KilledCallNeverRuns) {
  int calls = 0;
  auto call = tweens.delayedCall(1, [&] { ++calls; });
  run.seconds(0.5);
  EXPECT_TRUE(tweens.isActive(call.id()));
  tweens.kill(call.id());
  EXPECT_FALSE(call.isActive());
  run.seconds(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(DelayedCallTest, CallsRunInTheOrderTheyComeDue) {
  std::vector<int> order;
  tweens.delayedCall(0.3f, [&] { order.push_back(3); });
  tweens.delayedCall(0.1f, [&] { order.push_back(1); });
  tweens.delayedCall(0.2f, [&] { order.push_back(2); });
  run.seconds(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace mb::tween
