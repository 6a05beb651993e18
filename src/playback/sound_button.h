// SoundButton: the sound of one meme tile. Each tile plays on an AudioSource of its own, so several memes
// sound at once; a progress ring (ProcessSound's fill) follows the playback and obeys the loop mode every
// frame. The tile's template binds StartSound, and optionally PlaySounnd and Vibrate, to its press.
//
// Loop and spam modes are the player's button flags (GameManage::IsLooping_qp, IsSpamming_qp): with spam
// off a press first stops every playing tile; a tile told to stop never loops again in that playback.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/audio/clip.h"
#include "platform/engine/engine.h"
#include "platform/store/resources.h"
#include "platform/ui/image.h"
#include "playback/audio_source.h"

namespace mb {

struct ImageEffectSettings;

class SoundButton : public engine::Component {
 public:
  static constexpr const char* kCountTap5 = "countTap5";  // int, PlaySounnd presses ever

  audio::ClipPtr audioClip;             // PlaySounnd's clip, set by the template only
  engine::InterfaceRef<ImageEffectSettings> targetEffect;  // optional picture animation PlaySounnd starts
  engine::Ref<ui::Image> ProcessSound;  // the progress ring, a child of the tile
  AudioSource* _musicSource = nullptr;  // the tile's own source, taken on its first frame
  store::Lazy<audio::Clip> _clipHandle;  // the built-in clip, decoded at the first press unless the worker was first
  audio::ClipPtr _musicClip;            // the meme's clip once pressed; a server sound's once fetched
  std::string _audioPath;
  bool _isStoping = false;

  // From the grid, for each tile it builds: the built-in clip starts decoding on the resources' worker,
  // ahead of a press. Does not stop a sound that plays.
  void OnInit(store::Lazy<audio::Clip> clip, std::string audioPath);

  // Press handlers.
  void StartSound();
  void PlaySounnd();
  void Vibrate();

  void StopSound();
  // Fetches a server sound, then plays it as the tile's clip.
  void PlayAudioByUrl(const std::string& url);

 protected:
  void start() override;
  void onDestroy() override;

 private:
  engine::Routine UpdateProcessSound();
  void setFill(float amount);
};

}  // namespace mb
