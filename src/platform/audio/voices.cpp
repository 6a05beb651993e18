/*
 * Tracks which mixer slots are taken and turns main-thread calls into commands for the mixer. A
 * slot leaves free_ in start(), stays taken through stop(), and returns in collectEnded() once the
 * mixer has reported its end. Calls carrying an id go through find() first, so a stale one does
 * nothing.
 */
#include "platform/audio/voices.h"

#include <cassert>

namespace mb::audio {

VoiceRegistry::VoiceRegistry(Mixer& mixer, std::unique_ptr<Device>& device)
    : mixer_(mixer), device_(device), slots_(size_t(mixer.maxVoices())) {
  free_.reserve(slots_.size());
  // Filled backwards so that back() hands out slot 0 first: four slots are stored as 3, 2, 1, 0.
  for (size_t i = slots_.size(); i-- > 0;) free_.push_back(uint32_t(i));
}

const VoiceRegistry::Slot* VoiceRegistry::find(VoiceId id) const {
  if (!id.valid()) return nullptr;
  const Slot& s = slots_[id.slot];
  return s.generation == id.generation && s.playing ? &s : nullptr;
}

void VoiceRegistry::send(const Command& command) {
  while (!mixer_.post(command)) device_->makeRoom();
}

VoiceId VoiceRegistry::start(ClipPtr clip, bool loop, bool muted, VoiceGroup group) {
  if (!clip || clip->samples() == 0 || clip->samples() >= kMaxClipFrames || free_.empty()) return {};
  const uint32_t slot = free_.back();
  free_.pop_back();
  Slot& s = slots_[slot];
  assert(!s.clip && "a free slot still holds a clip");
  s.playing = true;
  Command c;
  c.type = Command::Type::Play;
  c.slot = slot;
  c.loop = loop;
  c.muted = muted;
  c.group = group;
  if (group == VoiceGroup::Meme && evenLoudness) c.gain = normalisingGain(clip->loudness(), loudnessTarget);
  // Taken before the move below, which empties `clip`; the slot then keeps the object alive behind
  // the mixer's raw pointer.
  c.clip = clip.get();
  s.clip = std::move(clip);
  mixer_.resetCursor(slot);  // the mixer no longer writes it: the slot's last voice has ended
  send(c);
  return {slot, s.generation};
}

void VoiceRegistry::stop(VoiceId id) {
  if (!find(id)) return;
  slots_[id.slot].playing = false;
  Command c;
  c.type = Command::Type::Stop;
  c.slot = id.slot;
  send(c);
}

void VoiceRegistry::setLoop(VoiceId id, bool loop) {
  if (!find(id)) return;
  Command c;
  c.type = Command::Type::SetLoop;
  c.slot = id.slot;
  c.loop = loop;
  send(c);
}

void VoiceRegistry::setMute(VoiceId id, bool muted) {
  if (!find(id)) return;
  Command c;
  c.type = Command::Type::SetMute;
  c.slot = id.slot;
  c.muted = muted;
  send(c);
}

bool VoiceRegistry::playing(VoiceId id) const { return find(id) != nullptr; }

double VoiceRegistry::seconds(VoiceId id) const {
  const Slot* s = find(id);
  if (!s) return 0.0;
  // The cursor is fixed point with kCursorShift fraction bits, so 24000 whole frames of a 48000 Hz
  // clip come out as 0.5 seconds.
  const double frames = double(mixer_.cursor(id.slot)) / double(uint64_t(1) << Mixer::kCursorShift);
  return frames / s->clip->frequency();
}

void VoiceRegistry::collectEnded() {
  uint32_t slot;
  while (mixer_.popEnded(slot)) {
    Slot& s = slots_[slot];
    s.clip.reset();
    s.playing = false;
    // Ids given out for the ended voice stop matching here, before the slot can be reused.
    ++s.generation;
    free_.push_back(slot);
  }
}

}  // namespace mb::audio
