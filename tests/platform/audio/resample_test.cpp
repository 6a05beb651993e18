/*
 * Checks clip conversion between sample rates on generated sines. Each test makes a tone at one
 * rate, converts it and looks at the result's length, its channels or its distance from the ideal
 * sine at the new rate. Clips that need no conversion must come back as the same object, and
 * failed decodes must keep their error.
 */
#include "platform/audio/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace mb::audio {
namespace {

ClipPtr sine(int channels, int rate, double hz, double seconds, float amplitude = 0.5f) {
  const size_t frames = size_t(seconds * rate);
  std::vector<float> s(frames * size_t(channels), 0.0f);
  // Only channel 0 gets the tone; any other channel stays silent, so leakage between channels can
  // be measured.
  for (size_t i = 0; i < frames; ++i)
    s[i * size_t(channels)] = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(i) / rate));
  return Clip::fromFloats("sine", channels, rate, s);
}

// Error of channel 0 against the ideal sine at the clip's rate, in dB under the sine's power, away
// from the clip's edges where the converter's filter runs in and out.
double errorDb(const Clip& clip, double hz, float amplitude) {
  const size_t frames = clip.samples(), skip = frames / 10;
  double error = 0, signal = 0;
  for (size_t i = skip; i < frames - skip; ++i) {
    // The ideal sine starts at phase zero, so a delay counts as error too: at 10 kHz and 48 kHz,
    // one frame late is already 75 degrees off.
    const double ideal = amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / clip.frequency());
    const double got = clip.pcm()[i * size_t(clip.channels())] / 32768.0;
    error += (got - ideal) * (got - ideal);
    signal += ideal * ideal;
  }
  // This is a ratio of powers, so -70 dB means an error power of one ten-millionth of the tone's.
  return 10 * std::log10(error / signal);
}

TEST(Resample, ClipAtTheRateAlreadyIsKept) {
  const ClipPtr clip = sine(1, 48000, 440, 0.1);
  // Comparing the pointers shows that no copy was made. A rate of 0 also keeps the clip, and a
  // null clip gives null.
  EXPECT_EQ(resampleClip(clip, 48000), clip);
  EXPECT_EQ(resampleClip(clip, 0), clip);
  EXPECT_EQ(resampleClip(nullptr, 48000), nullptr);
}

TEST(Resample, KeepsLengthNameAndChannels) {
  struct Case {
    int channels, from, to;
  };
  for (const Case& c : {Case{1, 44100, 48000}, Case{2, 22050, 48000}, Case{2, 96000, 48000}, Case{1, 8000, 44100}}) {
    SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.from) + " -> " + std::to_string(c.to));
    const ClipPtr in = sine(c.channels, c.from, 300, 0.25);
    const ClipPtr out = resampleClip(in, c.to);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->name(), "sine");
    EXPECT_EQ(out->channels(), c.channels);
    EXPECT_EQ(out->frequency(), c.to);
    // For example, 11025 frames at 44100 Hz become 12000 at 48000 Hz; two frames of leeway allow
    // for rounding at the ends.
    EXPECT_NEAR(double(out->samples()), double(in->samples()) * c.to / c.from, 2.0);
  }
}

TEST(Resample, HighToneStaysCleanAndInTime) {
  struct Case {
    int from, to;
    double hz;
  };
  // Each tone lies below half of both rates, so either rate can represent it.
  for (const Case& c : {Case{44100, 48000, 10000}, Case{22050, 48000, 5000}, Case{48000, 44100, 12000}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " at " + std::to_string(c.hz) + " Hz");
    const ClipPtr out = resampleClip(sine(1, c.from, c.hz, 0.5), c.to);
    ASSERT_TRUE(out);
    // Linear interpolation leaves about -20 dB at 10 kHz; 16-bit sound itself is near -90 dB.
    EXPECT_LT(errorDb(*out, c.hz, 0.5f), -70.0);
  }
}

TEST(Resample, ChannelsStaySeparate) {
  const ClipPtr out = resampleClip(sine(2, 44100, 1000, 0.3), 48000);  // sound on the left only
  ASSERT_TRUE(out);
  int loudestRight = 0, loudestLeft = 0;
  for (size_t i = 0; i < out->samples(); ++i) {
    loudestLeft = std::max(loudestLeft, std::abs(int(out->pcm()[2 * i])));
    loudestRight = std::max(loudestRight, std::abs(int(out->pcm()[2 * i + 1])));
  }
  // Amplitude 0.5 peaks near 16384 in 16-bit steps, so 15000 shows the tone survived; the silent
  // side may be off by one step.
  EXPECT_GT(loudestLeft, 15000);
  EXPECT_LE(loudestRight, 1);
}

TEST(Resample, DecodeResultsPassThroughAtTheirRate) {
  // There is no clip to convert here, so the result has to pass through with its message intact.
  const DecodeResult failed = atRate({nullptr, "not a RIFF WAVE file"}, 48000);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error, "not a RIFF WAVE file");
  const DecodeResult converted = atRate({sine(1, 44100, 440, 0.1), {}}, 48000);
  ASSERT_TRUE(converted.ok());
  EXPECT_EQ(converted.clip->frequency(), 48000);
  EXPECT_TRUE(converted.error.empty());
}

}  // namespace
}  // namespace mb::audio
