/*
 * Plays clips on a main source and, in spam mode, also on pooled sources, each watched by a
 * routine that returns it to the free list when its copy ends. It also keeps the registry of
 * playing sound buttons, which add themselves on a press and leave through their own routines.
 * Requests by address go through FetchThen and come back here as a decoded clip. The AudioSource
 * pointers are raw and point to components on this object, so the pool needs no deletes.
 */
#include "playback/game_manage.h"

#include <algorithm>

#include "platform/store/log.h"
#include "playback/sound_button.h"
#include "playback/sound_fetch.h"

namespace mb {

void GameManage::awake() {
  // An instance that loses the claim returns with audioSource still null, so the play methods must
  // be called on the claimed one.
  if (!claim()) return;
  core::Provided<core::SoundRequests>::offer(this);
  engine().keepAcrossLoads(object());
  audioSource = object().get<AudioSource>();
  if (!audioSource) audioSource = &object().add<AudioSource>();
  isSpamming = true;
  _isSpamming = true;
}

void GameManage::onDestroy() {
  core::Provided<core::SoundRequests>::withdraw(this);
  UniqueComponent::onDestroy();
}

void GameManage::PlaySound(const audio::ClipPtr& clip) {
  if (!clip) return;
  audioSource->stop();
  currentClip = clip;
  audioSource->setClip(clip);
  if (isSpamming) PlaySpamAudio(clip);
  // currentClip already equals clip here, but the main source was stopped above, so PlaySoundLoop
  // finds it not playing and starts it instead of only setting the loop flag.
  if (isLooping) {
    PlaySoundLoop(clip);
  } else {
    audioSource->setLoop(false);
    audioSource->play();
  }
}

void GameManage::PlaySoundLoop(const audio::ClipPtr& clip) {
  if (!clip) return;
  if (clip != currentClip || !audioSource->isPlaying()) {
    audioSource->stop();
    audioSource->setClip(clip);
    audioSource->setLoop(true);
    audioSource->play();
  } else {
    audioSource->setLoop(true);
  }
  currentClip = clip;
  isLooping = true;
}

void GameManage::PlaySpamAudio(const audio::ClipPtr& clip) {
  // The pool grows only when no listed source is idle: three overlapping copies started on an
  // empty pool add three components, and a fourth started after they end reuses one.
  AudioSource* source = GetAvailableAudioSource();
  if (!source) source = &object().add<AudioSource>();
  source->setClip(clip);
  source->play();
  activeSources.push_back(source);
  // Starts after play and after the listing, because the routine ends as soon as it sees a silent
  // source and then looks for it in activeSources. If play fails, the source simply goes to the
  // free list.
  startRoutine(MonitorAudioSource(source));
}

AudioSource* GameManage::GetAvailableAudioSource() const {
  // Being listed does not mean being idle: a source stays in the list while it plays its second
  // copy, so isPlaying decides.
  for (AudioSource* source : availableSources)
    if (!source->isPlaying()) return source;
  return nullptr;
}

engine::Routine GameManage::MonitorAudioSource(AudioSource* source) {
  while (source->isPlaying()) co_await engine::nextFrame();
  if (auto at = std::find(activeSources.begin(), activeSources.end(), source); at != activeSources.end())
    activeSources.erase(at);
  // Listed once: a reused source stays on the free list, so its next end must not add it again.
  if (std::find(availableSources.begin(), availableSources.end(), source) == availableSources.end())
    availableSources.push_back(source);
  // An idle source gives up its share of the clip.
  source->setClip(nullptr);
}

void GameManage::StopSound() {
  for (AudioSource* source : activeSources) {
    if (!source->isPlaying()) continue;
    source->stop();
    source->setLoop(false);
    source->setClip(nullptr);
    currentClip = nullptr;
  }
  // The monitor routines still run after this. Each sees its source silent, finds nothing to erase
  // here, and puts the source on the free list.
  activeSources.clear();
  if (audioSource->isPlaying()) {
    audioSource->stop();
    audioSource->setLoop(false);
    audioSource->setClip(nullptr);
    currentClip = nullptr;
  }
}

void GameManage::ToggleLoop() {
  isLooping = !isLooping;
  if (!isLooping)
    StopLoop();
  else if (currentClip && audioSource->isPlaying())
    audioSource->setLoop(true);
}

// Clears the flag on the source only. Called on its own it leaves isLooping set, so the next
// PlaySound loops again.
void GameManage::StopLoop() { audioSource->setLoop(false); }

void GameManage::PlaySoundBySlider(const audio::ClipPtr& clip) {
  if (!_currentAudioSource) _currentAudioSource = &object().add<AudioSource>();
  _currentAudioSource->setClip(clip);
  _currentAudioSource->play();
}

// Each press that plays adds one entry and starts one routine, which removes one entry at its end,
// so a tile pressed twice during playback is listed twice.
void GameManage::AddSoundButton(SoundButton& button) { ActiveSoundButtons.emplace_back(&button); }

void GameManage::RemoveSoundButton(SoundButton& button) {
  auto at = std::find_if(ActiveSoundButtons.begin(), ActiveSoundButtons.end(),
                         [&](const engine::Ref<SoundButton>& listed) { return listed.get() == &button; });
  if (at != ActiveSoundButtons.end()) ActiveSoundButtons.erase(at);
}

SoundButton* GameManage::GetCurrenSoundButton() const { return CurrenSoundButton.get(); }

void GameManage::SetCurrenSoundButton(SoundButton* button) { CurrenSoundButton = button; }

void GameManage::StopAllSoundButton() {
  if (ActiveSoundButtons.empty()) return;
  // StopSound never touches the registry, but a snapshot keeps the walk safe whatever a button does.
  const std::vector<engine::Ref<SoundButton>> listed = ActiveSoundButtons;
  for (const engine::Ref<SoundButton>& button : listed)
    if (SoundButton* live = button.get()) live->StopSound();
  // The stopped tiles' routines call RemoveSoundButton later and find no entry, which is harmless.
  ActiveSoundButtons.clear();
}

void GameManage::PlayAudioByUrl(const std::string& url) {
  // FetchThen calls back only with a clip, so it can be used without a null test.
  FetchThen(*this, url, [this](audio::ClipPtr clip, std::string) {
    PlaySound(clip);
    log::info("Đang phát audio: " + clip->name());
  });
}

void GameManage::GetAudioClipByUrl(const std::string& url, std::function<void(audio::ClipPtr)> callback) {
  FetchThen(*this, url, [callback = std::move(callback)](audio::ClipPtr clip, std::string) {
    if (callback) callback(clip);
  });
}

void GameManage::GetFilePathByUrl(const std::string& url, std::function<void(std::string)> callback) {
  FetchThen(*this, url, [callback = std::move(callback)](audio::ClipPtr, std::string path) {
    log::error(path);
    if (callback) callback(path);
  });
}

}  // namespace mb
