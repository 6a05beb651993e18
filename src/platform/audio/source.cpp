/*
 * Turns play, stop, loop and mute requests into calls on the VoiceRegistry, keeping just the ids
 * of the voices it started. The registry ignores ids that are no longer playing, so nothing here
 * checks an id first. Loop and mute are also stored, since play() passes them to the next voice.
 */
#include "platform/audio/source.h"

#include <algorithm>

namespace mb::audio {

Source::~Source() {
  stop();
  --voices_.sources;
}

void Source::setClip(ClipPtr clip) {
  if (clip == clip_) return;
  voices_.stop(main_);
  main_ = {};
  clip_ = std::move(clip);
}

void Source::setLoop(bool loop) {
  loop_ = loop;
  voices_.setLoop(main_, loop);
}

void Source::setMute(bool muted) {
  mute_ = muted;
  voices_.setMute(main_, muted);
  for (VoiceId id : oneShots_) voices_.setMute(id, muted);
}

bool Source::play() {
  voices_.stop(main_);
  main_ = voices_.start(clip_, loop_, mute_, group_);
  return main_.valid();
}

bool Source::playOneShot(ClipPtr clip) {
  // Dropping ended ids here keeps the list from growing with each one-shot.
  std::erase_if(oneShots_, [this](VoiceId id) { return !voices_.playing(id); });
  const VoiceId id = voices_.start(std::move(clip), false, mute_, group_);
  if (!id.valid()) return false;
  oneShots_.push_back(id);
  return true;
}

void Source::stop() {
  voices_.stop(main_);
  main_ = {};
  for (VoiceId id : oneShots_) voices_.stop(id);
  oneShots_.clear();
}

bool Source::isPlaying() const {
  return voices_.playing(main_) ||
         std::any_of(oneShots_.begin(), oneShots_.end(), [this](VoiceId id) { return voices_.playing(id); });
}

double Source::time() const { return voices_.seconds(main_); }

}  // namespace mb::audio
