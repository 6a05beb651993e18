// The authored scenes of the app and the start-up entry. The program shell registers the scenes and
// then loads the entry scene:
//
//   mb::registerAppScenes(engine);
//   engine.loadScene(mb::kStartScene);
//
// Nothing may read the preference store before that load: the loading scene's first object runs the
// version check, which may wipe the store. Main thread only.
#pragma once

#include "platform/engine/engine.h"

namespace mb {

inline constexpr const char* kStartScene = "LoadingScene";

// Registers "LoadingScene" and "PlayScene".
void registerAppScenes(engine::Engine& engine);
// Registers "LoadingScene": logo, loading bar, messages, a decoration, the policy notice, the language
// picker and the tutorial.
void registerLoadingScene(engine::Engine& engine);

}  // namespace mb
