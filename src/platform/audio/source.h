// Source: something that plays clips, made by System::createSource(). It has one main voice (play,
// loop, time) and any number of one-shot voices that overlap each other and the main voice.
// The main thread is authoritative: isPlaying() turns false at once on stop() and true at once on
// play(); a voice that runs out turns false when System::update() (or a null-device pump) collects
// the mixer's report.
// Threading: main thread only. A source must be destroyed before the System that made it.
#pragma once

#include "platform/audio/clip.h"
#include "platform/audio/voices.h"

#include <vector>

namespace mb::audio {

class Source {
 public:
  ~Source();
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  // A different clip stops the main voice; one-shots play on.
  void setClip(ClipPtr clip);
  const ClipPtr& clip() const { return clip_; }

  // Applies to the main voice, also while it plays. One-shots never loop.
  void setLoop(bool loop);
  bool loop() const { return loop_; }

  // Memes (the default) or interface sounds; applies to the plays that follow.
  void setGroup(VoiceGroup group) { group_ = group; }
  VoiceGroup group() const { return group_; }

  // Silences every voice of this source; they keep running, so timing and isPlaying() are unchanged.
  void setMute(bool muted);
  bool mute() const { return mute_; }

  // Plays the clip on the main voice from the start, restarting it if it plays. False, with nothing
  // playing on the main voice, when there is no clip or every voice slot of the System is busy.
  bool play();
  // Plays `clip` once on a voice of its own. False when the clip is null or every slot is busy.
  bool playOneShot(ClipPtr clip);
  // Stops the main voice and every one-shot.
  void stop();

  // The main voice or any one-shot plays.
  bool isPlaying() const;
  // Position of the main voice in its clip, in seconds (wrapping when looped); 0 when it is stopped.
  double time() const;

 private:
  friend class System;
  explicit Source(VoiceRegistry& voices) : voices_(voices) { ++voices_.sources; }

  VoiceRegistry& voices_;
  ClipPtr clip_;
  bool loop_ = false;
  bool mute_ = false;
  VoiceGroup group_ = VoiceGroup::Meme;
  VoiceId main_;
  std::vector<VoiceId> oneShots_;  // ended ones are dropped on the next playOneShot()
};

}  // namespace mb::audio
