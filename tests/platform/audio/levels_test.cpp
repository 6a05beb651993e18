// Master volume, the interface level, even loudness and the mic feed, rendered offline on the null device.
#include "platform/audio/loudness.h"
#include "platform/audio/system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace mb::audio {
namespace {

constexpr int kRate = 48000;
// The number of frames a level change takes to reach its new value.
constexpr size_t kGlide = size_t(kLevelRampSeconds * kRate);

Config nullConfig() {
  Config c;
  c.kind = DeviceKind::Null;
  c.rate = kRate;
  c.maxVoices = 16;
  return c;
}

// Output is interleaved stereo, so frame i has its left sample at 2 * i and its right one at 2 * i
// + 1.
std::vector<float> render(System& audio, size_t frames) {
  std::vector<float> out(2 * frames);
  EXPECT_TRUE(audio.mix(out.data(), frames));
  return out;
}

// Unlike sine() and clicks(), this does not go through measured(), and the tests expect its value
// to come out with no loudness gain applied.
ClipPtr constant(float value, size_t frames = kRate) {
  return Clip::fromFloats("dc", 1, kRate, std::vector<float>(frames, value));
}

ClipPtr sine(double amplitude, double seconds = 2.0) {
  std::vector<float> s(size_t(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = float(amplitude * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate));
  return measured(Clip::fromFloats("sine", 1, kRate, s));
}

// Mostly quiet with sharp clicks: its true peak binds the gain long before its loudness reaches the target.
ClipPtr clicks(double seconds = 2.0) {
  std::vector<float> s(size_t(seconds * kRate), 0.0f);
  uint32_t seed = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The remainder lies between 0 and 1999, so after the shift and scaling the noise stays within
    // 0.02 of zero.
    s[i] = float(int32_t(seed >> 8) % 2000 - 1000) / 1000.0f * 0.02f;
    // Every 4800 frames, a tenth of a second, eight frames alternate between 0.6 and -0.6.
    if (i % 4800 < 8) s[i] = (i % 2 ? -0.6f : 0.6f);
  }
  return measured(Clip::fromFloats("clicks", 1, kRate, s));
}

TEST(Levels, VolumeChangeGlidesFrameByFrameThenHolds) {
  System audio(nullConfig());
  auto source = audio.createSource();
  source->setClip(constant(0.25f));
  source->play();
  // Index 198 is the left sample of frame 99. Rendering first makes the source sound at full
  // volume, so the change below has something to glide from.
  EXPECT_EQ(render(audio, 100)[198], 0.25f);
  audio.setLevels(0.5f, 1.0f);
  const std::vector<float> out = render(audio, 2 * kGlide);
  for (size_t i = 0; i < kGlide; ++i) {
    // The first frame has already moved one step, hence i + 1, and the last one of the glide
    // reaches 0.25 * 0.5 = 0.125 exactly where the hold begins.
    const float expected = 0.25f * (1.0f - 0.5f * float(i + 1) / float(kGlide));
    ASSERT_NEAR(out[2 * i], expected, 1e-7) << "frame " << i;
    ASSERT_EQ(out[2 * i], out[2 * i + 1]);
  }
  for (size_t i = kGlide; i < 2 * kGlide; ++i) ASSERT_EQ(out[2 * i], 0.125f) << "frame " << i;
}

TEST(Levels, InterfaceLevelScalesOnlyInterfaceSoundsAndVolumeScalesBoth) {
  Config config = nullConfig();
  config.interfaceLevel = 0.5f;
  config.volume = 0.5f;
  System audio(config);
  auto meme = audio.createSource();
  auto click = audio.createSource();
  click->setGroup(VoiceGroup::Interface);
  meme->setClip(constant(0.125f));
  click->setClip(constant(0.25f));
  meme->play();
  click->play();
  // 0.5 * (0.125 + 0.5 * 0.25) is 0.125. The values are powers of two, so the arithmetic is exact
  // and plain equality works.
  EXPECT_EQ(render(audio, 64)[100], 0.5f * (0.125f + 0.5f * 0.25f));
  click->stop();
  EXPECT_EQ(render(audio, 64)[100], 0.5f * 0.125f);
}

TEST(Levels, MicFeedGetsTheMemesAloneBeforeTheVolume) {
  Config config = nullConfig();
  config.volume = 0.25f;
  System audio(config);
  MicFeed feed(kRate);
  audio.attachMicFeed(&feed);
  auto meme = audio.createSource();
  auto click = audio.createSource();
  click->setGroup(VoiceGroup::Interface);
  meme->setClip(constant(0.125f));
  click->setClip(constant(0.25f));
  meme->play();
  click->play();
  render(audio, 300);
  std::vector<float> got(1000, -1.0f);
  // 300 stereo frames are 600 floats; the larger buffer would reveal any extra ones.
  ASSERT_EQ(feed.ring.read(got.data(), got.size()), 600u);
  // 0.125 is the meme at its own level: the volume of 0.25 would make it 0.03125, and the click
  // would add to it.
  for (size_t i = 0; i < 600; ++i) ASSERT_EQ(got[i], 0.125f) << i;
  // The feed is declared after the System and so destroyed before it; detaching also has to stop
  // new samples from arriving.
  audio.attachMicFeed(nullptr);
  render(audio, 300);
  EXPECT_EQ(feed.ring.read(got.data(), got.size()), 0u);
}

// The figures of what the null device played, as a stereo clip.
Loudness heard(System& audio, const ClipPtr& clip) {
  auto source = audio.createSource();
  source->setClip(clip);
  source->play();
  // Rendering exactly as many frames as the clip holds captures it whole and nothing after it.
  const std::vector<float> out = render(audio, clip->samples());
  return *measureLoudness(*Clip::fromFloats("out", 2, kRate, out));
}

TEST(Levels, QuietAndLoudMemesComeOutEquallyLoudNeverPastTheCeiling) {
  System audio(nullConfig());
  const Loudness quiet = heard(audio, sine(0.01));
  const Loudness loud = heard(audio, sine(0.9));
  EXPECT_NEAR(quiet.integrated, kDefaultTargetLufs, 0.5);
  EXPECT_NEAR(loud.integrated, kDefaultTargetLufs, 0.5);
  EXPECT_NEAR(quiet.integrated, loud.integrated, 0.5);
  // Raising the clicks to the target would push their 0.6 peaks over the ceiling, so the gain
  // stops early and the clip stays quieter than the target.
  const Loudness spiky = heard(audio, clicks());
  EXPECT_LT(spiky.integrated, kDefaultTargetLufs) << "held back by its peak";
  for (const Loudness& l : {quiet, loud, spiky}) EXPECT_LE(l.truePeak, kTruePeakCeilingDb + 0.05);

  audio.setEvenLoudness(true, -23.0);
  EXPECT_NEAR(heard(audio, sine(0.01)).integrated, -23.0, 0.5);
}

TEST(Levels, EvenLoudnessOffPlaysAsRecordedAndMuteKeepsTheGain) {
  System audio(nullConfig());
  audio.setEvenLoudness(false);
  // An amplitude of 0.01 is -40 dB. A mono sine reads about 3 dB lower, but playing it on both
  // channels adds the same amount back.
  EXPECT_NEAR(heard(audio, sine(0.01)).integrated, -40.0, 0.2);
  audio.setEvenLoudness(true);

  auto source = audio.createSource();
  source->setClip(sine(0.01));
  source->play();
  // Muting right after play() means the loudness gain is first needed while nothing can be heard;
  // the second render shows that it still applies after unmuting.
  source->setMute(true);
  EXPECT_EQ(render(audio, 100)[50], 0.0f);
  source->setMute(false);
  // One second is left to measure, well inside the two-second clip after the 100 muted frames.
  const std::vector<float> out = render(audio, kRate);
  EXPECT_NEAR(measureLoudness(*Clip::fromFloats("out", 2, kRate, out))->integrated, kDefaultTargetLufs, 0.5);
}

}  // namespace
}  // namespace mb::audio
