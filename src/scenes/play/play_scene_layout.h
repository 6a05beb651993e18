// "PlayScene", the main scene: the hub and its notice popup. The soundboard fills it.
// Main thread only.
#pragma once

#include "platform/engine/engine.h"

namespace mb {

inline constexpr const char* kPlayScene = "PlayScene";

void registerPlayScene(engine::Engine& engine);

}  // namespace mb
