// GameManage: the app's one audio player, reached through `instance`. It owns the main source (single
// and looped playback), a pool of extra sources for overlapping "spam" copies, two independent pairs of
// mode flags, and the registry of sound buttons that are playing, so that all of them can stop at once.
//
//   isLooping / isSpamming          the player's own modes, read by PlaySound, ToggleLoop, ToggleSpam
//   IsLooping_qp / IsSpamming_qp    the modes the loop and spam buttons toggle and every SoundButton reads
// Both spam flags start on and both loop flags off, at every start; toggling one pair never touches the other.
//
// Pool sources are AudioSource components added to the player's object on demand, reused once their copy
// ended, never destroyed and never looped. No operation sets a volume, pitch or priority.
//
// Main thread only: the operations, the monitor routines and the buttons' routines run between frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/sound_requests.h"
#include "core/unique_component.h"
#include "platform/audio/clip.h"
#include "platform/engine/engine.h"
#include "playback/audio_source.h"

namespace mb {

class SoundButton;

class GameManage : public UniqueComponent<GameManage>, public core::SoundRequests {
 public:
  static GameManage* instance() { return Instance(); }

  AudioSource* audioSource = nullptr;          // the main source, on the player's object
  std::vector<AudioSource*> availableSources;  // pool sources whose copy has ended at least once
  std::vector<AudioSource*> activeSources;     // pool sources playing a copy
  audio::ClipPtr currentClip;                  // last clip of PlaySound or PlaySoundLoop
  bool isLooping = false;
  bool isSpamming = true;
  std::vector<engine::Ref<SoundButton>> ActiveSoundButtons;  // may list a button more than once
  engine::Ref<SoundButton> CurrenSoundButton;
  AudioSource* _currentAudioSource = nullptr;  // PlaySoundBySlider's source, added on first use

  // Plays in the player's modes: with spam on, one copy on a pool source and one on the main source.
  // An absent clip changes nothing.
  void PlaySound(const audio::ClipPtr& clip);
  // Looped on the main source; the clip already playing there only gets its loop flag.
  void PlaySoundLoop(const audio::ClipPtr& clip);
  // An overlapping copy on a pool source.
  void PlaySpamAudio(const audio::ClipPtr& clip);
  // Stops every spam copy and the main source.
  void StopSound();
  void ToggleLoop();
  void StopLoop();
  void ToggleSpam() { isSpamming = !isSpamming; }
  bool IsLooping() const { return isLooping; }
  bool IsSpamming() const { return isSpamming; }
  // Plays on a source of its own; touches no other source and no flag.
  void PlaySoundBySlider(const audio::ClipPtr& clip);

  bool IsLooping_qp() const { return _isLooping; }
  void IsLooping_qp(bool value) { _isLooping = value; }
  bool IsSpamming_qp() const { return _isSpamming; }
  void IsSpamming_qp(bool value) { _isSpamming = value; }

  void AddSoundButton(SoundButton& button);
  // Removes the first occurrence; an absent button changes nothing.
  void RemoveSoundButton(SoundButton& button);
  // Stops every listed button that still exists, in list order, then empties the list.
  void StopAllSoundButton();
  SoundButton* GetCurrenSoundButton() const;
  void SetCurrenSoundButton(SoundButton* button);

  // Fetch-then-act for server sounds. An address that forms empty does nothing at all; a failed fetch shows
  // the no-connection notice and makes no callback.
  void PlayAudioByUrl(const std::string& url) override;
  void GetAudioClipByUrl(const std::string& url, std::function<void(audio::ClipPtr)> callback) override;
  void GetFilePathByUrl(const std::string& url, std::function<void(std::string)> callback) override;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  AudioSource* GetAvailableAudioSource() const;
  engine::Routine MonitorAudioSource(AudioSource* source);

  bool _isLooping = false;
  bool _isSpamming = true;
};

}  // namespace mb
