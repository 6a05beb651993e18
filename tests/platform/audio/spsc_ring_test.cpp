/*
 * Checks a bounded queue for one pushing and one popping thread, first at its limits on one
 * thread, then for order across two.
 */
#include "platform/audio/spsc_ring.h"

#include <gtest/gtest.h>

#include <thread>

namespace mb::audio {
namespace {

TEST(SpscRing, KeepsOrderAndRefusesWhenFull) {
  SpscRing<int> ring(3);
  // Asked for 3, the ring holds 4, and the fifth push is refused.
  ASSERT_EQ(ring.capacity(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.push(i));
  EXPECT_FALSE(ring.push(99));
  int v = -1;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ring.pop(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_FALSE(ring.pop(v));
}

TEST(SpscRing, CarriesEveryItemInOrderBetweenTwoThreads) {
  constexpr int kCount = 200000;
  SpscRing<int> ring(64);
  std::thread producer([&] {
    for (int i = 0; i < kCount;)
      if (ring.push(i)) ++i;
  });
  int expected = 0;
  int outOfOrder = 0;
  int v = 0;
  while (expected < kCount) {
    if (!ring.pop(v)) continue;
    // Mismatches are counted, not asserted: an early return here would destroy a thread not yet
    // joined and end the program.
    outOfOrder += v != expected;
    ++expected;
  }
  producer.join();
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_FALSE(ring.pop(v));
}

}  // namespace
}  // namespace mb::audio
