// EBU R128 figures of known signals, the normalising gain, and the stored form of the figures.
#include "platform/audio/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace mb::audio {
namespace {

constexpr int kRate = 48000;

// Each channel gets the same sample, so a stereo clip is the mono signal twice. The default 3.0 s
// at 48 kHz makes 144000 frames; a fraction of a frame is cut off.
ClipPtr sine(int channels, double amplitude, double seconds = 3.0, double hz = 1000) {
  std::vector<float> s;
  const auto frames = size_t(seconds * kRate);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(float(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / kRate)));
  return Clip::fromFloats("sine", channels, kRate, s);
}

TEST(Loudness, SinesMeasureAtTheirReferenceLevels) {
  // A 1 kHz sine on both channels reads its peak level in LUFS; a mono clip counts as the pair it plays as.
  struct Case {
    int channels;
    double amplitude;
    double lufs;
  };
  // The expected figures follow 20 * log10(amplitude): 0.1 gives -20, 0.5 gives -6.02 and 0.01
  // gives -40.
  for (const Case& c : {Case{2, 0.1, -20.0}, Case{2, 0.5, -6.02}, Case{1, 0.1, -20.0}, Case{1, 0.01, -40.0}}) {
    const std::optional<Loudness> l = measureLoudness(*sine(c.channels, c.amplitude));
    ASSERT_TRUE(l) << c.channels << " " << c.amplitude;
    EXPECT_TRUE(l->measured);
    EXPECT_NEAR(l->integrated, c.lufs, 0.1) << c.channels << " " << c.amplitude;
    EXPECT_NEAR(l->truePeak, 20 * std::log10(c.amplitude), 0.2) << c.channels << " " << c.amplitude;
  }
}

TEST(Loudness, SilenceHasNoIntegratedLoudnessAndGainOne) {
  const std::optional<Loudness> l = measureLoudness(*Clip::fromFloats("quiet", 1, kRate, std::vector<float>(kRate)));
  ASSERT_TRUE(l);
  EXPECT_TRUE(std::isinf(l->integrated) && l->integrated < 0);
  // Silence is infinitely far below the target, so a plain difference would ask for an infinite
  // raise; the gain has to stay at one instead.
  EXPECT_EQ(normalisingGain(*l, -16), 1.0f);
  EXPECT_EQ(normalisingGain(Loudness{}, -16), 1.0f) << "unmeasured";
}

TEST(Loudness, GainReachesTheTargetUnlessThePeakWouldPassTheCeiling) {
  struct Case {
    double integrated, truePeak, target, gainDb;
  };
  // The expected gain is the smaller of target - integrated and -2 - truePeak, -2 dB being the
  // ceiling these rows imply. In the third row the target asks for +14 dB, but a peak of -4 dB
  // leaves room for only +2.
  const Case cases[] = {
      {-26.0, -12.0, -16.0, 10.0},  // quiet clip raised
      {-6.0, -0.5, -16.0, -10.0},   // loud clip lowered
      {-30.0, -4.0, -16.0, 2.0},    // raised only until its peak meets the ceiling
      {-16.0, -3.0, -16.0, 0.0},
      {-16.0, 1.0, -16.0, -3.0},  // already over the ceiling: lowered although at the target
  };
  for (const Case& c : cases) {
    const float gain = normalisingGain(Loudness{c.integrated, c.truePeak, true}, c.target);
    EXPECT_NEAR(20 * std::log10(gain), c.gainDb, 1e-4) << c.integrated << " " << c.truePeak;
  }
}

TEST(Loudness, MeasuredCarriesTheFiguresAndLeavesSharedClipsUntouched) {
  ClipPtr shared = sine(2, 0.1, 1.0);
  // The test keeps its own reference here, so the figures have to go into a new clip.
  const ClipPtr copy = measured(shared);
  EXPECT_FALSE(shared->loudness().measured) << "another holder may be reading it";
  EXPECT_NE(copy.get(), shared.get());
  EXPECT_TRUE(copy->loudness().measured);
  EXPECT_EQ(copy->samples(), shared->samples());

  // The address is noted before the move, since `shared` can't be relied on to point at the clip
  // afterwards.
  const Clip* before = shared.get();
  const ClipPtr inPlace = measured(std::move(shared));
  EXPECT_EQ(inPlace.get(), before) << "the only holder gets the figures without a copy";
  EXPECT_TRUE(inPlace->loudness().measured);
}

TEST(Loudness, StoredFormReadsBackAndRejectsGarbage) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const Loudness& l : {Loudness{-23.5, -1.25, true}, Loudness{-inf, -inf, true}}) {
    // The added newline checks that trailing white space is accepted. Both figures must come back
    // exactly, minus infinity included.
    const std::optional<Loudness> back = parseLoudness(formatLoudness(l) + "\n");
    ASSERT_TRUE(back) << formatLoudness(l);
    EXPECT_EQ(back->integrated, l.integrated);
    EXPECT_EQ(back->truePeak, l.truePeak);
  }
  // Exactly two numbers are accepted. NaN and plus infinity are refused, although minus infinity
  // is the valid figure for silence.
  for (const char* bad : {"", "-16", "abc def", "-16 -1 extra", "nan -1", "inf 0"})
    EXPECT_FALSE(parseLoudness(bad)) << bad;
}

}  // namespace
}  // namespace mb::audio
