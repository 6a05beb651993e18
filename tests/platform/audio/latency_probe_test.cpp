// The probe behind the sound-latency read-out: only the first buffer with sound after a mark counts.
#include "platform/audio/latency_probe.h"

#include <gtest/gtest.h>

#include <vector>

namespace mb::audio {
namespace {

TEST(LatencyProbe, TheFirstBufferWithSoundAfterTheMarkCounts) {
  LatencyProbe probe;
  std::vector<float> silence(64, 0.0f), sound(64, 0.0f);
  sound[63] = 0.01f;
  LatencyProbe::tap(&probe, sound.data(), 32);
  EXPECT_FALSE(probe.millisecondsToSound()) << "nothing counts before a mark";

  probe.mark();
  LatencyProbe::tap(&probe, silence.data(), 32);
  EXPECT_FALSE(probe.millisecondsToSound());
  LatencyProbe::tap(&probe, sound.data(), 32);
  const std::optional<double> first = probe.millisecondsToSound();
  ASSERT_TRUE(first);
  EXPECT_GE(*first, 0.0);
  LatencyProbe::tap(&probe, sound.data(), 32);
  EXPECT_EQ(probe.millisecondsToSound(), first) << "later buffers do not move it";

  probe.mark();
  EXPECT_FALSE(probe.millisecondsToSound()) << "a new mark forgets the old sound";
}

}  // namespace
}  // namespace mb::audio
