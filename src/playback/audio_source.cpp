/*
 * Passes each call on to one audio::Source, requested from the audio system in the constructor and
 * released in onDestroy. While that pointer is null, plays and queries return false or 0 and
 * setters only record. Clip, loop and mute are stored here too, so their getters work without a
 * source; the group is not.
 */
#include "playback/audio_source.h"

#include "core/services.h"
#include "platform/audio/system.h"

namespace mb {

AudioSource::AudioSource() {
  if (audio::System* system = core::services().audio) source_ = system->createSource();
}

AudioSource::~AudioSource() = default;

void AudioSource::setClip(audio::ClipPtr clip) {
  // The parameter is empty after this move, so the source must be given clip_.
  clip_ = std::move(clip);
  if (source_) source_->setClip(clip_);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (source_) source_->setLoop(loop);
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  if (source_) source_->setMute(mute);
}

void AudioSource::setGroup(audio::VoiceGroup group) {
  if (source_) source_->setGroup(group);
}

bool AudioSource::play() { return source_ && source_->play(); }

bool AudioSource::playOneShot(audio::ClipPtr clip) { return source_ && source_->playOneShot(std::move(clip)); }

void AudioSource::stop() {
  if (source_) source_->stop();
}

bool AudioSource::isPlaying() const { return source_ && source_->isPlaying(); }

double AudioSource::time() const { return source_ ? source_->time() : 0.0; }

// The source goes now rather than with the object, so its voice slots free up at once.
void AudioSource::onDestroy() { source_.reset(); }

}  // namespace mb
