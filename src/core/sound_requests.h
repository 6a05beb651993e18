// SoundRequests: fetch-then-act for sounds on the content server. The player (GameManage) implements
// it; while no player lives, a request does nothing. An address that forms empty does nothing at all; a
// failed fetch shows the no-connection notice and makes no callback. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "core/provided.h"
#include "platform/audio/clip.h"

namespace mb::core {

class SoundRequests {
 public:
  virtual ~SoundRequests() = default;
  // Fetches, then plays in the player's modes.
  virtual void PlayAudioByUrl(const std::string& /*url*/) {}
  // Fetches, then hands over the clip, or the cache file's path.
  virtual void GetAudioClipByUrl(const std::string& /*url*/, std::function<void(audio::ClipPtr)> /*callback*/) {}
  virtual void GetFilePathByUrl(const std::string& /*url*/, std::function<void(std::string)> /*callback*/) {}
};

SoundRequests& soundRequests();

}  // namespace mb::core
