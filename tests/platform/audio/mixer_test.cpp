// The mixer rendered offline through the null device and compared sample by sample.
#include "platform/audio/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace mb::audio {
namespace {

constexpr int kRate = 48000;

Config nullConfig(int rate = kRate, int maxVoices = 1024) {
  Config c;
  c.kind = DeviceKind::Null;
  c.rate = rate;
  c.maxVoices = maxVoices;
  return c;
}

// Interleaved stereo output of the next `frames` frames.
std::vector<float> render(System& audio, size_t frames) {
  // The -7 prefill lies outside anything a mix should produce, so a sample the mixer left
  // unwritten shows up in the comparisons.
  std::vector<float> out(2 * frames, -7.0f);
  EXPECT_TRUE(audio.mix(out.data(), frames));
  return out;
}

ClipPtr constant(float value, size_t frames, int rate = kRate) {
  return Clip::fromFloats("dc", 1, rate, std::vector<float>(frames, value));
}

// Sample i is i/1024, so a frame's value tells which clip frame it came from.
ClipPtr ramp(size_t frames, int rate = kRate) {
  std::vector<int16_t> pcm(frames);
  // Frame 1023 gives 32736, the last value that fits; frame 1024 would give 32768 and wrap
  // negative. Ramps must therefore stay at 1024 frames or fewer.
  for (size_t i = 0; i < frames; ++i) pcm[i] = int16_t(i * 32);
  return Clip::fromInt16("ramp", 1, rate, std::move(pcm));
}
// Both the product and the division by a power of two are exact in float, so tests can compare
// with EXPECT_EQ.
float rampValue(size_t i) { return float(i * 32) / 32768; }

ClipPtr sine(double hz, size_t frames, int rate, int channels = 1, double amplitude = 0.5) {
  std::vector<float> s;
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)  // the right channel is the left one negated
      s.push_back(float((c == 0 ? amplitude : -amplitude) * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
  return Clip::fromFloats("sine", channels, rate, s);
}

std::vector<float> left(const std::vector<float>& stereo) {
  std::vector<float> l;
  for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
  return l;
}

TEST(Mixer, TwoSourcesSumExactly) {
  const ClipPtr a = sine(1000, 2400, kRate, 1, 0.3);
  const ClipPtr b = constant(0.25f, 2400);
  // Each call builds a fresh System, so the three renders start from the same state and differ
  // only in their clips.
  auto renderWith = [](std::vector<ClipPtr> clips) {
    System audio(nullConfig());
    std::vector<std::unique_ptr<Source>> sources;
    for (const ClipPtr& clip : clips) {
      sources.push_back(audio.createSource());
      sources.back()->setClip(clip);
      sources.back()->play();
    }
    std::vector<float> out = render(audio, 2400);
    sources.clear();
    return out;
  };
  const std::vector<float> onlyA = renderWith({a}), onlyB = renderWith({b}), both = renderWith({a, b});
  // Exact equality holds only while the limiter leaves the sum alone; the two clips together peak
  // at 0.3 + 0.25 = 0.55.
  for (size_t i = 0; i < both.size(); ++i) ASSERT_EQ(both[i], onlyA[i] + onlyB[i]) << i;
  EXPECT_EQ(onlyB[100], 0.25f);
}

TEST(Mixer, MonoPlaysOnBothChannelsAndStereoKeepsItsSides) {
  System audio(nullConfig());
  auto mono = audio.createSource();
  auto stereo = audio.createSource();
  mono->setClip(constant(0.125f, 64));
  // This clip is two frames long. For those frames the mix is 0.25 + 0.125 = 0.375 on the left and
  // -0.5 + 0.125 = -0.375 on the right; the third frame holds the mono clip alone.
  stereo->setClip(Clip::fromFloats("lr", 2, kRate, std::vector<float>{0.25f, -0.5f, 0.25f, -0.5f}));
  mono->play();
  stereo->play();
  const std::vector<float> out = render(audio, 3);
  EXPECT_EQ(out, (std::vector<float>{0.375f, -0.375f, 0.375f, -0.375f, 0.125f, 0.125f}));
}

TEST(Mixer, StopIsSeenAtOnceAndSilencesTheNextBuffer) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(constant(0.5f, kRate));
  EXPECT_FALSE(source->isPlaying());
  ASSERT_TRUE(source->play());
  EXPECT_TRUE(source->isPlaying());  // before any mixing
  EXPECT_EQ(render(audio, 16)[0], 0.5f);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
  // The source reports the stop at once, but the voice itself falls silent only when the next mix
  // takes the command. That same render also frees the slot, which is why busyVoices() is checked
  // after it.
  const std::vector<float> after = render(audio, 16);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return s == 0.0f; }));
  EXPECT_EQ(audio.busyVoices(), 0);
}

TEST(Mixer, PlayRestartsTheMainVoice) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(ramp(1000));
  source->play();
  render(audio, 300);
  source->play();
  // Without a restart, or with the old voice still sounding, these frames would carry ramp values
  // from frame 300 on. Output is interleaved, so out[2] is the left sample of the second frame.
  const std::vector<float> out = render(audio, 2);
  EXPECT_EQ(out[0], rampValue(0));
  EXPECT_EQ(out[2], rampValue(1));
  EXPECT_EQ(audio.busyVoices(), 1);  // the first voice's end was collected
}

TEST(Mixer, OneShotsOverlapEachOtherOnOneSource) {
  System audio(nullConfig());
  auto source = audio.createSource();
  const ClipPtr dc = constant(0.125f, 1000);
  ASSERT_TRUE(source->playOneShot(dc));
  // Index 998 is the left sample of frame 499, the last one rendered. The first one-shot now has
  // 500 of its 1000 frames left, exactly the stretch in which the second overlaps it.
  EXPECT_EQ(render(audio, 500)[998], 0.125f);
  ASSERT_TRUE(source->playOneShot(dc));
  EXPECT_EQ(audio.busyVoices(), 2);
  const std::vector<float> overlap = render(audio, 500);
  EXPECT_EQ(overlap[0], 0.25f);
  EXPECT_EQ(overlap[998], 0.25f);
  EXPECT_EQ(render(audio, 499)[0], 0.125f);  // the first ended at frame 1000
  EXPECT_EQ(audio.busyVoices(), 1);
  EXPECT_TRUE(source->isPlaying());
  // The second one-shot has played 500 + 499 frames, so this single frame is its last and the
  // source stops playing right after it.
  EXPECT_EQ(render(audio, 1)[0], 0.125f);
  EXPECT_FALSE(source->isPlaying());
}

TEST(Mixer, StopEndsTheMainVoiceAndEveryOneShot) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(constant(0.125f, 1000));
  source->play();
  source->playOneShot(constant(0.25f, 1000));
  source->playOneShot(constant(0.25f, 1000));
  // All three voices sound together: 0.125 + 0.25 + 0.25 = 0.625.
  EXPECT_EQ(render(audio, 1)[0], 0.625f);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(render(audio, 1)[0], 0.0f);
}

TEST(Mixer, LoopWrapsAndTurningItOffEndsAfterThePass) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(ramp(100));
  source->setLoop(true);
  source->play();
  // 250 frames are two whole passes of the 100-frame clip and half of a third, so the cursor
  // stands at frame 50, not 250.
  const std::vector<float> looped = left(render(audio, 250));
  for (size_t i = 0; i < looped.size(); ++i) ASSERT_EQ(looped[i], rampValue(i % 100)) << i;
  EXPECT_DOUBLE_EQ(source->time(), 50.0 / kRate);
  source->setLoop(false);
  // With the loop off, the current pass still plays its frames 50 to 99, which land in tail[0] to
  // tail[49]; silence follows from tail[50].
  const std::vector<float> tail = left(render(audio, 60));
  EXPECT_EQ(tail[49], rampValue(99));
  EXPECT_EQ(tail[50], 0.0f);
  EXPECT_FALSE(source->isPlaying());
}

TEST(Mixer, MuteSilencesWithoutStoppingTheCursor) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(ramp(1000));
  source->setMute(true);
  source->play();
  const std::vector<float> muted = render(audio, 100);
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](float s) { return s == 0.0f; }));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 100.0 / kRate);
  source->setMute(false);
  // The cursor ran on through 100 muted frames, so sound resumes at frame 100 rather than at the
  // start.
  EXPECT_EQ(render(audio, 1)[0], rampValue(100));
  source->setMute(true);
  source->playOneShot(constant(0.5f, 10));  // one-shots start with the source's mute
  EXPECT_EQ(render(audio, 1)[0], 0.0f);
}

TEST(Mixer, LimiterKeepsFiftyFullScaleVoicesBelowOne) {
  System audio(nullConfig());
  auto source = audio.createSource();
  std::vector<int16_t> square(4800);
  // The sign changes every 24 frames, between the two extremes of 16-bit sound. Fifty copies in
  // step add up to about 50 times full scale, far beyond what the output can hold.
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 24) % 2 ? int16_t(-32768) : int16_t(32767);
  const ClipPtr clip = Clip::fromInt16("square", 1, kRate, square);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(source->playOneShot(clip));
  const std::vector<float> out = render(audio, square.size());
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_LE(std::fabs(out[i]), 1.0f) << i;
    // i / 2 turns the interleaved index into the clip frame. The product is positive only if
    // output and input have the same sign, which a wrapped sum would break.
    ASSERT_GT(out[i] * float(square[i / 2]), 0.0f) << "sign flipped at " << i;  // clipped, never wrapped
  }
  // The limiter must also not pass by turning everything down: the loudest output still has to
  // come close to full scale.
  EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.99f);
}

TEST(Mixer, LimiterLeavesQuietSignalsAlone) {
  System audio(nullConfig());
  auto source = audio.createSource();
  // The cast cuts off any fraction and the -1 goes one step lower, so the sample lies just below
  // the knee, where the output must equal the input exactly.
  const int16_t belowKnee = int16_t(kClipKnee * 32768) - 1;
  source->setClip(Clip::fromInt16("loud", 1, kRate, std::vector<int16_t>(8, belowKnee)));
  source->play();
  EXPECT_EQ(render(audio, 1)[0], float(belowKnee) / 32768);
}

// Frequency from rising zero crossings, interpolated between samples.
double measureHz(const std::vector<float>& s, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      // Places the crossing on the line between the two samples: from -0.1 to 0.3 it lies 0.1 /
      // 0.4 = 0.25 of a sample after the first. The condition above keeps the divisor from being
      // zero.
      const double at = double(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  // n crossings enclose n - 1 periods. At least two are needed, otherwise the span between first
  // and last is zero.
  return (crossings - 1) / ((last - first) / rate);
}

struct PitchCase {
  int clipRate;
  int channels;
  int deviceRate = kRate;
};

class Pitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(Pitch, ResamplingKeepsTheTone) {
  const PitchCase p = GetParam();
  System audio(nullConfig(p.deviceRate));
  auto source = audio.createSource();
  // As many frames as the clip rate make exactly one second of sound, whatever the rate.
  source->setClip(sine(440, size_t(p.clipRate), p.clipRate, p.channels));
  source->play();
  // Stopping 64 frames short of the second keeps the voice alive, so its time can still be read;
  // the later render of 64 frames finishes it.
  const std::vector<float> out = render(audio, size_t(p.deviceRate - 64));
  const std::vector<float> l = left(out);
  EXPECT_NEAR(measureHz(l, p.deviceRate), 440.0, 1.0);
  // The right channel was made as the left one negated, so an exact mirror shows that both sides
  // are interpolated alike and not mixed up.
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i + 1], p.channels == 2 ? -out[i] : out[i]) << i;
  EXPECT_NEAR(source->time(), double(p.deviceRate - 64) / p.deviceRate, 1.0 / p.clipRate);
  render(audio, 64);
  EXPECT_FALSE(source->isPlaying());  // a 1-second clip lasts one second at any rate
}

// 48 kHz to an 8 kHz device is beyond what a rate bus takes: that voice interpolates on its own.
INSTANTIATE_TEST_SUITE_P(Rates, Pitch,
                         ::testing::Values(PitchCase{22050, 1}, PitchCase{44100, 1}, PitchCase{96000, 1},
                                           PitchCase{22050, 2}, PitchCase{8000, 2}, PitchCase{176400, 1},
                                           PitchCase{32000, 2, 8000}, PitchCase{48000, 1, 8000},
                                           PitchCase{48000, 2, 8000}));

// More distinct rates than there are rate buses: the rest interpolate on their own, and all still add up.
TEST(Mixer, ManyClipRatesAtOnceAllSound) {
  System audio(nullConfig());
  auto source = audio.createSource();
  const int rates[] = {8000, 11025, 16000, 22050, 24000, 32000, 44100, 88200, 96000, 12000, 30000, 250000};
  // Each clip lasts one second, so all twelve still sound during the 1000 frames rendered below.
  // Their sum is 12 * 0.0625 = 0.75, and a voice that was dropped would lower it.
  for (int rate : rates) ASSERT_TRUE(source->playOneShot(constant(0.0625f, size_t(rate), rate)));
  const std::vector<float> out = render(audio, 1000);
  EXPECT_FLOAT_EQ(out[2 * 500], 0.0625f * std::size(rates));
  EXPECT_FLOAT_EQ(out[2 * 999 + 1], 0.0625f * std::size(rates));
}

TEST(Mixer, ResampledLoopIsSeamless) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(sine(441, 2200, 22050));  // 44 whole periods, so the loop is continuous
  source->setLoop(true);
  source->play();
  // One second of output uses 22050 clip frames, so the 2200-frame loop wraps ten times within it.
  const std::vector<float> out = left(render(audio, kRate));
  float biggestStep = 0;
  for (size_t i = 1; i < out.size(); ++i) biggestStep = std::max(biggestStep, std::fabs(out[i] - out[i - 1]));
  // A sine's steepest step is amplitude * 2 * pi * hz / rate, here about 0.029 per sample, with 5
  // % allowed on top. A click where the loop wraps would exceed it.
  EXPECT_LT(biggestStep, 0.5f * 2 * std::numbers::pi_v<float> * 441 / kRate * 1.05f);
  EXPECT_NEAR(measureHz(out, kRate), 441.0, 1.0);
}

class NullTiming : public ::testing::TestWithParam<int> {};

// The null device mixes exactly the pumped time, so clips end on the virtual clock.
TEST_P(NullTiming, TwoSecondClipEndsAfterTwoSecondsOfPumping) {
  const int rate = GetParam();
  System audio(nullConfig(rate));
  auto source = audio.createSource();
  source->setClip(constant(0.1f, size_t(2 * rate), rate));
  source->play();
  // At 22050 Hz one pump is 367.5 frames, so the half frame has to carry over between pumps for
  // the total to come out exact.
  for (int i = 0; i < 60; ++i) audio.pump(1.0 / 60);
  EXPECT_DOUBLE_EQ(source->time(), 1.0);  // 60 pumps of 1/60 s are one second to the frame
  // Pump 114 ends at 114 / 60 = 1.9 s and pump 121 at about 2.017 s, which puts the clip's end
  // between the two checks.
  for (int i = 60; i < 114; ++i) audio.pump(1.0 / 60);
  EXPECT_TRUE(source->isPlaying()) << "at 1.9 s";
  for (int i = 114; i < 121; ++i) audio.pump(1.0 / 60);
  EXPECT_FALSE(source->isPlaying()) << "after 2.0 s and one step";
}

INSTANTIATE_TEST_SUITE_P(Rates, NullTiming, ::testing::Values(48000, 44100, 22050));

TEST(Mixer, RefusesPlaysWhenEverySlotIsBusy) {
  System audio(nullConfig(kRate, 4));
  auto spam = audio.createSource();
  auto main = audio.createSource();
  const ClipPtr clip = constant(0.1f, 100);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(spam->playOneShot(clip));
  EXPECT_FALSE(spam->playOneShot(clip));
  main->setClip(clip);
  EXPECT_FALSE(main->play());
  EXPECT_FALSE(main->isPlaying());
  spam->stop();
  // Four stops are pending here but nothing has been mixed since, so no slot is free yet; the
  // one-frame render below makes room.
  EXPECT_FALSE(main->play()) << "stopped slots stay busy until the mixer reports their end";
  render(audio, 1);
  EXPECT_TRUE(main->play());
}

TEST(Mixer, ClipIsReleasedOnlyAfterTheMixerReportsTheEnd) {
  System audio(nullConfig());
  auto source = audio.createSource();
  ClipPtr clip = constant(0.1f, 100);
  // A weak pointer doesn't keep the clip alive, and moving `clip` into the call gives up the
  // test's own hold, so expiry shows when the audio side lets go.
  const std::weak_ptr<const Clip> watch = clip;
  source->playOneShot(std::move(clip));
  source->stop();
  EXPECT_FALSE(watch.expired()) << "the mixer has not seen the stop yet";
  // No mixing happens between the stop and this update, so there is no end to collect and the clip
  // must survive.
  audio.update();
  EXPECT_FALSE(watch.expired());
  render(audio, 1);
  EXPECT_TRUE(watch.expired());
}

TEST(Mixer, TimeFollowsTheMainVoiceInClipSeconds) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(constant(0.1f, 24000, 24000));
  EXPECT_EQ(source->time(), 0.0);
  source->play();
  EXPECT_EQ(source->time(), 0.0);
  render(audio, 4800);
  // 4800 frames at 48 kHz are 0.1 s, or 2400 frames of this 24 kHz clip. The tolerance is one clip
  // frame.
  EXPECT_NEAR(source->time(), 0.1, 1.0 / 24000);
  source->setClip(constant(0.1f, 10));  // another clip stops the main voice
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
}

TEST(Mixer, DestroyingASourceStopsItsVoices) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(constant(0.5f, 1000));
  source->play();
  // The one-shot shares the main voice's clip, so destroying the source has to end two voices on
  // the same samples.
  source->playOneShot(source->clip());
  source.reset();
  EXPECT_EQ(render(audio, 1)[0], 0.0f);
  EXPECT_EQ(audio.busyVoices(), 0);
}

}  // namespace
}  // namespace mb::audio
