// "PlayScene", the main scene: the soundboard, and over it the hub "PopupScreen" with its header, side
// menu and the popups of the main scene (daily bonus, save, toast, settings, rating, out-of-coin,
// language, notice). Main thread only.
#pragma once

#include "platform/engine/engine.h"

namespace mb {

inline constexpr const char* kPlayScene = "PlayScene";

void registerPlayScene(engine::Engine& engine);

}  // namespace mb
