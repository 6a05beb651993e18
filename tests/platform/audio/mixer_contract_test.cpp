// The mixing thread's contract, checked on the mixer itself: mix() never allocates or frees, whatever
// the voices do (buses, interpolated rates, loops, mutes, ends, level glides, a mic feed), and a full
// command ring refuses a command without losing the ones it holds.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts the allocations and frees this thread makes while `g_counting` is set; everything else passes
// straight through.
namespace {
thread_local bool g_counting = false;
std::atomic<long> g_allocations{0};
std::atomic<long> g_frees{0};

void* allocate(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void release(void* p) noexcept {
  if (g_counting && p) ++g_frees;
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace mb::audio {
namespace {

constexpr int kRate = 48000;

ClipPtr tone(int rate, size_t frames, int channels = 1) {
  std::vector<float> samples(frames * size_t(channels));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(i % 97) / 200.0f;
  return Clip::fromFloats("tone", channels, rate, samples);
}

Command play(uint32_t slot, const ClipPtr& clip, bool loop = false, VoiceGroup group = VoiceGroup::Meme) {
  Command c;
  c.type = Command::Type::Play;
  c.slot = slot;
  c.clip = clip.get();
  c.loop = loop;
  c.group = group;
  return c;
}

Command ofType(Command::Type type, uint32_t slot) {
  Command c;
  c.type = type;
  c.slot = slot;
  return c;
}

struct Counted {
  long allocations = 0;
  long frees = 0;
};

template <class F>
Counted counting(F&& work) {
  g_allocations = 0;
  g_frees = 0;
  g_counting = true;
  work();
  g_counting = false;
  return {g_allocations.load(), g_frees.load()};
}

TEST(MixerContract, MixNeverAllocatesOrFreesWhateverTheVoicesDo) {
  Mixer mixer(kRate, 64);
  // Rates on the device bus, on rate buses, and one no bus takes (interpolated on its own).
  const std::vector<ClipPtr> clips = {tone(kRate, 3000), tone(44100, 2000, 2), tone(22050, 900),
                                      tone(8000, 400), tone(384000, 20000), tone(kRate, 100)};
  MicFeed feed(kRate);
  std::vector<float> out(2 * 1500);
  uint32_t slot = 0;
  for (const ClipPtr& clip : clips) {
    ASSERT_TRUE(mixer.post(play(slot, clip, slot % 2 == 0)));
    ++slot;
  }
  ASSERT_TRUE(mixer.post(play(slot++, clips[0], false, VoiceGroup::Interface)));
  Command levels = ofType(Command::Type::SetLevels, 0);
  levels.gain = 0.5f;
  levels.interfaceLevel = 0.25f;
  ASSERT_TRUE(mixer.post(levels));
  Command mic = ofType(Command::Type::SetMicFeed, 0);
  mic.feed = &feed;
  mic.feedGeneration = 1;
  ASSERT_TRUE(mixer.post(mic));

  const size_t sizes[] = {1, 255, 256, 257, 1500, 64, 1024};
  int reports = 0;
  for (int round = 0; round < 40; ++round) {
    if (round == 5) {
      ASSERT_TRUE(mixer.post(ofType(Command::Type::Stop, 1)));
    }
    if (round == 7) {
      Command mute = ofType(Command::Type::SetMute, 2);
      mute.muted = true;
      ASSERT_TRUE(mixer.post(mute));
    }
    if (round == 9) {
      ASSERT_TRUE(mixer.post(ofType(Command::Type::SetLoop, 0)));  // loop off: ends after the pass
    }
    const Counted counted = counting([&] {
      mixer.mix(out.data(), sizes[round % std::size(sizes)]);
      mixer.applyCommands();
    });
    EXPECT_EQ(counted.allocations, 0) << "round " << round;
    EXPECT_EQ(counted.frees, 0) << "round " << round;
    for (uint32_t ended = 0; mixer.popEnded(ended);) ++reports;
  }
  EXPECT_EQ(mixer.feedGeneration(), 1u);
  EXPECT_GE(reports, 4) << "one-shots ended and were reported during the rounds";
  const Counted probe = counting([] { delete new int(1); });
  EXPECT_EQ(probe.allocations, 1) << "the counter sees allocations";
  EXPECT_EQ(probe.frees, 1);
}

// Stops on slot 0 fill the ring; a play then is refused, not queued, and plays once posted again.
TEST(MixerContract, AFullCommandRingRefusesTheCommandAndKeepsWhatItHolds) {
  Mixer mixer(kRate, 4);
  const ClipPtr clip = tone(kRate, 4800);
  int held = 0;
  while (mixer.post(ofType(Command::Type::Stop, 0))) ++held;
  EXPECT_GE(held, 4096);
  EXPECT_FALSE(mixer.post(play(1, clip)));

  std::vector<float> out(2 * 256, -1.0f);
  mixer.mix(out.data(), 256);
  for (float v : out) ASSERT_EQ(v, 0.0f) << "the refused play never reached the mixer";
  EXPECT_EQ(mixer.cursor(1), 0u);

  ASSERT_TRUE(mixer.post(play(1, clip))) << "the ring drained in the mix";
  mixer.mix(out.data(), 256);
  EXPECT_GT(mixer.cursor(1), 0u);
  EXPECT_NE(out[2], 0.0f);
}

}  // namespace
}  // namespace mb::audio
