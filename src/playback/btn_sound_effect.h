// btnSoundEffect: the interface sounds, reached through Instance: the click of listed buttons and popups,
// the "completed" sound after a system sound was set, and the coin sound of the coin fly-in. Missing
// resources or an unassigned source make the calls do nothing. Lives with its scene (not kept across loads).
// Main thread only.
#pragma once

#include <vector>

#include "platform/audio/clip.h"
#include "platform/engine/component.h"
#include "platform/ui/button.h"
#include "playback/audio_source.h"

namespace mb {

class btnSoundEffect : public engine::Component {
 public:
  static constexpr const char* kCompletedSound = "Sound/icons_applepay";
  static constexpr const char* kCoinSound = "Sound/coins_Yq2GFZQ";

  static inline btnSoundEffect* Instance = nullptr;

  std::vector<ui::Button*> buttons;    // get the click sound on press
  AudioSource* audioSource = nullptr;  // plays every interface sound
  audio::ClipPtr clip;                 // the click
  audio::ClipPtr _clipCompleted;
  audio::ClipPtr _clipCoin;

  // One-shots that overlap earlier ones.
  void PlayClickSound();
  void PlayCoin();
  // Restarts a "completed" sound that still plays.
  void PlayCompleted();

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;
};

}  // namespace mb
