// btnSoundEffect: the interface sounds (core::UiSounds), reached through Instance(): the click of listed buttons and popups,
// the "completed" sound after a system sound was set, and the coin sound of the coin fly-in. Missing
// resources or an unassigned source make the calls do nothing. Lives with its scene (not kept across loads).
// Main thread only.
#pragma once

#include <vector>

#include "core/ui_sounds.h"
#include "core/unique_component.h"
#include "platform/audio/clip.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "playback/audio_source.h"

namespace mb {

class btnSoundEffect : public UniqueComponent<btnSoundEffect>, public core::UiSounds {
 public:
  static constexpr const char* kCompletedSound = "Sound/icons_applepay";
  static constexpr const char* kCoinSound = "Sound/coins_Yq2GFZQ";

  std::vector<engine::Ref<ui::Button>> buttons;  // get the click sound on press
  AudioSource* audioSource = nullptr;  // plays every interface sound
  audio::ClipPtr clip;                 // the click
  audio::ClipPtr _clipCompleted;
  audio::ClipPtr _clipCoin;

  // One-shots that overlap earlier ones.
  void PlayClickSound() override;
  void PlayCoin() override;
  // Restarts a "completed" sound that still plays.
  void PlayCompleted() override;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;
};

}  // namespace mb
