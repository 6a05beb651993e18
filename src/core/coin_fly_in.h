// CoinFlyIn: the main scene's coin fly-in, as the rewards ask for it when they pay. The hub
// (PopupScreen) implements it; it exists only while the hub does, and a reward that needs the fly-in
// waits for a hub. Main thread only.
#pragma once

#include "core/provided.h"
#include "platform/engine/object.h"

namespace mb::core {

class CoinFlyIn {
 public:
  virtual ~CoinFlyIn() = default;
  // Coins fly from `parent` to the coin label; returns the seconds after which the caller credits its
  // coins.
  virtual float SpawnCoin(int amount, engine::SceneObject* parent) = 0;
};

// The live fly-in, or null while no hub lives.
inline CoinFlyIn* coinFlyIn() { return Provided<CoinFlyIn>::current(); }

}  // namespace mb::core
