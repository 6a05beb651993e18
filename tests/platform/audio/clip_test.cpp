/*
 * Pins down how a Clip is built and read back: the shape it reports, the shapes it refuses, the
 * conversion between floats and 16-bit samples, and its memory cost. The factories return an empty
 * pointer on refusal, so tests assert the pointer before using it. Sample counts are per channel,
 * while the vectors passed in hold interleaved values.
 */
#include "platform/audio/clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace mb::audio {
namespace {

TEST(Clip, DescribesItsShape) {
  const ClipPtr clip = Clip::fromInt16("beep", 2, 22050, std::vector<int16_t>(2 * 11025));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->samples(), 11025u);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

TEST(Clip, RefusesShapesTheMixerCannotPlay) {
  struct Case {
    int channels;
    int rate;
    size_t samples;
  };
  // No channels, three channels, a zero rate, and five values that cannot be split evenly over two
  // channels.
  for (const Case& c : {Case{0, 48000, 4}, Case{3, 48000, 6}, Case{1, 0, 4}, Case{2, 48000, 5}}) {
    SCOPED_TRACE(std::to_string(c.channels) + " ch, " + std::to_string(c.rate) + " Hz, " + std::to_string(c.samples));
    EXPECT_FALSE(Clip::fromInt16("x", c.channels, c.rate, std::vector<int16_t>(c.samples)));
    EXPECT_FALSE(Clip::fromFloats("x", c.channels, c.rate, std::vector<float>(c.samples)));
  }
}

TEST(Clip, FloatsRoundToSixteenBitsAndClamp) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> in = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -inf, 1.0f / 32768, std::nanf("")};
  const ClipPtr clip = Clip::fromFloats("f", 1, 8000, in);
  ASSERT_TRUE(clip);
  // Scaling is by 32768, so 0.5 gives 16384, while 1.0 would give 32768 and is held at 32767. NaN
  // becomes 0.
  const std::vector<int16_t> expected = {0, 16384, -16384, 32767, -32768, 32767, -32768, 1, 0};
  EXPECT_EQ(std::vector<int16_t>(clip->pcm(), clip->pcm() + in.size()), expected);
}

TEST(Clip, GetDataReadsInterleavedFloatsFromAnOffset) {
  const ClipPtr clip = Clip::fromInt16("s", 2, 8000, {0, 1, 16384, -16384, 8192, -8192});
  std::vector<float> out(6, 9.0f);
  EXPECT_EQ(clip->getData(out.data(), 1, 5), 2u);  // only two frames are left after the first
  // The trailing 9.0 values show that nothing is written past the two frames returned.
  EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f, 0.25f, -0.25f, 9.0f, 9.0f}));
  EXPECT_EQ(clip->getData(out.data(), 3, 1), 0u);
}

TEST(Clip, CostsTwoBytesPerSample) {
  const ClipPtr clip = Clip::fromInt16("one second", 1, 44100, std::vector<int16_t>(44100));
  EXPECT_GE(clip->memoryBytes(), 88200u);
  EXPECT_LT(clip->memoryBytes(), 88200u + 256);
}

}  // namespace
}  // namespace mb::audio
