// Mixer: the voices and the code that sums them into the device buffer.
// A voice is a cursor over one clip with a loop flag and a gain; it lives in a preallocated slot.
// Clips of any rate play at their true pitch (linear interpolation to the device rate), mono clips on
// both sides, and the master passes a soft clipper, so an overload bends instead of wrapping.
// Voices belong to a group: memes, or the interface's own sounds, which have a level of their own. The
// master volume scales both; a change of volume or level glides over kLevelRampSeconds, so it never
// clicks. A mic feed, when attached, gets the memes alone, before the master volume.
//
// Threading contract:
//  - post(), popEnded() and resetCursor() belong to the main thread (the commands' single producer and
//    the reports' single consumer); cursor() may be read from any thread.
//  - mix() and applyCommands() belong to the mixing thread: the device's audio thread, or the main
//    thread for the null device; one thread at a time. They never lock, allocate, wait, log or free.
//  - A Play command carries a raw clip pointer; the sender keeps the clip alive until it pops that
//    slot's "ended" report. Every Play yields exactly one report, so the reports ring never overflows.
#pragma once

#include "platform/audio/clip.h"
#include "platform/audio/spsc_ring.h"
#include "platform/audio/virtual_mic.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mb::audio {

enum class VoiceGroup : uint8_t { Meme, Interface };

struct Command {
  enum class Type : uint8_t { Play, Stop, SetLoop, SetMute, SetLevels, SetMicFeed };
  Type type = Type::Stop;
  bool loop = false;   // Play, SetLoop
  bool muted = false;  // Play, SetMute
  VoiceGroup group = VoiceGroup::Meme;  // Play
  uint32_t slot = 0;
  float gain = 1.0f;            // Play: the voice's own gain; SetLevels: the master volume
  float interfaceLevel = 1.0f;  // SetLevels
  const Clip* clip = nullptr;   // Play only
  MicFeed* feed = nullptr;      // SetMicFeed; null detaches
  uint32_t feedGeneration = 0;  // SetMicFeed: acknowledged through feedGeneration()
};

// Called on the mixing thread after each mix() with the finished interleaved stereo output.
using MixTap = void (*)(void* user, const float* out, size_t frames);

class Mixer {
 public:
  // Cursors are clip frames in 32.32 fixed point.
  static constexpr int kCursorShift = 32;

  // `tap`, when set, sees every finished buffer on the mixing thread.
  Mixer(int deviceRate, int maxVoices, MixTap tap = nullptr, void* tapUser = nullptr);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int rate() const { return rate_; }
  int maxVoices() const { return int(voices_.size()); }

  bool post(const Command& command) { return commands_.push(command); }
  bool popEnded(uint32_t& slot) { return ended_.pop(slot); }
  uint64_t cursor(uint32_t slot) const { return cursors_[slot].load(std::memory_order_relaxed); }
  void resetCursor(uint32_t slot) { cursors_[slot].store(0, std::memory_order_relaxed); }
  // The generation of the last SetMicFeed the mixing thread applied: once it matches, the old feed is
  // no longer written.
  uint32_t feedGeneration() const { return feedGeneration_.load(std::memory_order_acquire); }

  // Levels in force before the first SetLevels, without a glide.
  void setInitialLevels(float volume, float interfaceLevel);

  // Fills `frames` interleaved stereo float frames.
  void mix(float* out, size_t frames) noexcept;
  void applyCommands() noexcept;

 private:
  static constexpr size_t kBlock = 256;
  static constexpr int kRateBuses = 8;
  static constexpr int kMaxBusRatio = 4;  // clip rate over device rate that a rate bus still takes
  static constexpr size_t kBusFrames = kMaxBusRatio * kBlock + 4;
  static constexpr int kDeviceBus = 0;
  static constexpr int kNoBus = -1;

  // Voices whose clips share a sample rate are summed at that rate with a plain add each, and the sum
  // is resampled to the device rate once; so a voice costs the same whatever its rate. A voice starts
  // on the bus's sample grid (within one sample at its rate). Bus 0 is the device rate itself and sums
  // straight into the master buses. Voices at rates no bus can take interpolate on their own.
  struct RateBus {
    int rate = 0;
    int voices = 0;
    bool live = false;   // has voices this block
    uint64_t step = 0;   // bus frames per output frame, fixed point
    uint64_t phase = 0;  // fraction of a frame past bus frame 0 where the next output frame falls
    size_t filled = 0;   // bus frames already summed (kept from the previous block)
    size_t wanted = 0;   // bus frames this block reads
    float* mono = nullptr;
    float* stereo = nullptr;
  };

  struct Voice {
    const int16_t* pcm = nullptr;
    uint64_t end = 0;     // clip length, fixed point
    uint64_t cursor = 0;  // fixed point; whole frames for voices on a bus
    uint64_t step = 0;    // clip frames per output frame, fixed point (voices without a bus)
    uint32_t frames = 0;
    uint32_t activeIndex = 0;
    int channels = 1;
    int bus = kNoBus;
    float gain = 1.0f;      // 0 while muted, else ownGain
    float ownGain = 1.0f;
    VoiceGroup group = VoiceGroup::Meme;
    bool loop = false;
    bool active = false;
  };

  // A level that glides linearly to its target over a fixed number of frames.
  struct Glide {
    float value = 1.0f;
    float from = 1.0f;
    float target = 1.0f;
    uint32_t total = 0;
    uint32_t done = 0;
    void set(float to, uint32_t frames) noexcept;
    void fill(float* out, size_t n) noexcept;
  };

  void start(const Command& command) noexcept;
  void retire(uint32_t slot) noexcept;
  int busFor(int clipRate) noexcept;
  void prepareBuses(size_t frames) noexcept;
  void drainBuses(size_t frames) noexcept;
  bool renderOnBus(Voice& voice, float* bus, size_t frames) noexcept;
  bool renderInterpolated(Voice& voice, size_t frames) noexcept;
  void finishBlock(float* out, size_t n) noexcept;
  void renderEdgeFrame(const Voice& voice, float* bus) const noexcept;
  uint64_t heardCursor(const Voice& voice) const noexcept;

  const int rate_;
  std::vector<Voice> voices_;
  std::vector<uint32_t> active_;  // slots of active voices, in no order
  size_t activeCount_ = 0;
  std::unique_ptr<std::atomic<uint64_t>[]> cursors_;
  SpscRing<Command> commands_;
  SpscRing<uint32_t> ended_;
  const MixTap tap_;
  void* const tapUser_;
  RateBus buses_[1 + kRateBuses];
  std::unique_ptr<float[]> busMemory_;
  alignas(64) float mono_[kBlock];
  alignas(64) float stereo_[2 * kBlock];
  // Interface sounds sum here, at the device rate only (they are few: a voice at another rate
  // interpolates on its own).
  alignas(64) float uiMono_[kBlock];
  alignas(64) float uiStereo_[2 * kBlock];
  alignas(64) float volumes_[kBlock];
  alignas(64) float uiLevels_[kBlock];
  alignas(64) float micOut_[2 * kBlock];
  Glide volume_;
  Glide interfaceLevel_;
  MicFeed* feed_ = nullptr;
  std::atomic<uint32_t> feedGeneration_{0};
};

inline constexpr double kLevelRampSeconds = 0.01;

// The master soft clipper: the identity up to kClipKnee, then a smooth curve that never passes 1.
inline constexpr float kClipKnee = 0.8f;

}  // namespace mb::audio
