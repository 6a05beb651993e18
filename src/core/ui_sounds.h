// UiSounds: the interface sounds (click, coin, "completed"). The scene's btnSoundEffect implements it;
// while none lives, the calls do nothing. Main thread only.
#pragma once

#include "core/provided.h"

namespace mb::core {

class UiSounds {
 public:
  virtual ~UiSounds() = default;
  virtual void PlayClickSound() {}
  virtual void PlayCoin() {}
  virtual void PlayCompleted() {}
};

UiSounds& uiSounds();

}  // namespace mb::core
