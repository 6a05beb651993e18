// AudioSource: the component that plays clips on a scene object, over an audio::Source of the installed
// audio system (core::services()). Without an audio system it stays silent: plays return false and it never
// reports playing.
// Main thread only.
#pragma once

#include <memory>

#include "platform/audio/source.h"
#include "platform/engine/component.h"

namespace mb {

class AudioSource : public engine::Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const audio::ClipPtr& clip() const { return clip_; }
  // A different clip stops the main voice; one-shots play on.
  void setClip(audio::ClipPtr clip);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  bool mute() const { return mute_; }
  void setMute(bool mute);
  // Interface sounds play at the interface level and are never evened out or sent to the microphone.
  void setGroup(audio::VoiceGroup group);

  // Plays the clip from the start on the main voice.
  bool play();
  bool playOneShot(audio::ClipPtr clip);
  void stop();
  bool isPlaying() const;
  double time() const;  // seconds into the clip on the main voice; 0 when stopped

 protected:
  void onDestroy() override;

 private:
  std::unique_ptr<audio::Source> source_;
  audio::ClipPtr clip_;
  bool loop_ = false;
  bool mute_ = false;
};

}  // namespace mb
