/*
 * Plays a tile's clip on the tile's own source and runs a routine that updates ring and loop flag
 * each frame until the source falls silent. A press takes the clip from the lazy handle, or
 * fetches it by path and starts again once it has arrived. The player supplies the modes and the
 * registry; the tile adds itself on play and its routine takes it out.
 */
#include "playback/sound_button.h"

#include "catalogue/meme_element.h"
#include "catalogue/recently_played.h"
#include "core/notices.h"
#include "core/player_data.h"
#include "core/pref_keys.h"
#include "platform/os/os.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "playback/game_manage.h"
#include "playback/sound_fetch.h"

namespace mb {

void SoundButton::start() { _musicSource = object().get<AudioSource>(); }

void SoundButton::onDestroy() { StopSound(); }

void SoundButton::OnInit(store::Lazy<audio::Clip> clip, std::string audioPath) {
  _clipHandle = std::move(clip);
  _clipHandle.prefetch();
  // Without this, the next press would play the previous clip, since StartSound asks the handle
  // only when _musicClip is empty.
  _musicClip.reset();
  _audioPath = std::move(audioPath);
  setFill(0);
  _isStoping = false;
}

void SoundButton::StartSound() {
  _isStoping = false;
  recent::Played(_audioPath);
  // Ready when the worker got to it; otherwise it decodes now, or waits for the worker's decode of it.
  if (!_musicClip) _musicClip = _clipHandle.get();
  // The fetch stores _musicClip and calls StartSound again; that second pass has a clip, so it
  // skips this branch and plays.
  if (!_musicClip && !_audioPath.empty()) {
    PlayAudioByUrl(_audioPath);
    return;
  }
  if (!_musicSource) return;
  _musicSource->setClip(_musicClip);
  GameManage* player = GameManage::instance();
  // Must come before play and AddSoundButton, or the new playback would be stopped with the
  // others.
  if (player && !player->IsSpamming_qp()) player->StopAllSoundButton();
  _musicSource->play();
  if (player) {
    player->AddSoundButton(*this);
    player->CurrenSoundButton = this;
  }
  startRoutine(UpdateProcessSound());
}

engine::Routine SoundButton::UpdateProcessSound() {
  for (bool first = true;; first = false) {
    // Rewritten each frame after the first, so switching the loop mode also reaches tiles that are
    // already playing.
    if (!first) _musicSource->setLoop(GameManage::instance() && GameManage::instance()->IsLooping_qp() && !_isStoping);
    if (!_musicSource->isPlaying()) {
      setFill(0);
      if (GameManage::instance()) GameManage::instance()->RemoveSoundButton(*this);
      co_return;
    }
    // OnInit can clear _musicClip during playback; the length is then 0 and the ring stays empty
    // instead of dividing by zero. Normally 0.5 s into a 2 s clip fills 0.25.
    const double length = _musicClip ? _musicClip->length() : 0.0;
    setFill(length > 0 ? float(_musicSource->time() / length) : 0.f);
    co_await engine::nextFrame();
  }
}

void SoundButton::StopSound() {
  // Leaves the registry alone: the routine removes the tile when it next finds the source silent.
  _isStoping = true;
  if (_musicSource && _musicSource->isPlaying()) _musicSource->stop();
  setFill(0);
}

void SoundButton::PlaySounnd() {
  store::Prefs& prefs = store::prefs();
  const int presses = prefs.getInt(kCountTap5, 0);
  prefs.setInt(kCountTap5, presses + 1);
  prefs.save();
  // presses is the count before this press, so 4 means the fifth. Later presses read 5 or more and
  // do not ask again.
  if (presses == 4) {
    GameData& flags = PlayerData::Instance().gameData;
    if (!flags.isRate && !flags.isShowRate) {
      flags.isShowRate = true;
      core::notices().OnReviewFeedBackBtnClick();
    }
  }
  if (GameManage::instance()) GameManage::instance()->PlaySound(audioClip);
  if (targetEffect) targetEffect->TriggerEffect();
}

void SoundButton::Vibrate() {
  if (store::prefs().getInt(prefkeys::IsVibrateEnable, 1) == 1) os::vibrate(100);
}

void SoundButton::PlayAudioByUrl(const std::string& url) {
  FetchThen(*this, url, [this](audio::ClipPtr clip, std::string) {
    _musicClip = clip;
    StartSound();
    log::info("Đang phát audio: " + clip->name());
  });
}

void SoundButton::setFill(float amount) {
  if (ProcessSound) ProcessSound->setFillAmount(amount);
}

}  // namespace mb
