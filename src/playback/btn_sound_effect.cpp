/*
 * Loads two pinned clips on awake, hooks the click to the listed buttons on start, and plays
 * everything through one assigned AudioSource.
 */
#include "playback/btn_sound_effect.h"

#include "platform/store/resources.h"

namespace mb {

void btnSoundEffect::awake() {
  // An instance whose claim fails neither offers itself nor loads clips.
  if (!claim()) return;
  core::Provided<core::UiSounds>::offer(this);
  _clipCompleted = store::resources().loadPinned<audio::Clip>(kCompletedSound);
  _clipCoin = store::resources().loadPinned<audio::Clip>(kCoinSound);
}

void btnSoundEffect::start() {
  if (audioSource) audioSource->setGroup(audio::VoiceGroup::Interface);
  // The listener holds a raw this, so whileAlive ties it to this object, which a button might
  // outlive.
  for (ui::Button* button : buttons)
    if (button) button->addClickListener(engine::whileAlive(this, [this] { PlayClickSound(); }));
}

void btnSoundEffect::onDestroy() {
  core::Provided<core::UiSounds>::withdraw(this);
  UniqueComponent::onDestroy();
}

void btnSoundEffect::PlayClickSound() {
  if (audioSource && clip) audioSource->playOneShot(clip);
}

void btnSoundEffect::PlayCompleted() {
  if (!audioSource || !_clipCompleted) return;
  audioSource->setClip(_clipCompleted);
  audioSource->play();
}

void btnSoundEffect::PlayCoin() {
  if (audioSource && _clipCoin) audioSource->playOneShot(_clipCoin);
}

}  // namespace mb
