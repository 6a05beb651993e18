// VoiceRegistry: the main thread's book of voice slots. It hands out slots, sends the mixer its
// commands, and holds each playing clip's shared reference until the mixer reports that voice ended;
// so clips are released here, on the main thread, never on the audio thread.
// A slot is busy from start() until its "ended" report is collected, even after stop(): the audio
// thread may still be reading the clip until it has seen the Stop.
// Threading: main thread only.
#pragma once

#include "platform/audio/clip.h"
#include "platform/audio/device.h"
#include "platform/audio/loudness.h"
#include "platform/audio/mixer.h"

#include <cstdint>
#include <vector>

namespace mb::audio {

// A slot plus the generation it had when the voice started, so a stale id never names a later voice.
struct VoiceId {
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t slot = kNone;
  uint32_t generation = 0;
  bool valid() const { return slot != kNone; }
};

class VoiceRegistry {
 public:
  // Longer clips (over 12 hours at 48 kHz) are refused: the mixer indexes frames with 31 bits.
  static constexpr size_t kMaxClipFrames = size_t(1) << 31;

  // `device` is the System's, which may replace the device it holds.
  VoiceRegistry(Mixer& mixer, std::unique_ptr<Device>& device);

  // Invalid id when the clip is null, empty or too long, or when every slot is busy. A meme plays at the
  // loudness target while evening out is on.
  VoiceId start(ClipPtr clip, bool loop, bool muted, VoiceGroup group = VoiceGroup::Meme);
  void stop(VoiceId id);
  void setLoop(VoiceId id, bool loop);
  void setMute(VoiceId id, bool muted);

  // True from start() until stop() or the collected end of the voice.
  bool playing(VoiceId id) const;
  // Playback position of a playing voice in its clip, in seconds; 0 otherwise.
  double seconds(VoiceId id) const;

  // Frees the slots whose end the mixer reported, releasing their clips.
  void collectEnded();

  int busySlots() const { return int(slots_.size() - free_.size()); }

  // Posts a command, letting the mixing side make room while the ring is full.
  void send(const Command& command);

  // Sources alive on this registry, so the System can catch one that outlives it.
  int sources = 0;
  // Evening out the memes' loudness: on, and the target in LUFS.
  bool evenLoudness = true;
  double loudnessTarget = kDefaultTargetLufs;

 private:
  struct Slot {
    ClipPtr clip;
    uint32_t generation = 0;
    bool playing = false;
  };

  const Slot* find(VoiceId id) const;

  Mixer& mixer_;
  std::unique_ptr<Device>& device_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace mb::audio
